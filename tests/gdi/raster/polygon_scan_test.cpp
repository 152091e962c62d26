// Polygon scan conversion against a pixel-by-pixel count of crossings.
//
// The reference decides each pixel on its own: it finds every edge whose [top, bottom)
// holds the row's sample, works out the edge's crossing column exactly, and counts the
// crossings at or left of the pixel (parity for ALTERNATE, signed sum for WINDING). No
// ordering, no stepping from row to row, no runs of edges: whatever the scan shares
// between rows or edges has to give the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/region.h"
#include "raster/raster.h"
#include "span_text.h"
#include "test_surface.h"
#include "test_random.h"

using namespace gdi::raster;
using gdi::raster::testing::Describe;

namespace {

struct Shape {
    std::vector<PointFx> pts;
    std::vector<int> counts;
};

// ceil(a / b) for b > 0, in 128 bits.
__int128 Ceil(__int128 a, __int128 b) {
    __int128 q = a / b;
    if (q * b < a) ++q;
    return q;
}

std::vector<Span> ReferenceSpans(const Shape& s, int mode, const RECT& limit) {
    std::vector<Span> out;
    for (int y = limit.top; y < limit.bottom; ++y) {
        const int64_t sample = int64_t{y} * 16;
        struct Crossing {
            __int128 x;
            int dir;
        };
        std::vector<Crossing> crossings;
        size_t base = 0;
        for (int n : s.counts) {
            for (int i = 0; i < n && n >= 2; ++i) {
                PointFx a = s.pts[base + i], b = s.pts[base + (i + 1) % n];
                int dir = 1;
                if (a.y > b.y) {
                    std::swap(a, b);
                    dir = -1;
                }
                if (!(a.y <= sample && sample < b.y)) continue;
                const __int128 dy = int64_t{b.y} - a.y, dx = int64_t{b.x} - a.x;
                crossings.push_back({Ceil(a.x * dy + (sample - a.y) * dx, 16 * dy), dir});
            }
            base += static_cast<size_t>(n);
        }
        int runStart = 0;
        bool inRun = false;
        for (int x = limit.left; x <= limit.right; ++x) {
            int count = 0;
            for (const Crossing& c : crossings)
                if (c.x <= x) count += mode == ALTERNATE ? 1 : c.dir;
            const bool in = x < limit.right && (mode == ALTERNATE ? count % 2 != 0 : count != 0);
            if (in && !inRun) runStart = x;
            if (!in && inRun) out.push_back(Span{y, runStart, x});
            inRun = in;
        }
    }
    return out;
}

void ExpectSameAsReference(const Shape& s, const RECT& limit, const std::string& what) {
    for (int mode : {ALTERNATE, WINDING}) {
        std::vector<Span> got;
        ASSERT_TRUE(PolygonSpans(s.pts.data(), s.counts.data(), s.counts.size(), mode, limit, &got)) << what;
        const std::vector<Span> want = ReferenceSpans(s, mode, limit);
        ASSERT_EQ(Describe(got), Describe(want)) << what << ", mode " << mode;
    }
}

}  // namespace

TEST(PolygonScan, HandMadeShapesMatchTheCrossingCount) {
    const RECT box{-4, -4, 40, 40};
    const struct {
        const char* what;
        std::vector<PointFx> pts;
        std::vector<int> counts;
    } cases[] = {
        {"square on pixel samples", {{0, 0}, {160, 0}, {160, 160}, {0, 160}}, {4}},
        {"square between samples", {{8, 8}, {168, 8}, {168, 168}, {8, 168}}, {4}},
        // The first point sits in the middle of a downward run, so that run wraps round
        // the end of the point list.
        {"run wrapping round the start", {{80, 100}, {120, 200}, {60, 300}, {0, 150}, {40, 20}}, {5}},
        {"horizontal steps inside runs",
         {{0, 0}, {40, 0}, {40, 50}, {90, 50}, {90, 120}, {30, 120}, {30, 60}, {0, 60}},
         {8}},
        {"self-crossing star", {{200, 0}, {320, 400}, {0, 150}, {400, 150}, {80, 400}}, {5}},
        {"two overlapping squares in one list",
         {{0, 0}, {200, 0}, {200, 200}, {0, 200}, {100, 100}, {300, 100}, {300, 300}, {100, 300}},
         {4, 4}},
        {"opposite windings",
         {{0, 0}, {300, 0}, {300, 300}, {0, 300}, {100, 100}, {100, 200}, {200, 200}, {200, 100}},
         {4, 4}},
        {"degenerate: two points and one", {{0, 0}, {100, 100}, {50, 50}}, {2, 1}},
        {"vertical edges ending at different rows",
         {{0, 0}, {80, 0}, {80, 300}, {160, 300}, {160, 500}, {0, 500}},
         {6}},
        {"spike with a repeated point", {{0, 0}, {0, 0}, {300, 310}, {10, 300}, {10, 300}}, {5}},
        {"flat edges first", {{0, 0}, {40, 0}, {80, 0}, {120, 200}, {20, 260}}, {5}},
        // Only the edge back to the first point turns the outline upward.
        {"turn on the closing edge", {{100, 300}, {140, 20}, {300, 10}, {320, 200}, {10, 400}}, {5}},
        {"flat outline", {{0, 40}, {100, 40}, {300, 40}}, {3}},
    };
    for (const auto& c : cases) ExpectSameAsReference(Shape{c.pts, c.counts}, box, c.what);
}

