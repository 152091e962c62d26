// Size arithmetic that cannot wrap: every DIB and buffer size goes through these.
#ifndef METAFILTER_GDI_RASTER_CHECKED_SIZE_H
#define METAFILTER_GDI_RASTER_CHECKED_SIZE_H

#include <cstddef>
#include <cstdint>

namespace gdi::raster {

// *out = a + b or a * b; false (and *out untouched) when the result does not fit.
bool CheckedAdd(size_t a, size_t b, size_t* out) noexcept;
bool CheckedMul(size_t a, size_t b, size_t* out) noexcept;
// Bytes of one DIB row of `width` pixels at `bitCount` bits, padded to 4 bytes.
bool DibRowBytes(uint32_t width, uint32_t bitCount, size_t* out) noexcept;
// True when [offset, offset + length) lies inside a buffer of `size` bytes.
bool RangeFits(size_t offset, size_t length, size_t size) noexcept;

}  // namespace gdi::raster

#endif
