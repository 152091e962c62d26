#include <gtest/gtest.h>

#include <vector>

#include "raster.h"
#include "resample.h"

namespace {

using mfhost::Raster;

// One row of pixels; channel values from `red`, green and blue derived so a mix-up shows.
Raster Row(const std::vector<uint8_t>& red) {
    Raster r;
    mfhost::ResizeRaster(r, static_cast<int32_t>(red.size()), 1);
    for (size_t x = 0; x < red.size(); ++x) {
        uint8_t* p = mfhost::PixelAt(r, static_cast<int32_t>(x), 0);
        p[0] = red[x];
        p[1] = static_cast<uint8_t>(255 - red[x]);
        p[2] = 7;
    }
    return r;
}

std::vector<uint8_t> Reds(const Raster& r) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < r.height; ++y)
        for (int32_t x = 0; x < r.width; ++x) out.push_back(mfhost::PixelAt(r, x, y)[0]);
    return out;
}

// Each pixel is the average of the area it covers, source pixels weighted by their part
// of it, rounded to nearest.
TEST(ResampleArea, WeightsByTheAreaCovered) {
    const struct {
        std::vector<uint8_t> in;
        int32_t width;
        std::vector<uint8_t> out;
    } cases[] = {
        {{0, 90, 255}, 3, {0, 90, 255}},          // the same size: the same pixels
        {{0, 90, 255}, 2, {30, 200}},             // (2a + b) / 3 and (b + 2c) / 3
        {{0, 200}, 4, {0, 0, 200, 200}},          // whole steps up: each pixel repeated
        {{0, 1}, 1, {1}},                         // half way rounds up
        {{10, 20, 30, 40, 50}, 1, {30}},          // everything into one
        {{0, 100, 200}, 4, {0, 67, 133, 200}},    // thirds: (0 + 2 x 100) / 3, (2 x 100 + 200) / 3
    };
    for (const auto& c : cases) {
        Raster out;
        mfhost::ResampleArea(Row(c.in), c.width, 1, out);
        ASSERT_EQ(out.width, c.width);
        ASSERT_EQ(out.height, 1);
        EXPECT_EQ(Reds(out), c.out) << c.in.size() << " -> " << c.width;
        for (int32_t x = 0; x < out.width; ++x) {
            const uint8_t* p = mfhost::PixelAt(out, x, 0);
            EXPECT_NEAR(p[0] + p[1], 255, 1) << "green is 255 - red, each rounded";
            EXPECT_EQ(p[2], 7);
        }
    }
}

// Down as across, and the resolution scaled with the size.
TEST(ResampleArea, BothSidesAndTheResolution) {
    Raster in;
    mfhost::ResizeRaster(in, 2, 3);
    const uint8_t reds[3][2] = {{0, 60}, {120, 180}, {240, 255}};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x) mfhost::PixelAt(in, x, y)[0] = reds[y][x];
    in.xResolution = 96;
    in.yResolution = 300;
    Raster out;
    mfhost::ResampleArea(in, 1, 2, out);
    // Row 0 covers row 0 and half of row 1: (2 x 30 + 150) / 3 = 70; row 1: (150 + 2 x 247.5) / 3.
    EXPECT_EQ(Reds(out), (std::vector<uint8_t>{70, 215}));
    EXPECT_EQ(out.xResolution, 48);
    EXPECT_EQ(out.yResolution, 200);
    // A plain colour stays itself at any scale.
    Raster plain;
    mfhost::ResizeRaster(plain, 7, 5, 0);
    for (size_t i = 0; i < plain.pixels.size(); ++i) plain.pixels[i] = static_cast<uint8_t>(40 + i % 3 * 50);
    for (const auto& [w, h] : {std::pair{3, 4}, std::pair{11, 13}, std::pair{1, 1}, std::pair{7, 2}}) {
        mfhost::ResampleArea(plain, w, h, out);
        for (size_t i = 0; i < out.pixels.size(); ++i) ASSERT_EQ(out.pixels[i], 40 + i % 3 * 50) << w << "x" << h;
    }
}

}  // namespace
