// StretchImage's row paths (a source whose every read pixel exists) must leave exactly
// what the general per-pixel path leaves. The same image with a `written` mask of all
// ones takes the general path, so each case is drawn both ways and compared: every
// stretch mode, ratios up and down (1:1 and whole multiples among them), mirrored axes,
// both row orders, monochrome sources, the ROP3s with loops of their own and others with a
// brush, under clips with holes, and source rectangles that leave the image (a nearest-
// pixel stretch is then cut to the pixels whose source is inside).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "objects/region.h"
#include "raster/raster.h"
#include "test_random.h"

using namespace gdi::raster;

namespace {

using Rng = mftest::TestRandom;

struct Case {
    int xDst, yDst, wDst, hDst, xSrc, ySrc, wSrc, hSrc;
    int mode;
    DWORD rop;
    bool hatched;
    int clip;  // 0 none, 1 a box, 2 a box with a hole
};

std::string Describe(const Case& c, const Image& img, bool surfaceUp) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "dst %d,%d %dx%d src %d,%d %dx%d of %dx%d%s%s mode %d rop %06X%s clip %d surface %s", c.xDst, c.yDst,
                  c.wDst, c.hDst, c.xSrc, c.ySrc, c.wSrc, c.hSrc, img.width, img.height,
                  img.bottomUp ? " bottom-up" : "", img.monochrome ? " mono" : "", c.mode, static_cast<unsigned>(c.rop),
                  c.hatched ? " hatched" : "", c.clip, surfaceUp ? "bottom-up" : "top-down");
    return text;
}

TEST(StretchRows, MatchTheGeneralPathPixelForPixel) {
    Rng rng{2027};
    const int modes[] = {COLORONCOLOR, HALFTONE, BLACKONWHITE, WHITEONBLACK};
    const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, 0xB8074A, PATCOPY, NOTSRCCOPY};
    const uint32_t palette[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x123456, 0xFEDCBA};
    constexpr int kW = 26, kH = 22;
    int cases = 0;
    for (int round = 0; round < 1500; ++round) {
        Image img;
        img.width = rng.Range(1, 13);
        img.height = rng.Range(1, 13);
        img.monochrome = rng.Next(6) == 0;
        img.bottomUp = rng.Next(2) == 0;
        img.pixels.resize(static_cast<size_t>(img.width) * img.height);
        for (uint32_t& p : img.pixels) p = img.monochrome ? rng.Next(2) : palette[rng.Next(8)] | (rng.Next(2) << 24);
        Case c{};
        // Whole multiples and 1:1 often, other ratios otherwise.
        const int scaleX = rng.Next(3) == 0 ? rng.Range(1, 3) : 0, scaleY = rng.Next(3) == 0 ? rng.Range(1, 3) : 0;
        c.wSrc = rng.Range(1, img.width) * (rng.Next(5) == 0 ? -1 : 1);
        c.hSrc = rng.Range(1, img.height) * (rng.Next(5) == 0 ? -1 : 1);
        c.xSrc = c.wSrc > 0 ? rng.Range(0, img.width - c.wSrc) : rng.Range(-c.wSrc - 1, img.width - 1);
        c.ySrc = c.hSrc > 0 ? rng.Range(0, img.height - c.hSrc) : rng.Range(-c.hSrc - 1, img.height - 1);
        if (rng.Next(8) == 0) c.xSrc += rng.Range(-3, 3);  // past the image
        if (rng.Next(8) == 0) c.ySrc += rng.Range(-3, 3);
        c.wDst = (scaleX ? c.wSrc * scaleX : rng.Range(1, 24)) * (rng.Next(5) == 0 ? -1 : 1);
        c.hDst = (scaleY ? c.hSrc * scaleY : rng.Range(1, 20)) * (rng.Next(5) == 0 ? -1 : 1);
        c.xDst = rng.Range(-6, kW);
        c.yDst = rng.Range(-6, kH);
        c.mode = modes[rng.Next(4)];
        c.rop = rops[rng.Next(7)];
        c.hatched = rng.Next(2) == 0;
        c.clip = rng.Next(3);
        const bool surfaceUp = rng.Next(2) == 0;

        Brush brush = SolidBrush(palette[rng.Next(8)]);
        if (c.hatched) {
            brush.style = BS_HATCHED;
            brush.hatch = HS_DIAGCROSS;
        }
        DrawState st;
        st.stretchMode = c.mode;
        st.textColor = 0x0000FF;
        st.bkColor = 0x00FF00;
        const RECT pieces[] = {{2, 1, 22, 8}, {2, 8, 9, 13}, {15, 8, 22, 13}, {2, 13, 22, 20}};
        const gdi::Region region = c.clip == 1 ? gdi::RegionFromRects(pieces, 1)
                                               : gdi::RegionFromRects(pieces, c.clip == 2 ? 4 : 0);

        std::vector<uint8_t> background(static_cast<size_t>((kW * 3 + 3) & ~3) * kH);
        for (uint8_t& b : background) b = static_cast<uint8_t>(rng.Next(4) * 85);
        std::vector<uint8_t> rowWise = background, general = background;
        auto draw = [&](std::vector<uint8_t>& bytes, const Image& source) {
            Target t;
            t.surface = Surface{bytes.data(), kW, kH, (kW * 3 + 3) & ~3, surfaceUp};
            ClipTarget(t, c.clip ? &region : nullptr);
            StretchImage(t, st, c.xDst, c.yDst, c.wDst, c.hDst, source, c.xSrc, c.ySrc, c.wSrc, c.hSrc, c.rop, brush);
        };
        draw(rowWise, img);
        Image everyPixelWritten = img;
        everyPixelWritten.written.assign(img.pixels.size(), 1);
        draw(general, everyPixelWritten);
        size_t differ = 0;
        while (differ < general.size() && rowWise[differ] == general[differ]) ++differ;
        ASSERT_EQ(differ, general.size()) << "first differing byte; " << Describe(c, img, surfaceUp);
        cases += rowWise != background;
    }
    EXPECT_GT(cases, 700);  // most cases draw something, so the comparisons compare pixels
}

}  // namespace

