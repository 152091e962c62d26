// The engine's side of a vector capture: the surface DC that takes it, and the player's
// record accounting that names the records whose figures became islands.
#ifndef METAFILTER_GDI_VECTOR_VECTOR_CAPTURE_H
#define METAFILTER_GDI_VECTOR_VECTOR_CAPTURE_H

#include <cstdint>
#include <memory>

namespace gdi::vector {

class Canvas;

// The canvas of the capture pending on this thread, begun for a surface of that size;
// null when none is pending or it cannot be begun. The capture is no longer pending.
std::shared_ptr<Canvas> TakeCapture(int width, int height) noexcept;

// The islands placed since the last record go to this one.
void AttributeIslands(uint32_t recordType, bool enhanced) noexcept;

}  // namespace gdi::vector

#endif
