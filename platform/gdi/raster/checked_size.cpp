// Checked size arithmetic: results that would wrap are refused, never truncated.
#include "raster/checked_size.h"

namespace gdi::raster {

bool CheckedAdd(size_t a, size_t b, size_t* out) noexcept {
    // The subtraction cannot wrap, so the test is made before the sum exists.
    if (out == nullptr || a > SIZE_MAX - b) return false;
    *out = a + b;
    return true;
}

bool CheckedMul(size_t a, size_t b, size_t* out) noexcept {
    // A zero `a` skips the division and gives product 0.
    if (out == nullptr || (a != 0 && b > SIZE_MAX / a)) return false;
    *out = a * b;
    return true;
}

bool DibRowBytes(uint32_t width, uint32_t bitCount, size_t* out) noexcept {
    size_t bits;
    if (!CheckedMul(width, bitCount, &bits) || !CheckedAdd(bits, 31, &bits)) return false;
    // Three 24-bit pixels: 72 + 31 = 103, 103 / 32 = 3 words, 12 bytes.
    return CheckedMul(bits / 32, 4, out);
}

// Testing offset first keeps size - offset from wrapping; an empty range at offset == size fits.
bool RangeFits(size_t offset, size_t length, size_t size) noexcept { return offset <= size && length <= size - offset; }

}  // namespace gdi::raster
