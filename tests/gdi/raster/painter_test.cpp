// The painters (one per brush kind, ROP2 as a mask pair) paint every run as the brush and
// the ROP2 say pixel by pixel: random brushes, states, runs and clips against a reference
// worked out per pixel from the brush's colour at that pixel and the ROP2's truth table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "raster/raster_internal.h"
#include "test_random.h"
#include "test_surface.h"

namespace {

using namespace gdi::raster;

Brush RandomBrush(mftest::TestRandom& rng) {
    Brush b;
    b.color = rng.Bits32();  // flag byte included: the painters use the low 24 bits
    switch (rng.Next(5)) {
        case 0: b.style = BS_SOLID; break;
        case 1:
            b.style = BS_HATCHED;
            b.hatch = static_cast<UINT>(rng.Next(7));  // HS_HORIZONTAL .. HS_DIAGCROSS, and one past
            break;
        case 2: b.style = BS_NULL; break;
        default: {
            b.style = rng.Next(2) ? BS_DIBPATTERNPT : BS_PATTERN;
            auto img = std::make_shared<Image>();
            img->width = rng.Range(1, 9);
            img->height = rng.Range(1, 9);
            img->monochrome = rng.Next(3) == 0;
            size_t n = static_cast<size_t>(img->width) * img->height;
            if (rng.Next(6) == 0) n -= static_cast<size_t>(rng.Below(static_cast<int64_t>(n)));  // short pixels
            for (size_t i = 0; i < n; ++i) img->pixels.push_back(img->monochrome ? rng.Next(2) : rng.Bits32());
            b.pattern = img;
        }
    }
    return b;
}

// What a pixel becomes, by the brush's colour there and the ROP2's truth table.
uint32_t Expected(const Brush& b, const DrawState& st, int x, int y, uint32_t d) {
    uint32_t c;
    if (!BrushColorAt(b, st, x, y, &c)) return d;
    return ApplyRop2(st.rop2, c, d);
}

TEST(Painter, EveryBrushKindAndRop2PaintsAsThePixelRuleSays) {
    mftest::TestRandom rng{4242};
    const int w = 37, h = 9;
    for (int round = 0; round < 3000; ++round) {
        rastertest::TestSurface s(w, h, rng.Next(2) != 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) WritePixel(s.target.surface, x, y, rng.Bits32() & 0xFFFFFF);
        gdi::Region clip;
        if (rng.Next(3) == 0) {
            const RECT pieces[2] = {{rng.Range(-3, 20), rng.Range(-2, 5), rng.Range(10, 40), rng.Range(3, 11)},
                                    {rng.Range(0, 30), rng.Range(0, 9), rng.Range(5, 40), rng.Range(0, 11)}};
            clip = gdi::RegionFromRects(pieces, 2);
            ClipTarget(s.target, &clip);
        }
        DrawState st;
        st.rop2 = rng.Range(1, 16);
        st.bkMode = rng.Next(2) ? OPAQUE : TRANSPARENT;
        st.textColor = rng.Bits32() & 0xFFFFFF;
        st.bkColor = rng.Bits32() & 0xFFFFFF;
        st.brushOrigin = POINT{rng.Range(-20, 20), rng.Range(-20, 20)};
        const Brush brush = RandomBrush(rng);

        std::vector<uint32_t> want(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) want[static_cast<size_t>(y) * w + x] = ReadPixel(s.target.surface, x, y);
        const Painter p = MakePainter(s.target, st, brush);
        for (int run = 0; run < 4; ++run) {
            const int y = rng.Range(-1, h), x0 = rng.Range(-5, w), x1 = x0 + rng.Range(0, 30);
            PaintRun(p, y, x0, x1);
            if (y < 0 || y >= h) continue;
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
                if (s.target.clip && !gdi::RegionContains(clip, x, y)) continue;
                uint32_t& px = want[static_cast<size_t>(y) * w + x];
                px = Expected(brush, st, x, y, px);
            }
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(ReadPixel(s.target.surface, x, y), want[static_cast<size_t>(y) * w + x])
                    << "round " << round << " at " << x << "," << y << " style " << brush.style << " rop2 "
                    << st.rop2 << " bkMode " << st.bkMode;
    }
}

}  // namespace
