// The size rule of fltInfo: rows padded to 4 bytes, in wrapping 32-bit arithmetic.
#include <gtest/gtest.h>

#include "image_size.h"

namespace {

TEST(RasterSizeInBytes, WrapsLikeThirtyTwoBitArithmetic) {
    const struct {
        int32_t width, height, bitsPerPixel;
        uint32_t size;
    } cases[] = {
        {672, 950, 24, 1915200u},
        {2489, 3519, 24, 26279892u},
        {67, 34, 24, 6936u},
        {1, 1, 24, 4u},
        {0, 100, 24, 0u},
        {100, 0, 24, 0u},
        {3, 3, 1, 12u},
        {100000, 100000, 24, 4230196224u},  // the final product keeps its low 32 bits
        {65535, 65535, 24, 4294770688u},
        {INT32_MAX, 1, 24, 0u},  // the sum wraps to a few bytes
        {INT32_MAX, 1, 1, 268435456u},
        {-1, 1, 1, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RasterSizeInBytes(c.width, c.height, c.bitsPerPixel), c.size)
            << c.width << "x" << c.height << "x" << c.bitsPerPixel;
}

}  // namespace
