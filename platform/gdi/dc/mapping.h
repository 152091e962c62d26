// The logical→device mapping of a DC and conversions that drawing calls share.
#ifndef METAFILTER_GDI_DC_MAPPING_H
#define METAFILTER_GDI_DC_MAPPING_H

#include <vector>

#include "dc/dc.h"

namespace gdi {

// Window → viewport of the current map mode.
Matrix PageMatrix(const DcState& s) noexcept;
// World (GM_ADVANCED only), page, then base: logical to device.
Matrix DeviceMatrix(const DcState& s) noexcept;
// Whether a world transform other than identity is in effect.
bool HasWorldTransform(const DcState& s) noexcept;

POINT ToDevice(const DcState& s, double x, double y) noexcept;
raster::PointFx ToDeviceFx(const DcState& s, double x, double y) noexcept;
// Points to device pixels; false when out of memory.
bool ToDevicePoints(const DcState& s, const POINT* in, size_t count, std::vector<POINT>* out) noexcept;
// A length along x (pen widths, corner sizes) in device pixels, at least 0.
int LengthToDevice(const DcState& s, double length) noexcept;
SIZE SizeToDevice(const DcState& s, int cx, int cy) noexcept;

// The fixed extents of a map mode on the state's device; false for MM_ANISOTROPIC.
bool FixedExtents(const DcState& s, int mode, SIZE* window, SIZE* viewport) noexcept;
// MM_ISOTROPIC: shrink one viewport extent so both axes have the same scale.
void FixIsotropic(DcState& s) noexcept;

}  // namespace gdi

#endif
