// DIB decoding: every depth and compression from DIBs built here, and malformed DIBs
// refused without reading outside the bytes given.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "raster/raster.h"

using namespace gdi::raster;

namespace {

std::vector<uint32_t> Pixels(const Image& img) { return {img.pixels.begin(), img.pixels.end()}; }

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// A BITMAPINFOHEADER followed by `colors` (0x00BBGGRR) as RGBQUADs and extra words.
std::vector<uint8_t> Info(int w, int h, int bits, uint32_t compression, std::vector<uint32_t> colors,
                          std::vector<uint32_t> masks = {}) {
    std::vector<uint8_t> v(40 + 4 * (colors.size() + masks.size()), 0);
    Put32(v, 0, 40);
    Put32(v, 4, static_cast<uint32_t>(w));
    Put32(v, 8, static_cast<uint32_t>(h));
    v[12] = 1;
    v[14] = static_cast<uint8_t>(bits);
    Put32(v, 16, compression);
    Put32(v, 32, static_cast<uint32_t>(colors.size()));
    size_t at = 40;
    for (uint32_t m : masks) {
        Put32(v, at, m);
        at += 4;
    }
    for (uint32_t c : colors) {
        v[at] = static_cast<uint8_t>(c >> 16);
        v[at + 1] = static_cast<uint8_t>(c >> 8);
        v[at + 2] = static_cast<uint8_t>(c);
        at += 4;
    }
    return v;
}

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
    std::vector<uint32_t> expected;  // top-down
    bool rle;
};

}  // namespace

TEST(DibDecode, EveryDepthAndCompression) {
    const uint32_t R = 0x0000FF, G = 0x00FF00, B = 0xFF0000, W = 0xFFFFFF, K = 0;
    std::vector<DecodeCase> cases = {
        // 2x2 bottom-up: the first stored row is the bottom one.
        {"1 bit", Info(2, 2, 1, BI_RGB, {R, G}), {0x40, 0, 0, 0, 0x80, 0, 0, 0}, {G, R, R, G}, false},
        {"4 bit", Info(3, 1, 4, BI_RGB, {K, R, G, B}), {0x12, 0x30, 0, 0}, {R, G, B}, false},
        {"8 bit top-down", Info(2, -2, 8, BI_RGB, {K, W, R}), {1, 2, 0, 0, 2, 0, 0, 0}, {W, R, R, K}, false},
        {"16 bit 5-5-5", Info(2, 1, 16, BI_RGB, {}), {0x00, 0x7C, 0x1F, 0x00}, {R, B}, false},
        {"16 bit 5-6-5 bitfields",
         Info(2, 1, 16, BI_BITFIELDS, {}, {0xF800, 0x07E0, 0x001F}),
         {0xE0, 0x07, 0x00, 0xF8, 0, 0, 0, 0},
         {G, R},
         false},
        {"24 bit", Info(1, 2, 24, BI_RGB, {}), {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}, {R, B}, false},
        {"32 bit", Info(2, 1, 32, BI_RGB, {}), {0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0}, {G, W}, false},
        // RLE8: row 0 (bottom) = run of 3 of index 1; row 1 = absolute 2,1,2 (padded).
        {"RLE8", Info(3, 2, 8, BI_RLE8, {K, R, G}), {3, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 1}, {G, R, G, R, R, R}, true},
        // RLE4: run of 4 alternating indexes 1 and 2, end of bitmap.
        {"RLE4", Info(4, 1, 4, BI_RLE4, {K, R, G}), {4, 0x12, 0, 1}, {R, G, R, G}, true},
    };
    for (DecodeCase& c : cases) {
        if (c.rle) Put32(c.info, 20, static_cast<uint32_t>(c.bits.size()));
        Image img;
        ASSERT_TRUE(DecodeDib(c.info.data(), c.info.size(), c.bits.data(), c.bits.size(), DIB_RGB_COLORS, nullptr, 0,
                              false, &img))
            << c.name;
        EXPECT_EQ(Pixels(img), c.expected) << c.name;
    }
}

// 16- and 32-bit channels of every width come to 8 bits by repeating their high bits
// (5 bits v: v << 3 | v >> 2), keep their top 8 bits when wider, and a mask with a gap
// widens its masked value as a whole.
TEST(DibDecode, ChannelsWidenByRepeatingTheirHighBits) {
    const struct {
        const char* name;
        int bits;
        uint32_t redMask;
        std::vector<uint32_t> values;  // red channel values, shifted into the mask
        std::vector<uint32_t> reds;    // what each decodes to
    } cases[] = {
        {"5 bits", 16, 0x7C00, {0, 1, 0x10, 0x15, 0x1F}, {0x00, 0x08, 0x84, 0xAD, 0xFF}},
        {"6 bits", 16, 0xFC00, {0, 1, 0x20, 0x3F}, {0x00, 0x04, 0x82, 0xFF}},
        {"3 bits", 16, 0x00E0, {0, 1, 4, 7}, {0x00, 0x24, 0x92, 0xFF}},
        {"1 bit", 16, 0x8000, {0, 1}, {0x00, 0xFF}},
        {"10 bits of 32", 32, 0x3FF00000, {0, 0x3FF, 0x200, 0x0FF}, {0x00, 0xFF, 0x80, 0x3F}},
        {"a mask with a gap", 16, 0x0005, {0, 1, 4, 5}, {0x00, 0xFF, 0xFC, 0xFF}},
    };
    for (const auto& c : cases) {
        const int w = static_cast<int>(c.values.size());
        std::vector<uint8_t> info = Info(w, 1, c.bits, BI_BITFIELDS, {}, {c.redMask, 0, 0});
        const int bytes = c.bits / 8;
        std::vector<uint8_t> bits((static_cast<size_t>(w) * bytes + 3) & ~size_t{3}, 0);
        int shift = 0;
        while (!((c.redMask >> shift) & 1)) ++shift;
        for (int x = 0; x < w; ++x)
            for (int b = 0; b < bytes; ++b)
                bits[x * bytes + b] = static_cast<uint8_t>((c.values[x] << shift) >> (8 * b));
        Image img;
        ASSERT_TRUE(DecodeDib(info.data(), info.size(), bits.data(), bits.size(), DIB_RGB_COLORS, nullptr, 0, false,
                              &img))
            << c.name;
        EXPECT_EQ(Pixels(img), c.reds) << c.name;
    }
}