// A 1:1 SRCCOPY of a 24-bit DIB drawn from its bits leaves what StretchImage leaves from
// the DIB decoded: both row orders and padded rows, source rectangles partly or wholly
// outside the DIB, clips with holes, both surface orders, every stretch mode.
TEST(StretchRows, StraightDibCopyMatchesTheDecodedBlit) {
    Rng rng{1961};
    constexpr int kW = 26, kH = 22;
    const int modes[] = {COLORONCOLOR, HALFTONE, BLACKONWHITE, WHITEONBLACK};
    int drawn = 0;
    for (int round = 0; round < 600; ++round) {
        const int width = rng.Range(1, 13), height = rng.Range(1, 13);
        const bool topDown = rng.Next(2) == 0;
        const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        std::vector<uint8_t> info(40, 0);
        const auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) info[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        put32(0, 40);
        put32(4, static_cast<uint32_t>(width));
        put32(8, static_cast<uint32_t>(topDown ? -height : height));
        info[12] = 1;
        info[14] = 24;
        std::vector<uint8_t> bits(rowBytes * static_cast<size_t>(height));
        for (uint8_t& b : bits) b = static_cast<uint8_t>(rng.Next(256));
        Image decoded;
        ASSERT_TRUE(DecodeDib(info.data(), info.size(), bits.data(), bits.size(), DIB_RGB_COLORS, nullptr, 0, false,
                              &decoded));
        DibRows rows;
        rows.bits = bits.data();
        rows.rowBytes = rowBytes;
        rows.width = width;
        rows.height = height;
        rows.topDown = topDown;

        const int w = rng.Range(1, width + 3), h = rng.Range(1, height + 3);
        const int xSrc = rng.Range(-3, width - 1), ySrc = rng.Range(-3, height - 1);
        const int xDst = rng.Range(-6, kW - 4), yDst = rng.Range(-6, kH - 4);
        const int clip = rng.Next(3);
        const bool surfaceUp = rng.Next(2) == 0;
        DrawState st;
        st.stretchMode = modes[rng.Next(4)];
        const RECT pieces[] = {{2, 1, 22, 8}, {2, 8, 9, 13}, {15, 8, 22, 13}, {2, 13, 22, 20}};
        const gdi::Region region =
            clip == 1 ? gdi::RegionFromRects(pieces, 1) : gdi::RegionFromRects(pieces, clip == 2 ? 4 : 0);
        std::vector<uint8_t> background(static_cast<size_t>((kW * 3 + 3) & ~3) * kH);
        for (uint8_t& b : background) b = static_cast<uint8_t>(rng.Next(4) * 85);
        std::vector<uint8_t> straight = background, blitted = background;
        const auto target = [&](std::vector<uint8_t>& bytes) {
            Target t;
            t.surface = Surface{bytes.data(), kW, kH, (kW * 3 + 3) & ~3, surfaceUp};
            ClipTarget(t, clip ? &region : nullptr);
            return t;
        };
        CopyDibRows(target(straight), xDst, yDst, w, h, rows, xSrc, ySrc);
        StretchImage(target(blitted), st, xDst, yDst, w, h, decoded, xSrc, ySrc, w, h, SRCCOPY, SolidBrush(0));
        ASSERT_TRUE(straight == blitted) << "dst " << xDst << "," << yDst << " " << w << "x" << h << " src " << xSrc
                                         << "," << ySrc << " of " << width << "x" << height
                                         << (topDown ? " top-down" : " bottom-up") << " clip " << clip
                                         << (surfaceUp ? " surface bottom-up" : "");
        drawn += straight != background;
    }
    EXPECT_GT(drawn, 200);  // many cases draw something, so the comparisons compare pixels
}
