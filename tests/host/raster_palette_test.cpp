/*
 * Checks that a raster can be turned into a palette plus one index per pixel without losing a
 * colour, and that more than 256 colours are refused. The tests build a one-row raster with a
 * known number of colours, convert it and, where that succeeds, look each index up again to
 * compare with the pixels. A palette the raster already carries is kept if its indices come with
 * it and counted anew if not.
 */
#include <gtest/gtest.h>

#include "raster_palette.h"
#include "raster_test_util.h"

namespace {

using mfhost::IndexedImage;
using mfhost::Raster;
using mfhost::Rgb;

// A width x 1 raster whose pixel x has colour number (x % colours).
Raster RasterWithColours(int32_t width, int32_t colours) {
    Raster r;
    mfhost::ResizeRaster(r, width, 1);
    for (int32_t x = 0; x < width; ++x) {
        const int32_t c = x % colours;
        uint8_t* p = mfhost::PixelAt(r, x, 0);
        // Colours 0 and 256 become (0, 0, 255) and (0, 1, 255): p[2] repeats after 256 colours, so
        // p[1] must carry the higher bits to keep the 257th distinct.
        p[0] = static_cast<uint8_t>(c * 7);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(255 - c % 256);
    }
    return r;
}

void ExpectIndicesReproducePixels(const Raster& r, const IndexedImage& image) {
    ASSERT_EQ(image.indices.size(), static_cast<size_t>(r.width) * r.height);
    for (size_t i = 0; i < image.indices.size(); ++i) {
        // Guards the lookup below; a failure ends this helper, not the calling test.
        ASSERT_LT(image.indices[i], image.palette.size());
        const Rgb& c = image.palette[image.indices[i]];
        EXPECT_EQ((std::vector<uint8_t>{c.red, c.green, c.blue}),
                  mfhosttest::RgbOf(r, static_cast<int32_t>(i % r.width), static_cast<int32_t>(i / r.width)))
            << "pixel " << i;
    }
}

TEST(ExactPalette, CountsColoursUpTo256) {
    const struct {
        int32_t colours;
        bool fits;
    } cases[] = {{1, true}, {5, true}, {256, true}, {257, false}, {1000, false}};
    for (const auto& c : cases) {
        // 1200 pixels are enough for even the 1000 colours to all occur.
        const Raster r = RasterWithColours(1200, c.colours);
        IndexedImage image;
        ASSERT_EQ(mfhost::BuildExactPalette(r, image), c.fits) << c.colours << " colours";
        if (!c.fits) continue;
        EXPECT_EQ(image.palette.size(), static_cast<size_t>(c.colours));
        ExpectIndicesReproducePixels(r, image);
    }
}

TEST(ExactPalette, KeepsTheImagesOwnPalette) {
    Raster r = RasterWithColours(4, 2);
    // Unsorted, with an entry no pixel uses: kept as given.
    r.palette = {Rgb{9, 9, 9}, Rgb{255, 0, 255}, Rgb{0, 0, 255}};
    r.indices = {1, 2, 1, 2};
    const uint8_t* p0 = mfhost::PixelAt(r, 0, 0);
    // Entries 1 and 2 take the colours of pixels 0 and 1, which makes the indices 1, 2, 1, 2 true.
    r.palette[1] = Rgb{p0[0], p0[1], p0[2]};
    const uint8_t* p1 = mfhost::PixelAt(r, 1, 0);
    r.palette[2] = Rgb{p1[0], p1[1], p1[2]};
    IndexedImage image;
    ASSERT_TRUE(mfhost::BuildExactPalette(r, image));
    EXPECT_EQ(image.palette, r.palette);
    EXPECT_EQ(image.indices, r.indices);
    ExpectIndicesReproducePixels(r, image);
}

TEST(ExactPalette, PaletteWithoutIndicesIsCountedAgain) {
    Raster r = RasterWithColours(6, 3);
    r.palette = {Rgb{1, 2, 3}};  // indices missing: the palette cannot describe the pixels
    IndexedImage image;
    ASSERT_TRUE(mfhost::BuildExactPalette(r, image));
    EXPECT_EQ(image.palette.size(), 3u);
    ExpectIndicesReproducePixels(r, image);
}

}  // namespace