TEST(DibDecode, RleSkipsLeavePixelsUnwritten) {
    // Delta of (2, 0) then one pixel; the first two pixels are never set.
    std::vector<uint8_t> info = Info(3, 1, 8, BI_RLE8, {0, 0x0000FF});
    std::vector<uint8_t> bits = {0, 2, 2, 0, 1, 1, 0, 1};
    Put32(info, 20, static_cast<uint32_t>(bits.size()));
    Image img;
    ASSERT_TRUE(DecodeDib(info.data(), info.size(), bits.data(), bits.size(), DIB_RGB_COLORS, nullptr, 0, false, &img));
    EXPECT_EQ(img.written, (std::vector<uint8_t>{0, 0, 1}));

    // A stream that sets no pixel gives an empty image, also in one that held a decode.
    std::vector<uint8_t> none = {0, 2, 5, 0, 0, 1};
    Put32(info, 20, static_cast<uint32_t>(none.size()));
    ASSERT_TRUE(DecodeDib(info.data(), info.size(), none.data(), none.size(), DIB_RGB_COLORS, nullptr, 0, false, &img));
    EXPECT_EQ(img.width, 0);
    EXPECT_TRUE(img.pixels.empty());
    EXPECT_TRUE(img.written.empty());
}

TEST(DibDecode, PaletteIndexesAndMonochromeModes) {
    PALETTEENTRY pal[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    std::vector<uint8_t> info(40 + 4, 0);
    Put32(info, 0, 40);
    Put32(info, 4, 2);
    Put32(info, 8, 1);
    info[12] = 1;
    info[14] = 1;
    Put32(info, 32, 2);
    info[40] = 1;  // colour 0 -> palette 1
    info[42] = 7;  // colour 1 -> palette 7 (past the end: black)
    std::vector<uint8_t> bits = {0x40, 0, 0, 0};
    Image img;
    ASSERT_TRUE(DecodeDib(info.data(), info.size(), bits.data(), bits.size(), DIB_PAL_COLORS, pal, 2, false, &img));
    EXPECT_EQ(Pixels(img), (std::vector<uint32_t>{RGB(40, 50, 60), 0}));
    ASSERT_TRUE(DecodeDib(info.data(), info.size(), bits.data(), bits.size(), DIB_PAL_COLORS, pal, 2, true, &img));
    EXPECT_TRUE(img.monochrome);
    EXPECT_EQ(Pixels(img), (std::vector<uint32_t>{0, 1}));
}

TEST(DibDecode, MalformedDibsAreRefused) {
    std::vector<uint8_t> good = Info(4, 4, 24, BI_RGB, {});
    std::vector<uint8_t> bits(4 * 12, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> info;
        size_t bitsBytes;
    } cases[] = {
        {"bits one byte short", good, bits.size() - 1},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 20), bits.size()},
        {"bad depth",
         [&] {
             auto v = good;
             v[14] = 7;
             return v;
         }(),
         bits.size()},
        {"zero width",
         [&] {
             auto v = good;
             Put32(v, 4, 0);
             return v;
         }(),
         bits.size()},
        {"absurd size",
         [&] {
             auto v = good;
             Put32(v, 4, 1u << 20);
             Put32(v, 8, 1u << 20);
             return v;
         }(),
         bits.size()},
        {"header size past the bytes",
         [&] {
             auto v = good;
             Put32(v, 0, 400);
             return v;
         }(),
         bits.size()},
        {"colour table past the bytes", Info(2, 2, 8, BI_RGB, {}), bits.size()},
    };
    // Keep the claimed palette of the last case without its entries.
    Put32(cases[6].info, 32, 200);
    for (const Case& c : cases) {
        // Into an image that holds an earlier decode, which must not survive the failure.
        Image img;
        ASSERT_TRUE(
            DecodeDib(good.data(), good.size(), bits.data(), bits.size(), DIB_RGB_COLORS, nullptr, 0, false, &img));
        EXPECT_FALSE(DecodeDib(c.info.data(), c.info.size(), bits.data(), c.bitsBytes, DIB_RGB_COLORS, nullptr, 0,
                               false, &img))
            << c.name;
        EXPECT_TRUE(img.pixels.empty()) << c.name;
        EXPECT_EQ(img.width, 0) << c.name;
    }
}

TEST(DibDecode, PackedDibSplitsHeaderAndBits) {
    std::vector<uint8_t> dib = Info(1, 1, 8, BI_RGB, {0x00FF00});
    dib.insert(dib.end(), {0, 0, 0, 0});
    Image img;
    ASSERT_TRUE(DecodePackedDib(dib.data(), dib.size(), DIB_RGB_COLORS, nullptr, 0, false, &img));
    EXPECT_EQ(Pixels(img), (std::vector<uint32_t>{0x00FF00}));
    EXPECT_FALSE(DecodePackedDib(dib.data(), dib.size() - 1, DIB_RGB_COLORS, nullptr, 0, false, &img));
}