TEST(PolygonScan, RandomShapesMatchTheCrossingCount) {
    mftest::TestRandom rng{20261225};
    auto uni = [&](int lo, int hi) { return rng.Range(lo, hi); };
    for (int round = 0; round < 300; ++round) {
        Shape s;
        const int polys = uni(1, 3);
        for (int p = 0; p < polys; ++p) {
            const int n = uni(0, 14);
            const int kind = round % 3;
            PointFx at{uni(-100, 700), uni(-100, 700)};
            for (int i = 0; i < n; ++i) {
                if (kind == 0) {
                    // Anywhere, on or off the pixel samples.
                    at = PointFx{uni(-100, 700), uni(-100, 700)};
                } else if (kind == 1) {
                    // A wandering outline of short steps, as flattened curves give: long runs
                    // in one direction with flat and vertical steps among them.
                    at.x += uni(-24, 24);
                    at.y += uni(-6, 30) * (i < n / 2 ? 1 : -1);
                } else {
                    // Points on the pixel grid only, so that edges end on samples.
                    at = PointFx{16 * uni(-4, 40), 16 * uni(-4, 40)};
                }
                s.pts.push_back(at);
            }
            s.counts.push_back(n);
        }
        const RECT limit{uni(-8, 10), uni(-8, 10), uni(20, 48), uni(20, 48)};
        ExpectSameAsReference(s, limit, "round " + std::to_string(round));
    }
}

TEST(PolygonScan, HugeCoordinatesMatchTheCrossingCount) {
    // Far beyond the limit box, so crossings need more than 64 bits of product.
    mftest::TestRandom rng{7};
    auto uni = [&](int lo, int hi) { return rng.Range(lo, hi); };
    for (int round = 0; round < 60; ++round) {
        Shape s;
        const int n = uni(3, 8);
        for (int i = 0; i < n; ++i) s.pts.push_back(PointFx{uni(INT32_MIN, INT32_MAX), uni(INT32_MIN, INT32_MAX)});
        s.pts.push_back(PointFx{uni(0, 400), uni(0, 400)});  // one point near the box
        s.counts.push_back(n + 1);
        ExpectSameAsReference(s, RECT{-3, -3, 30, 30}, "round " + std::to_string(round));
    }
}

// A solid fill paints exactly its spans, cut by the clip: every width of piece (the
// copies take a few overlapping stores per size), rows with several pieces, clips of
// many rectangles.
TEST(PolygonFill, SolidFillsPaintTheirSpansInsideTheClip) {
    constexpr int kW = 70, kH = 48;
    constexpr uint32_t kColor = 0x123456;  // three different bytes: a store out of phase shows
    mftest::TestRandom rng{1226};
    auto uni = [&](int lo, int hi) { return rng.Range(lo, hi); };
    std::vector<Shape> shapes;
    {
        // One row per width from 1 to 47 pixels, at every offset modulo 4.
        Shape bars;
        for (int w = 1; w < kH; ++w) {
            const int x0 = w % 4, y = w;
            bars.pts.insert(bars.pts.end(), {{16 * x0, 16 * y}, {16 * (x0 + w), 16 * y}, {16 * (x0 + w), 16 * y + 16},
                                             {16 * x0, 16 * y + 16}});
            bars.counts.push_back(4);
        }
        shapes.push_back(bars);
    }
    for (int round = 0; round < 60; ++round) {
        Shape s;
        for (int p = uni(1, 3); p > 0; --p) {
            const int n = uni(3, 12);
            for (int i = 0; i < n; ++i) s.pts.push_back(PointFx{uni(-80, 16 * kW + 80), uni(-80, 16 * kH + 80)});
            s.counts.push_back(n);
        }
        shapes.push_back(s);
    }
    for (size_t k = 0; k < shapes.size(); ++k) {
        const Shape& s = shapes[k];
        for (int clipped = 0; clipped < 2; ++clipped) {
            gdi::Region clip;
            if (clipped) {
                std::vector<RECT> rects;
                for (int i = uni(1, 12); i > 0; --i) {
                    const int l = uni(-5, kW), t = uni(-5, kH);
                    rects.push_back(RECT{l, t, l + uni(1, 40), t + uni(1, 30)});
                }
                clip = gdi::RegionFromRects(rects.data(), rects.size());
            }
            rastertest::TestSurface got(kW, kH);
            if (clipped) gdi::raster::ClipTarget(got.target, &clip);
            FillPolygonsFx(got.target, DrawState{}, SolidBrush(kColor), s.pts.data(), s.counts.data(), s.counts.size(),
                           ALTERNATE);
            std::vector<Span> spans;
            ASSERT_TRUE(PolygonSpans(s.pts.data(), s.counts.data(), s.counts.size(), ALTERNATE, RECT{0, 0, kW, kH},
                                     &spans));
            rastertest::TestSurface want(kW, kH);
            for (const Span& sp : spans)
                for (int x = sp.x0; x < sp.x1; ++x)
                    if (!clipped || gdi::RegionContains(clip, x, sp.y)) WritePixel(want.target.surface, x, sp.y, kColor);
            ASSERT_EQ(got.Rows({{kColor, 'o'}}), want.Rows({{kColor, 'o'}})) << "shape " << k << ", clipped " << clipped;
        }
    }
}
