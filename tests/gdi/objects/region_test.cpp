// Region algebra and polygon regions.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_support.h"
#include "test_random.h"

namespace {

// Checks region handles through the GDI calls that create, combine, compare and serialise them.
// Each test builds its own regions, queries them by box, point or equality, and deletes them
// before it ends. CombineRgn writes into a region that already exists, so every result handle
// starts as an empty rectangle region. The combine test runs from a table, while the poly-polygon
// test works out each pixel independently from the edges and compares that with PtInRegion.
struct CombineCase {
    int mode;
    int expected;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
    // Bounding box of the result, not its shape: XOR loses the overlap yet keeps (0,0,15,15), and
    // DIFF leaves an L whose box is still the whole first square.
    RECT box;
};

TEST(RegionTest, CombineModes) {
    // Two overlapping squares: [0,10)x[0,10) and [5,15)x[5,15).
    const CombineCase cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},  {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}}, {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}},
    };
    for (const CombineCase& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.expected) << c.mode;
        RECT box;
        GetRgnBox(out, &box);
        EXPECT_EQ(box.left, c.box.left) << c.mode;
        EXPECT_EQ(box.top, c.box.top) << c.mode;
        EXPECT_EQ(box.right, c.box.right) << c.mode;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.mode;
        // (7,7) lies in both squares, so AND, OR and COPY keep it while XOR and DIFF drop it. The
        // comparison is with a bool, so PtInRegion has to return exactly 1 for a hit.
        EXPECT_EQ(PtInRegion(out, 7, 7), c.mode == RGN_AND || c.mode == RGN_OR || c.mode == RGN_COPY) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
}

TEST(RegionTest, UnionOfPiecesEqualsTheWhole) {
    HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10), whole = CreateRectRgn(0, 0, 10, 10);
    HRGN joined = CreateRectRgn(0, 0, 0, 0);
    // Column 5 is outside the left piece and inside the right one, so the halves meet without gap
    // or overlap. SIMPLEREGION requires them to be merged into one rectangle.
    EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(joined, whole));
    for (HRGN r : {left, right, whole, joined}) DeleteObject(r);
}

TEST(RegionTest, PolygonRegionTakesLeftAndTopEdgesOnly) {
    const POINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    HRGN r = CreatePolygonRgn(square, 4, ALTERNATE);
    ASSERT_NE(r, nullptr);
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    DeleteObject(r);
    // A pentagram: ALTERNATE leaves the centre out, WINDING fills it.
    const POINT star[5] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE), winding = CreatePolygonRgn(star, 5, WINDING);
    // On row 50 two edges cross left of the centre, near x = 23 and x = 34, both running upwards.
    // Two crossings are even, so ALTERNATE leaves the pixel out; their directions add up to -2, so
    // WINDING fills it.
    EXPECT_FALSE(PtInRegion(alternate, 50, 50));
    EXPECT_TRUE(PtInRegion(winding, 50, 50));
    EXPECT_TRUE(PtInRegion(alternate, 50, 10));
    DeleteObject(alternate);
    DeleteObject(winding);
    EXPECT_EQ(CreatePolygonRgn(square, 1, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(square, 4, 3), nullptr);
}

TEST(RegionTest, PolyPolygonRegionsMatchACountOfCrossingsPerPixel) {
    // Each pixel decided on its own: the edges whose [top, bottom) holds its row, each
    // crossing at the first column at or right of the exact x, counted up to the pixel.
    // Polygons far apart in y leave rows with no edge between them.
    mftest::TestRandom rng{31};
    auto uni = [&](int lo, int hi) { return rng.Range(lo, hi); };
    for (int round = 0; round < 200; ++round) {
        std::vector<POINT> pts;
        std::vector<INT> counts;
        const int polys = uni(1, 3);
        for (int p = 0; p < polys; ++p) {
            // The second polygon moves down 40 rows to 37..70 while the others stay within -3..30,
            // which leaves rows 31..36 without an edge.
            const int n = uni(3, 9), dy = (p % 2) * 40;
            for (int i = 0; i < n; ++i) pts.push_back(POINT{uni(-3, 30), uni(-3, 30) + dy});
            counts.push_back(n);
        }
        const int mode = round % 2 ? WINDING : ALTERNATE;
        HRGN r = CreatePolyPolygonRgn(pts.data(), counts.data(), polys, mode);
        ASSERT_NE(r, nullptr);
        for (int y = -4; y < 72; ++y) {
            for (int x = -4; x < 32; ++x) {
                int count = 0;
                size_t base = 0;
                for (int n : counts) {
                    for (int i = 0; i < n; ++i) {
                        POINT a = pts[base + i], b = pts[base + (i + 1) % n];
                        int dir = 1;
                        if (a.y > b.y) {
                            std::swap(a, b);
                            dir = -1;
                        }
                        // The half-open range counts a vertex shared by two stacked edges once,
                        // and a horizontal edge never.
                        if (!(a.y <= y && y < b.y)) continue;
                        // ceil(a.x + (y - a.y) (b.x - a.x) / (b.y - a.y)), denominators positive
                        const long long num = static_cast<long long>(a.x) * (b.y - a.y) +
                                              static_cast<long long>(y - a.y) * (b.x - a.x);
                        const long long den = b.y - a.y;
                        long long cx = num / den;
                        // Division truncates towards zero, so only a positive remainder needs the
                        // step up: 7/2 gives 3 and becomes 4, while -7/2 gives -3, already the
                        // ceiling.
                        if (cx * den < num) ++cx;
                        if (cx <= x) count += mode == WINDING ? dir : 1;
                    }
                    base += static_cast<size_t>(n);
                }
                const bool want = mode == WINDING ? count != 0 : count % 2 != 0;
                ASSERT_EQ(PtInRegion(r, x, y) != FALSE, want) << "round " << round << " at " << x << "," << y;
            }
        }
        DeleteObject(r);
    }
}

TEST(RegionTest, RegionDataRoundTrips) {
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(6, 2, 9, 8), both = CreateRectRgn(0, 0, 0, 0);
    // The rectangles share rows 2 and 3 but not columns, so the data must carry more than one
    // rectangle.
    CombineRgn(both, a, b, RGN_OR);
    DWORD size = GetRegionData(both, 0, nullptr);
    std::vector<uint8_t> data(size);
    ASSERT_EQ(GetRegionData(both, size, reinterpret_cast<RGNDATA*>(data.data())), size);
    // One byte short returns 0 rather than a partial copy.
    EXPECT_EQ(GetRegionData(both, size - 1, reinterpret_cast<RGNDATA*>(data.data())), 0u);
    HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(EqualRgn(copy, both));
    // A count that the buffer does not hold is refused.
    reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount = 1000;
    EXPECT_EQ(ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data())), nullptr);
    for (HRGN r : {a, b, both, copy}) DeleteObject(r);
}

}  // namespace
