#include <gtest/gtest.h>

#include "coverage.h"

namespace {

// One pixel played onto white and onto black, and what the solve makes of it.
TEST(Coverage, SolvesEachPixelFromItsTwoPlays) {
    const struct {
        const char* what;
        uint8_t white[3], black[3];
        uint8_t colour[3], alpha;
    } cases[] = {
        {"nothing drawn", {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, 0},
        {"opaque colour", {200, 10, 30}, {200, 10, 30}, {200, 10, 30}, 255},
        {"opaque white", {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, 255},
        // A smoothed glyph edge: half of mid grey.
        {"half cover", {191, 191, 191}, {64, 64, 64}, {128, 128, 128}, 128},
        {"cover of a colour", {255, 127, 127}, {128, 0, 0}, {255, 0, 0}, 128},
        // An inversion: lighter on black; opaque, in its colour on black.
        {"inverted", {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, 255},
    };
    for (const auto& c : cases) {
        mfhost::Raster white, black;
        mfhost::ResizeRaster(white, 1, 1);
        mfhost::ResizeRaster(black, 1, 1);
        std::copy(c.white, c.white + 3, white.pixels.begin());
        std::copy(c.black, c.black + 3, black.pixels.begin());
        mfhost::SolveCoverage(white, black, white);
        ASSERT_EQ(white.alpha.size(), 1u) << c.what;
        EXPECT_EQ(white.alpha[0], c.alpha) << c.what;
        EXPECT_EQ(white.pixels, std::vector<uint8_t>(c.colour, c.colour + 3)) << c.what;
        // The same solved row by row as the play onto black delivers it (blue, green, red).
        uint8_t colour[3] = {c.white[0], c.white[1], c.white[2]}, alpha = 0;
        const uint8_t bgr[3] = {c.black[2], c.black[1], c.black[0]};
        mfhost::SolveCoverageRow(colour, bgr, true, &alpha, 1);
        EXPECT_EQ(alpha, c.alpha) << c.what << " (row)";
        EXPECT_EQ(std::vector<uint8_t>(colour, colour + 3), std::vector<uint8_t>(c.colour, c.colour + 3))
            << c.what << " (row)";
    }
}

}  // namespace
