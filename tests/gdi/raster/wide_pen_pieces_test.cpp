// Wide-pen pieces scanned straight into spans give exactly what the general polygon fill
// gives for them, and a whole stroke's spans are the union of its pieces and discs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "raster/stroke.h"
#include "raster/wide_pen_pieces.h"
#include "span_text.h"
#include "test_random.h"

namespace {

using gdi::raster::PieceScan;
using gdi::raster::PointFx;
using gdi::raster::Span;
using gdi::raster::testing::Describe;

using Random = mftest::TestRandom;

std::vector<Span> ScanPiece(const PointFx* pts, int n, const RECT& limit) {
    std::vector<Span> spans;
    PieceScan scan(pts, n, limit);
    const size_t made = scan.Scan([&](int y, int x0, int x1) { spans.push_back(Span{y, x0, x1}); });
    EXPECT_EQ(made, spans.size());
    return spans;
}

std::string DescribePiece(const PointFx* pts, int n, const RECT& limit) {
    std::string s;
    char text[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(text, sizeof text, "(%d,%d) ", pts[i].x, pts[i].y);
        s += text;
    }
    std::snprintf(text, sizeof text, "in (%d,%d,%d,%d)", static_cast<int>(limit.left), static_cast<int>(limit.top),
                  static_cast<int>(limit.right), static_cast<int>(limit.bottom));
    return s + text;
}

TEST(WidePenPieces, MatchThePolygonFillOnRandomPieces) {
    // Coordinates in 1/16 pixel: whole pixels, sub-pixel points, slivers that are nearly
    // a line, and points far out (up to the 32-bit range) seen through a small box.
    struct Regime {
        const char* name;
        int64_t range;  // points within +-range
        int64_t grid;   // and on multiples of this
        bool sliver;    // the last point near the line of the first two
        bool far;       // one point far out of the box
    };
    const Regime regimes[] = {
        {"whole pixels", 40 * 16, 16, false, false}, {"sub-pixel", 40 * 16, 1, false, false},
        {"slivers", 60 * 16, 1, true, false},        {"far out", 40 * 16, 1, false, true},
        {"vast", int64_t{1} << 31, 1, false, false},
    };
    Random rnd{7};
    for (const Regime& g : regimes) {
        for (int round = 0; round < 4000; ++round) {
            const int n = static_cast<int>(rnd.Between(2, PieceScan::kMaxPoints));
            PointFx pts[PieceScan::kMaxPoints];
            auto coord = [&](int64_t range) {
                int64_t v = rnd.Between(-range, range - 1) / g.grid * g.grid;
                return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(v, 2147483000), -2147483000));
            };
            for (int i = 0; i < n; ++i) pts[i] = PointFx{coord(g.range), coord(g.range)};
            if (g.sliver && n >= 3) {
                const int64_t t = rnd.Between(-16, 32);
                pts[n - 1] =
                    PointFx{static_cast<int32_t>(pts[0].x + (pts[1].x - pts[0].x) * t / 16 + rnd.Between(-3, 3)),
                            static_cast<int32_t>(pts[0].y + (pts[1].y - pts[0].y) * t / 16 + rnd.Between(-3, 3))};
            }
            if (g.far) pts[rnd.Below(n)] = PointFx{coord(int64_t{1} << 31), coord(int64_t{1} << 31)};
            const LONG left = static_cast<LONG>(rnd.Between(-45, 30)), top = static_cast<LONG>(rnd.Between(-45, 30));
            const RECT limit{left, top, left + static_cast<LONG>(rnd.Between(0, 60)),
                             top + static_cast<LONG>(rnd.Between(0, 60))};
            std::vector<Span> general;
            const int count = n;
            ASSERT_TRUE(gdi::raster::PolygonSpans(pts, &count, 1, WINDING, limit, &general));
            const std::vector<Span> direct = ScanPiece(pts, n, limit);
            ASSERT_EQ(Describe(direct), Describe(general)) << g.name << ": " << DescribePiece(pts, n, limit);
        }
    }
}

gdi::raster::Pen WidePen(int width, DWORD cap, DWORD join) {
    gdi::raster::Pen pen;
    pen.style = PS_GEOMETRIC | PS_SOLID | cap | join;
    pen.width = width;
    return pen;
}

// The pixels of spans as one bit per pixel of a w x h box.
std::vector<bool> Mask(const std::vector<Span>& spans, int w, int h) {
    std::vector<bool> m(static_cast<size_t>(w) * h, false);
    for (const Span& s : spans)
        for (int x = s.x0; x < s.x1; ++x) m[static_cast<size_t>(s.y) * w + x] = true;
    return m;
}

