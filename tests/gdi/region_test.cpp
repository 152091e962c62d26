// Region algebra and polygon regions.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

// Checks GDI regions through their handles: combining rectangles, filling polygons by either fill
// mode, and exporting a region to bytes and back. CombineCase is one row of the combining test,
// giving a mode with the expected complexity and bounding box. CombineRgn writes into a region
// that already exists, so the tests first create an empty rectangle to receive the result. Each
// test deletes the handles it made.
struct CombineCase {
    int mode;
    int expected;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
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
        // The point lies in the overlap, so XOR and DIFF must leave it out. This is what tells OR
        // from XOR, whose complexity and box are the same.
        EXPECT_EQ(PtInRegion(out, 7, 7), c.mode == RGN_AND || c.mode == RGN_OR || c.mode == RGN_COPY) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
}

TEST(RegionTest, UnionOfPiecesEqualsTheWhole) {
    HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10), whole = CreateRectRgn(0, 0, 10, 10);
    HRGN joined = CreateRectRgn(0, 0, 0, 0);
    // Right edges are exclusive, so the halves meet at x = 5 without a gap or overlap and must
    // merge into one rectangle.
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
    // The box's right and bottom are exclusive: 10 means that the last column and row inside are
    // 9.
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    DeleteObject(r);
    // A pentagram: ALTERNATE leaves the centre out, WINDING fills it.
    const POINT star[5] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE), winding = CreatePolygonRgn(star, 5, WINDING);
    // The outline winds twice round the centre: an even count is outside for ALTERNATE, a nonzero
    // one inside for WINDING. The top tip, tested below, is wound once.
    EXPECT_FALSE(PtInRegion(alternate, 50, 50));
    EXPECT_TRUE(PtInRegion(winding, 50, 50));
    EXPECT_TRUE(PtInRegion(alternate, 50, 10));
    DeleteObject(alternate);
    DeleteObject(winding);
    // One point encloses no area, and 3 in the next call is neither ALTERNATE nor WINDING; both
    // must give a null handle.
    EXPECT_EQ(CreatePolygonRgn(square, 1, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(square, 4, 3), nullptr);
}

TEST(RegionTest, RegionDataRoundTrips) {
    // The rectangles share rows 2 and 3 only, so the union splits into bands and the data carries
    // several rectangles.
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(6, 2, 9, 8), both = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(both, a, b, RGN_OR);
    // With a null buffer the call returns the byte count needed, header included.
    DWORD size = GetRegionData(both, 0, nullptr);
    std::vector<uint8_t> data(size);
    ASSERT_EQ(GetRegionData(both, size, reinterpret_cast<RGNDATA*>(data.data())), size);
    // One byte too few must return 0, not a partial copy.
    EXPECT_EQ(GetRegionData(both, size - 1, reinterpret_cast<RGNDATA*>(data.data())), 0u);
    HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(EqualRgn(copy, both));
    // A count that the buffer does not hold is refused.
    reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount = 1000;
    // The size passed is unchanged, while 1000 rectangles of 16 bytes would need 16000 bytes after
    // the header.
    EXPECT_EQ(ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data())), nullptr);
    for (HRGN r : {a, b, both, copy}) DeleteObject(r);
}

}  // namespace
