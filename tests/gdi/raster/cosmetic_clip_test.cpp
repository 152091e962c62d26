// One-pixel lines are clipped once per segment: what a clipped line leaves must be exactly
// what the same line drawn without any clip leaves, masked by the clip and the surface,
// whatever the pen's style, the ROP2 or the shape of the clip.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "objects/region.h"
#include "raster/raster.h"
#include "test_random.h"

using namespace gdi::raster;

namespace {

using Rng = mftest::TestRandom;

// A 24-bit picture of random colours and windows into it: device (x, y) of a window at
// (ox, oy) is picture pixel (x + ox, y + oy).
struct Picture {
    int width, height, stride;
    bool bottomUp;
    std::vector<uint8_t> bytes;

    Picture(int w, int h, bool up, Rng& rng) : width(w), height(h), stride((w * 3 + 3) & ~3), bottomUp(up) {
        bytes.resize(static_cast<size_t>(stride) * h);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng.Next(4) * 85);
    }
    Surface Window(int ox, int oy, int w, int h) {
        const int row = bottomUp ? height - oy - h : oy;
        return Surface{bytes.data() + static_cast<ptrdiff_t>(row) * stride + ox * 3, w, h, stride, bottomUp};
    }
    uint32_t At(int x, int y) const {
        return ReadPixel(Surface{const_cast<uint8_t*>(bytes.data()), width, height, stride, bottomUp}, x, y);
    }
};

struct Figure {
    Pen pen;
    DrawState state;
    std::vector<POINT> points;
    bool closed;
};

Figure RandomFigure(Rng& rng, int size) {
    static const std::vector<DWORD> kUser = {2, 0, 3, 1, 4};  // odd count, a zero entry inside
    const DWORD styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_ALTERNATE, PS_USERSTYLE};
    const int rops[] = {R2_COPYPEN, R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MERGEPEN, R2_NOP};
    Figure f;
    f.pen.style = styles[rng.Next(7)];
    f.pen.width = rng.Next(2);
    f.pen.color = static_cast<uint32_t>(rng.Next(1 << 24));
    if (f.pen.style == PS_USERSTYLE) f.pen.userStyle = kUser;
    if (rng.Next(4) == 0) {  // a hatched pen brush: colours that depend on the position
        f.pen.brushSet = true;
        f.pen.brush.style = BS_HATCHED;
        f.pen.brush.hatch = static_cast<UINT>(rng.Next(6));
        f.pen.brush.color = f.pen.color;
    }
    f.state.rop2 = rops[rng.Next(6)];
    f.state.bkMode = rng.Next(2) ? OPAQUE : TRANSPARENT;
    f.state.bkColor = static_cast<uint32_t>(rng.Next(1 << 24));
    f.state.brushOrigin = POINT{rng.Next(8), rng.Next(8)};
    const int n = rng.Range(2, 5);
    for (int i = 0; i < n; ++i) {
        // Mostly on the picture, now and then far off it.
        const int reach = rng.Next(6) == 0 ? 4000 : 10;
        f.points.push_back(POINT{rng.Range(-reach, size + reach), rng.Range(-reach, size + reach)});
    }
    f.closed = rng.Next(3) == 0;
    return f;
}

// Random clips in window coordinates, reaching past the window: rectangles, holes,
// staircases of one-row bands (what rotated and elliptic clips become) and combs of many
// rectangles to a band.
gdi::Region RandomClip(Rng& rng, int w, int h) {
    std::vector<RECT> rects;
    switch (rng.Next(4)) {
        case 0:
            for (int i = rng.Range(1, 6); i > 0; --i) {
                const int l = rng.Range(-5, w), t = rng.Range(-5, h);
                rects.push_back(RECT{l, t, l + rng.Range(1, w), t + rng.Range(1, h)});
            }
            return gdi::RegionFromRects(rects.data(), rects.size());
        case 1: {
            gdi::Region r = gdi::RegionFromRect(-3, -3, w + 3, h + 3);
            for (int i = rng.Range(1, 12); i > 0; --i) {
                const int l = rng.Range(-2, w), t = rng.Range(-2, h);
                r = gdi::CombineRegions(r, gdi::RegionFromRect(l, t, l + rng.Range(1, 9), t + rng.Range(1, 9)),
                                        RGN_DIFF);
            }
            return r;
        }
        case 2:
            for (int band = rng.Range(1, 4), y = -1; band > 0; --band) {
                const int rows = rng.Range(1, h), gap = rng.Range(1, 3);
                for (int x = rng.Range(-3, 2); x < w + 3; x += gap + 1) rects.push_back(RECT{x, y, x + gap, y + rows});
                y += rows + rng.Range(0, 3);
            }
            return gdi::RegionFromRects(rects.data(), rects.size());
        default:
            for (int y = -2; y < h + 2; ++y) {
                const int c = (y * rng.Range(1, 3)) % (w + 4);
                rects.push_back(RECT{c - 4, y, c + rng.Range(0, 3), y + 1});
                if (rng.Next(2)) rects.push_back(RECT{c + 5, y, c + 5 + rng.Range(1, 6), y + 1});
            }
            return gdi::RegionFromRects(rects.data(), rects.size());
    }
}

