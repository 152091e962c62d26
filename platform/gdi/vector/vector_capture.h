// The engine's side of a vector capture: the surface DC that takes it, and the player's
// record accounting that names the records whose figures became islands.
#ifndef METAFILTER_GDI_VECTOR_VECTOR_CAPTURE_H
#define METAFILTER_GDI_VECTOR_VECTOR_CAPTURE_H

#include <cstdint>
#include <memory>

#include "device/device.h"

namespace gdi::vector {

// The vector device of the capture pending on this thread, its document begun for the
// surface; null when none is pending or it cannot be begun (a build without cairo has
// none). The capture is no longer pending.
std::unique_ptr<device::Device> TakeCapture(const raster::Surface& surface) noexcept;

// The islands placed since the last record go to this one.
void AttributeIslands(uint32_t recordType, bool enhanced) noexcept;

}  // namespace gdi::vector

#endif
