// SaveDC/RestoreDC, attributes and clipping state.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

TEST(DcStateTest, DefaultsAreThoseOfANewDc) {
    Canvas canvas(4, 4);
    HDC dc = canvas.dc();
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
}

// These setters return the previous value on success and 0 on refusal, so one table can drive them
// through a shared signature. The bad values sit just outside the valid ranges: SetMapMode takes 1
// to 8 and SetROP2 takes 1 to 16, hence 0, 9 and 17.
TEST(DcStateTest, SettersRefuseValuesOutOfRange) {
    Canvas canvas(4, 4);
    HDC dc = canvas.dc();
    const struct {
        int (*set)(HDC, int);
        int bad;
    } cases[] = {{SetMapMode, 0},      {SetMapMode, 9},        {SetBkMode, 3},       {SetROP2, 0},        {SetROP2, 17},
                 {SetPolyFillMode, 3}, {SetStretchBltMode, 5}, {SetArcDirection, 0}, {SetGraphicsMode, 3}};
    for (const auto& c : cases) EXPECT_EQ(c.set(dc, c.bad), 0) << c.bad;
    // A refused mode must leave the current one in force, not just return 0.
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
}

TEST(DcStateTest, RestoreDcTakesAbsoluteAndRelativeLevels) {
    Canvas canvas(4, 4);
    HDC dc = canvas.dc();
    SetROP2(dc, R2_BLACK);
    // SaveDC returns the new depth of the stack, which is the absolute level RestoreDC accepts
    // later.
    EXPECT_EQ(SaveDC(dc), 1);
    SetROP2(dc, R2_WHITE);
    EXPECT_EQ(SaveDC(dc), 2);
    SetROP2(dc, R2_NOT);
    EXPECT_EQ(SaveDC(dc), 3);
    SetROP2(dc, R2_XORPEN);

    EXPECT_TRUE(RestoreDC(dc, -1));  // level 3
    EXPECT_EQ(GetROP2(dc), R2_NOT);
    EXPECT_FALSE(RestoreDC(dc, 3));  // gone
    EXPECT_FALSE(RestoreDC(dc, 0));
    // Two levels are left here, so going back three falls below the bottom of the stack.
    EXPECT_FALSE(RestoreDC(dc, -3));
    // Restoring a level drops it and those above it: level 1 brings back R2_BLACK and empties the
    // stack, which is why the relative restore at the end fails.
    EXPECT_TRUE(RestoreDC(dc, 1));  // skips level 2
    EXPECT_EQ(GetROP2(dc), R2_BLACK);
    EXPECT_FALSE(RestoreDC(dc, -1));
}

TEST(DcStateTest, RestoreDcBringsBackMappingObjectsAndClip) {
    Canvas canvas(10, 10);
    HDC dc = canvas.dc();
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    SaveDC(dc);
    SetMapMode(dc, MM_LOMETRIC);
    SelectObject(dc, pen);
    // The y axis points up in MM_LOMETRIC, so the bottom must be negative for the box to reach
    // down into the canvas.
    IntersectClipRect(dc, 0, 0, 10, -10);
    RECT box;
    GetClipBox(dc, &box);
    // The box comes back in logical units of 0.1 mm. The full ten pixels would measure about 26
    // units, so a width under 20 shows that the clip took effect.
    EXPECT_LT(box.right - box.left, 20);
    RestoreDC(dc, -1);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    // The restore has already put the stock pen back, so the pen is no longer selected and can be
    // deleted.
    DeleteObject(pen);
}

TEST(DcStateTest, ClipRectanglesCombine) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    EXPECT_EQ(IntersectClipRect(dc, 2, 2, 12, 12), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(dc, 4, 4, 6, 6), COMPLEXREGION);
    EXPECT_TRUE(PtVisible(dc, 3, 3));
    EXPECT_FALSE(PtVisible(dc, 5, 5));
    EXPECT_FALSE(PtVisible(dc, 12, 3));  // right edge excluded
    // The hole moves with the region: the clip now starts at x = 12 with its hole at x 14 to 16, y
    // 4 to 6, so (15, 3) passes just above it.
    EXPECT_EQ(OffsetClipRgn(dc, 10, 0), COMPLEXREGION);
    EXPECT_TRUE(PtVisible(dc, 15, 3));
    EXPECT_FALSE(PtVisible(dc, 3, 3));
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    EXPECT_TRUE(PtVisible(dc, 3, 3));
    // Equal left and right edges enclose no pixels, so the clip becomes empty.
    EXPECT_EQ(IntersectClipRect(dc, 5, 5, 5, 9), NULLREGION);
}

TEST(DcStateTest, MetaRegionBoundsLaterClips) {
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    IntersectClipRect(dc, 0, 0, 10, 10);
    // SetMetaRgn folds the clip into the meta region and resets the clip.
    SetMetaRgn(dc);
    SelectClipRgn(dc, nullptr);  // clears the clip, not the meta region
    EXPECT_FALSE(PtVisible(dc, 15, 5));
    HRGN wide = CreateRectRgn(5, 0, 20, 20);
    // Visible pixels lie in both regions: x 5 to 20 of the clip and 0 to 10 of the meta region
    // leave 5 to 10. SelectClipRgn works on a copy, so the test still owns the handle and deletes
    // it.
    SelectClipRgn(dc, wide);
    EXPECT_TRUE(PtVisible(dc, 7, 5));
    EXPECT_FALSE(PtVisible(dc, 12, 5));
    DeleteObject(wide);
}

TEST(DcStateTest, PaletteIndexColoursResolveThroughTheSelectedPalette) {
    Canvas canvas(4, 4);
    HDC dc = canvas.dc();
    // LOGPALETTE declares room for one entry only, so the second follows it directly in memory,
    // where CreatePalette reads it because the count is 2.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } lp{{0x300, 2, {{10, 20, 30, 0}}}, {{40, 50, 60, 0}}};
    HPALETTE pal = CreatePalette(&lp.head);
    ASSERT_NE(pal, nullptr);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetNearestColor(dc, PALETTEINDEX(1)), RGB(40, 50, 60));
    EXPECT_EQ(GetNearestColor(dc, PALETTEINDEX(7)), RGB(10, 20, 30));  // past the end: entry 0
    EXPECT_EQ(GetNearestColor(dc, RGB(1, 2, 3)), RGB(1, 2, 3));
    // The old palette goes back first, so the new one is out of the DC when it is deleted.
    SelectPalette(dc, old, FALSE);
    DeleteObject(pal);
}

}  // namespace