TEST(WidePenPieces, StrokeIsTheUnionOfItsPiecesAndDiscs) {
    // Strokes folded into a small box put hundreds of spans on a row (united on bits);
    // short strokes spread along a very wide box put dozens far apart (united by sorting).
    struct Case {
        const char* name;
        int w, h, lines, points, width;
        DWORD cap, join;
        int margin = -10;  // points this far inside the box (negative: outside it)
    };
    const Case cases[] = {
        {"folded miter", 90, 70, 1, 400, 7, PS_ENDCAP_FLAT, PS_JOIN_MITER},
        {"folded bevel", 90, 70, 1, 400, 4, PS_ENDCAP_SQUARE, PS_JOIN_BEVEL},
        {"folded round", 90, 70, 1, 300, 9, PS_ENDCAP_ROUND, PS_JOIN_ROUND},
        {"folded inside", 150, 90, 1, 300, 6, PS_ENDCAP_SQUARE, PS_JOIN_MITER, 20},
        {"few points", 90, 70, 1, 3, 12, PS_ENDCAP_SQUARE, PS_JOIN_MITER},
        {"spread", 45000, 6, 40, 2, 3, PS_ENDCAP_FLAT, PS_JOIN_BEVEL},
    };
    static uint8_t pixel[3];
    Random rnd{99};
    for (const Case& c : cases) {
        gdi::raster::Target t;
        t.surface = gdi::raster::Surface{pixel, c.w, c.h, c.w * 3, true};
        const gdi::raster::Pen pen = WidePen(c.width, c.cap, c.join);
        for (int round = 0; round < 12; ++round) {
            std::vector<PointFx> pts;
            std::vector<int> counts;
            std::vector<POINT> discs;
            std::vector<int> order(static_cast<size_t>(c.lines));  // spread strokes in no order
            for (int k = 0; k < c.lines; ++k) order[static_cast<size_t>(k)] = k;
            for (int k = c.lines - 1; k > 0; --k) std::swap(order[static_cast<size_t>(k)], order[rnd.Below(k + 1)]);
            for (int k : order) {
                std::vector<PointFx> line;
                for (int i = 0; i < c.points; ++i) {
                    const int64_t x = c.lines > 1 ? k * 1100 + rnd.Between(0, 40)
                                                  : rnd.Between(c.margin, c.w - c.margin);
                    line.push_back(PointFx{
                        static_cast<int32_t>(x * 16 + rnd.Below(16)),
                        static_cast<int32_t>(rnd.Between(std::max(c.margin, -4), c.h - std::max(c.margin, -4)) * 16 +
                                             rnd.Below(16))});
                }
                std::vector<PointFx> lp;
                std::vector<int> lc;
                std::vector<POINT> ld;
                ASSERT_TRUE(gdi::raster::WidenPolyline(pen, 10.0f, line.data(), line.size(), round % 3 == 1, &lp, &lc,
                                                       &ld));
                pts.insert(pts.end(), lp.begin(), lp.end());
                counts.insert(counts.end(), lc.begin(), lc.end());
                discs.insert(discs.end(), ld.begin(), ld.end());
            }
            std::vector<Span> stroke;
            ASSERT_TRUE(gdi::raster::WideStrokeSpans(t, c.width, pts, counts, discs, &stroke));
            // Sorted by row and column, neither overlapping nor touching.
            for (size_t i = 1; i < stroke.size(); ++i) {
                const Span& a = stroke[i - 1];
                const Span& b = stroke[i];
                ASSERT_TRUE(a.y < b.y || (a.y == b.y && a.x1 < b.x0)) << c.name << " at span " << i;
            }
            // The same pixels as every piece filled on its own plus every disc on its own.
            std::vector<Span> expected;
            for (const POINT& d : discs) {
                std::vector<Span> one;
                ASSERT_TRUE(gdi::raster::WideStrokeSpans(t, c.width, {}, {}, {d}, &one));
                expected.insert(expected.end(), one.begin(), one.end());
            }
            size_t base = 0;
            const RECT box{0, 0, c.w, c.h};
            for (int n : counts) {
                std::vector<Span> piece;
                ASSERT_TRUE(gdi::raster::PolygonSpans(pts.data() + base, &n, 1, WINDING, box, &piece));
                expected.insert(expected.end(), piece.begin(), piece.end());
                base += static_cast<size_t>(n);
            }
            ASSERT_FALSE(expected.empty()) << c.name;
            ASSERT_EQ(Mask(stroke, c.w, c.h), Mask(expected, c.w, c.h)) << c.name << " round " << round;
        }
    }
}

}  // namespace