void Draw(const Target& t, const Figure& f, int ox, int oy) {
    std::vector<POINT> pts = f.points;
    for (POINT& p : pts) p = POINT{p.x - ox, p.y - oy};
    DrawState st = f.state;
    st.brushOrigin = POINT{st.brushOrigin.x - ox, st.brushOrigin.y - oy};
    // Two strokes share the dash state, as LineTo calls do.
    LineStyleState style;
    const size_t half = pts.size() / 2 + 1;
    Polyline(t, st, f.pen, pts.data(), half, false, &style);
    Polyline(t, st, f.pen, pts.data() + half - 1, pts.size() - half + 1, f.closed, &style);
}

std::string Describe(const Figure& f, const gdi::Region* clip) {
    std::string s = "style " + std::to_string(f.pen.style) + " rop " + std::to_string(f.state.rop2) + " bk " +
                    std::to_string(f.state.bkMode) + " brush " + std::to_string(f.pen.brushSet) + " points";
    for (const POINT& p : f.points) s += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    if (clip)
        for (const RECT& r : clip->rects)
            s += " [" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                 std::to_string(r.bottom) + ")";
    return s;
}

}  // namespace

TEST(CosmeticClip, ClippedLinesAreUnclippedLinesMasked) {
    Rng rng{20261225};
    const int size = 48;
    for (int round = 0; round < 3000; ++round) {
        const bool up = rng.Next(2) != 0;
        Rng copy = rng;
        Picture reference(size, size, up, rng);
        Picture clipped(size, size, up, copy);
        const Picture before = reference;
        const Figure f = RandomFigure(rng, size);
        Target whole;
        whole.surface = reference.Window(0, 0, size, size);
        Draw(whole, f, 0, 0);

        const int ox = rng.Range(0, 12), oy = rng.Range(0, 12);
        const int w = rng.Range(1, size - ox), h = rng.Range(1, size - oy);
        const bool withClip = rng.Next(5) != 0;
        const gdi::Region clip = RandomClip(rng, w, h);
        Target part;
        part.surface = clipped.Window(ox, oy, w, h);
        ClipTarget(part, withClip ? &clip : nullptr);
        Draw(part, f, ox, oy);

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool inWindow = x >= ox && x < ox + w && y >= oy && y < oy + h;
                const bool shown = inWindow && (!withClip || gdi::RegionContains(clip, x - ox, y - oy));
                const uint32_t want = shown ? reference.At(x, y) : before.At(x, y);
                ASSERT_EQ(clipped.At(x, y), want)
                    << "round " << round << " at (" << x << "," << y << ") window (" << ox << "," << oy << ") " << w
                    << "x" << h << " " << Describe(f, withClip ? &clip : nullptr);
            }
    }
}

TEST(CosmeticClip, UnclippedLinesLightTheRoundedSteps) {
    // Solid lines on a surface that holds them: step k of a line from (x0, y0) lights the
    // major coordinate plus k and the minor one rounded to nearest, halves to the smaller,
    // and every other pixel is left alone.
    Rng rng{77};
    const int size = 40;
    for (int round = 0; round < 2000; ++round) {
        Picture pic(size, size, rng.Next(2) != 0, rng);
        const Picture before = pic;
        const POINT a{rng.Range(0, size - 1), rng.Range(0, size - 1)},
            b{rng.Range(0, size - 1), rng.Range(0, size - 1)};
        Pen pen;
        pen.color = 0x123456;
        Target t;
        t.surface = pic.Window(0, 0, size, size);
        const POINT pts[2] = {a, b};
        Polyline(t, DrawState{}, pen, pts, 2, false, nullptr);

        std::vector<bool> lit(size * size, false);
        const int dx = b.x - a.x, dy = b.y - a.y;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int major = xMajor ? std::abs(dx) : std::abs(dy), delta = xMajor ? dy : dx;
        for (int k = 0; k < major; ++k) {
            // round(k * delta / major) with ties down: the largest m with 2 m major < 2 k delta + major.
            int m = -major;
            while (2 * (m + 1) * major < 2 * k * delta + major) ++m;
            const int mj = (xMajor ? a.x : a.y) + ((xMajor ? dx : dy) < 0 ? -k : k);
            const int mn = (xMajor ? a.y : a.x) + m;
            lit[(xMajor ? mn : mj) * size + (xMajor ? mj : mn)] = true;
        }
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(pic.At(x, y), lit[y * size + x] ? 0x123456u : before.At(x, y))
                    << "(" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") at (" << x << "," << y << ")";
    }
}
