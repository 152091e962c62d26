// Glyph coverage blending moves a pixel towards the text colour in proportion to how far
// a white pixel (above the colour) or a black one (below it) moves at the same level,
// truncated: checked for every channel value under every text colour value and level.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "objects/region.h"
#include "raster/raster.h"
#include "raster/raster_internal.h"
#include "test_random.h"
#include "test_surface.h"

using namespace gdi::raster;

namespace {

// Row `level - 1` of a 258-pixel-wide coverage mask at that level over every pixel: a
// black and a white pixel first, then every grey from 0 to 255.
constexpr int kLevels = 14;
constexpr int kWidth = 258;

uint8_t Channel(const rastertest::TestSurface& s, int x, int y, int c) {
    return RowAddress(s.target.surface, y)[3 * x + c];
}

}  // namespace

TEST(CoverageBlend, EveryChannelMovesInProportionToWhiteAndBlack) {
    uint8_t coverage[kLevels][kWidth];
    for (int level = 1; level <= kLevels; ++level)
        for (int x = 0; x < kWidth; ++x) coverage[level - 1][x] = static_cast<uint8_t>(level);
    int wrong = 0;
    for (int t = 0; t < 256; ++t) {
        // Three different text colour values at once, one per channel as stored.
        const int text[3] = {t, 255 - t, (t * 7) & 0xFF};
        const uint32_t color = static_cast<uint32_t>(text[0] << 16 | text[1] << 8 | text[2]);
        rastertest::TestSurface s(kWidth, kLevels, false);
        for (int y = 0; y < kLevels; ++y) {
            uint8_t* row = RowAddress(s.target.surface, y);
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t v = x == 0 ? 0 : x == 1 ? 255 : static_cast<uint8_t>(x - 2);
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
            }
        }
        BlendCoverage(s.target, 0, 0, &coverage[0][0], kWidth, kLevels, kWidth, color);
        for (int y = 0; y < kLevels && wrong < 10; ++y)
            for (int c = 0; c < 3; ++c) {
                const int tc = text[c], lo = Channel(s, 0, y, c), hi = Channel(s, 1, y, c);
                for (int d = 0; d < 256; ++d) {
                    int expected = tc;
                    if (d > tc) expected = tc + (d - tc) * (hi - tc) / (255 - tc);
                    if (d < tc) expected = tc - (tc - d) * (tc - lo) / tc;
                    const int got = Channel(s, d + 2, y, c);
                    if (got != expected && ++wrong <= 10)
                        ADD_FAILURE() << "text " << tc << " level " << y + 1 << " pixel " << d << ": " << got
                                      << " instead of " << expected;
                }
            }
    }
    EXPECT_EQ(wrong, 0);
}

// A glyph's rows are mostly bare, with runs of every length between inked pixels: blended
// whole, under a clip that cuts runs apart, they leave what blending each pixel alone does.
TEST(CoverageBlend, BareRunsLeaveWhatPixelByPixelLeaves) {
    constexpr int kW = 203, kH = 9;
    mftest::TestRandom random{11};
    std::vector<uint8_t> coverage(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < coverage.size();) {
        size_t bare = static_cast<size_t>(random.Next(20));
        for (; bare > 0 && i < coverage.size(); --bare) coverage[i++] = 0;
        if (i < coverage.size()) coverage[i++] = static_cast<uint8_t>(random.Range(1, 16));
    }
    rastertest::TestSurface whole(kW + 5, kH + 2), single(kW + 5, kH + 2);
    for (rastertest::TestSurface* s : {&whole, &single})
        for (size_t i = 0; i < s->bytes.size(); ++i) s->bytes[i] = static_cast<uint8_t>(i * 37);
    const uint32_t color = 0x3080C0;
    const RECT pieces[] = {{0, 0, 61, kH + 2}, {67, 0, kW + 5, kH + 2}};  // a gap cuts the runs
    const gdi::Region clip = gdi::RegionFromRects(pieces, 2);
    ClipTarget(whole.target, &clip);
    ClipTarget(single.target, &clip);
    BlendCoverage(whole.target, 3, 1, coverage.data(), kW, kH, kW, color);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            BlendCoverage(single.target, 3 + x, 1 + y, &coverage[static_cast<size_t>(y) * kW + x], 1, 1, 1, color);
    EXPECT_EQ(whole.bytes, single.bytes);
}
