/*
 * Checks size arithmetic that refuses to overflow at the edges of size_t: sums and products that
 * just fit or just wrap, pixel rows rounded up to four bytes, and offset-plus-length ranges held
 * against a buffer size.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "raster/checked_size.h"

using namespace gdi::raster;

TEST(CheckedSize, AddAndMultiplyRefuseWrapping) {
    struct Case {
        size_t a, b;
        bool addOk, mulOk;
    } cases[] = {
        {0, 0, true, true},
        {SIZE_MAX, 0, true, true},
        {SIZE_MAX, 1, false, true},
        {SIZE_MAX, 2, false, false},
        {SIZE_MAX / 2 + 1, 2, true, false},
        {SIZE_MAX / 2, 2, true, true},
        {size_t{1} << 40, size_t{1} << 30, true, sizeof(size_t) > 8},
        {0, SIZE_MAX, true, true},
    };
    for (const Case& c : cases) {
        size_t out = 12345;
        EXPECT_EQ(CheckedAdd(c.a, c.b, &out), c.addOk) << c.a << " + " << c.b;
        if (c.addOk) {
            EXPECT_EQ(out, c.a + c.b);
        }
        out = 12345;
        EXPECT_EQ(CheckedMul(c.a, c.b, &out), c.mulOk) << c.a << " * " << c.b;
        if (c.mulOk) {
            EXPECT_EQ(out, c.a * c.b);
        } else {
            // A refused product must leave out untouched, hence the sentinel set again before the
            // call.
            EXPECT_EQ(out, 12345u);
        }
    }
}

TEST(CheckedSize, DibRowsArePaddedToFourBytes) {
    // For example, 33 one-bit pixels fill 5 bytes, which pad to 8.
    struct Case {
        uint32_t width, bits;
        size_t bytes;
    } cases[] = {{1, 1, 4},  {32, 1, 4},  {33, 1, 8},  {3, 4, 4},   {9, 4, 8},  {5, 8, 8},
                 {1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {7, 16, 16}, {2, 32, 8}, {0, 24, 0}};
    for (const Case& c : cases) {
        size_t out = 0;
        ASSERT_TRUE(DibRowBytes(c.width, c.bits, &out));
        EXPECT_EQ(out, c.bytes) << c.width << "x" << c.bits;
    }
    size_t out;
    // This row needs about 16 GiB, more than a four-byte size_t can count.
    EXPECT_EQ(DibRowBytes(UINT32_MAX, 32, &out), sizeof(size_t) > 4);
}

TEST(CheckedSize, RangeFitsInsideBuffer) {
    EXPECT_TRUE(RangeFits(0, 10, 10));
    EXPECT_TRUE(RangeFits(10, 0, 10));
    EXPECT_FALSE(RangeFits(11, 0, 10));
    EXPECT_FALSE(RangeFits(5, 6, 10));
    // 1 + SIZE_MAX wraps to 0, so a plain sum compared with 10 would accept this.
    EXPECT_FALSE(RangeFits(1, SIZE_MAX, 10));
}
