// Regions built from shapes, and bounded work on absurd coordinates.
#include <gtest/gtest.h>

#include "raster/raster.h"
#include "test_surface.h"

using namespace gdi::raster;

TEST(RegionShapes, PolygonRegionKeepsLeftAndTopEdges) {
    struct Case {
        std::vector<POINT> pts;
        int mode;
        std::vector<RECT> rects;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, ALTERNATE, {{0, 0, 10, 10}}},
        // Drawn by real GDI (CreatePolygonRgn + FillRgn): a right triangle.
        {{{0, 0}, {3, 6}, {0, 6}}, ALTERNATE, {{0, 1, 1, 3}, {0, 3, 2, 5}, {0, 5, 3, 6}}},
        // Two overlapping squares in one figure: the overlap is a hole only in ALTERNATE.
        {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {6, 2}, {6, 6}, {0, 6}}, WINDING, {{0, 0, 4, 2}, {0, 2, 6, 6}}},
        {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {6, 2}, {6, 6}, {0, 6}},
         ALTERNATE,
         {{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {0, 4, 6, 6}}},
    };
    for (const auto& c : cases) {
        gdi::Region r;
        int n = static_cast<int>(c.pts.size());
        ASSERT_TRUE(PolygonRegion(c.pts.data(), &n, 1, c.mode, &r));
        gdi::Region want = gdi::RegionFromRects(c.rects.data(), c.rects.size());
        EXPECT_TRUE(gdi::RegionsEqual(r, want)) << c.pts.size() << " points, mode " << c.mode;
    }
}

TEST(RegionShapes, EllipticRegionMatchesRealGdi) {
    // CreateEllipticRgn(0, 0, 6, 6) filled by real GDI.
    gdi::Region r;
    ASSERT_TRUE(EllipseRegion(RECT{0, 0, 6, 6}, &r));
    rastertest::TestSurface s(7, 7);
    FillRegion(s.target, DrawState{}, r, SolidBrush(0));
    EXPECT_EQ(s.Rows(),
              (std::vector<std::string>{".###...", "#####..", "#####..", "#####..", ".###...", ".......", "......."}));
}

TEST(RegionShapes, HugeShapesCostOnlyTheirBands) {
    const int big = (1 << 27) - 1;
    gdi::Region r;
    POINT square[] = {{-big, -big}, {big, -big}, {big, big}, {-big, big}};
    int n = 4;
    ASSERT_TRUE(PolygonRegion(square, &n, 1, WINDING, &r));
    EXPECT_EQ(r.rects.size(), 1u);
    ASSERT_TRUE(RoundRectRegion(RECT{-big, -big, big, big}, 8, 8, &r));
    EXPECT_TRUE(gdi::RegionContains(r, 0, 0));
    EXPECT_FALSE(gdi::RegionContains(r, -big, -big));
}

TEST(RegionShapes, AbsurdCoordinatesDrawOnlyTheVisiblePart) {
    rastertest::TestSurface s(8, 8);
    DrawState st;
    Pen pen;
    Brush black = SolidBrush(0);
    POINT line[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}};
    Polyline(s.target, st, pen, line, 2, false, nullptr);
    Ellipse(s.target, st, pen, black, RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    Pen wide = pen;
    wide.width = 1 << 20;
    Polyline(s.target, st, wide, line, 2, false, nullptr);
    // The surface is inside the huge ellipse's fill and the wide stroke: all black.
    EXPECT_EQ(s.Rows(), std::vector<std::string>(8, "########"));
}
