/*
 * Checks the red-blue swapping row copy against a plain swap done pixel by pixel, on seeded random
 * rows, once into a separate buffer and once in place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pixel_order.h"
#include "test_random.h"

namespace {

using mfhost::CopySwappingRedBlue;

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
    mftest::TestRandom random{seed};
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random.Bits32());
    return bytes;
}

// Works on a copy of src, so the middle samples and any bytes past the last pixel carry over;
// pixel 1 swaps bytes 3 and 5.
std::vector<uint8_t> SwappedByHand(const std::vector<uint8_t>& src, int64_t pixels) {
    std::vector<uint8_t> out(src);
    for (int64_t x = 0; x < pixels; ++x) std::swap(out[3 * x], out[3 * x + 2]);
    return out;
}

// Widths round the four-pixel blocks: none, a tail only, whole blocks, blocks and a tail;
// the byte past the row must stay as it was.
TEST(PixelOrderTest, CopySwapsEveryPixelAndNothingMore) {
    for (const int64_t pixels : {0, 1, 3, 4, 5, 7, 8, 9, 64, 1001}) {
        // The spare byte makes 4 pixels 13 bytes, and keeps back() valid at width 0.
        const std::vector<uint8_t> src = RandomBytes(static_cast<size_t>(pixels) * 3 + 1, 7u + pixels);
        std::vector<uint8_t> dst(src.size(), 0xA5);
        CopySwappingRedBlue(dst.data(), src.data(), pixels);
        std::vector<uint8_t> expected = SwappedByHand(src, pixels);
        // SwappedByHand carried over src's spare byte, but dst must still hold its filler there.
        expected.back() = 0xA5;
        EXPECT_EQ(dst, expected) << pixels << " pixels";
    }
}

TEST(PixelOrderTest, SwapInPlace) {
    for (const int64_t pixels : {1, 2, 4, 6, 13}) {
        std::vector<uint8_t> row = RandomBytes(static_cast<size_t>(pixels) * 3, 99u + pixels);
        // Must be taken before the call, which overwrites its own source.
        const std::vector<uint8_t> expected = SwappedByHand(row, pixels);
        CopySwappingRedBlue(row.data(), row.data(), pixels);
        EXPECT_EQ(row, expected) << pixels << " pixels";
    }
}

}  // namespace
