// Handle validation: stale, forged and mistyped handles get Windows' failure results.
#include <gtest/gtest.h>

#include <cstdint>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

// Passes deleted, invented and wrongly typed handles to GDI calls and expects each call's own
// failure value: FALSE, 0, a null handle or ERROR. It also covers the handles that outlive
// DeleteObject, namely stock objects and a brush still selected into a DC, and the arguments that
// creation calls refuse. The object and DC counters are compared with a starting value read inside
// the test, never with an absolute number, so whatever exists beforehand does not matter. Each
// Canvas supplies a live DC and gives it up when it goes out of scope.
TEST(HandleTableTest, DeletedHandlesAreRefusedEverywhere) {
    Canvas canvas(4, 4);
    // Read after the canvas exists, so anything the canvas creates is already in the baseline.
    int live = GdiTestLiveObjects();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GdiTestLiveObjects(), live + 1);
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GdiTestLiveObjects(), live);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(SelectObject(canvas.dc(), brush), nullptr);
    // A new object does not come back with the value just freed.
    HBRUSH next = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_NE(next, brush);
    DeleteObject(next);
}

TEST(HandleTableTest, WrongKindsAndForgedValuesFail) {
    Canvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HDC dc = canvas.dc();
    // The last two values differ from a live pen's handle by one step and by one flipped bit, so a
    // near match must fail as surely as null or all ones.
    const uintptr_t forged[] = {0,
                                1,
                                0xFFFF,
                                0x12345678,
                                static_cast<uintptr_t>(-1),
                                reinterpret_cast<uintptr_t>(pen) + 1,
                                reinterpret_cast<uintptr_t>(pen) ^ 0x00200000};
    for (uintptr_t v : forged) {
        HGDIOBJ h = reinterpret_cast<HGDIOBJ>(v);
        EXPECT_FALSE(DeleteObject(h)) << v;
        EXPECT_EQ(GetObjectType(h), 0u) << v;
        EXPECT_EQ(SelectObject(dc, h), nullptr) << v;
        // Valid mapping modes start at 1, so 0 can only mean failure.
        EXPECT_EQ(GetMapMode(reinterpret_cast<HDC>(h)), 0) << v;
        EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(h))) << v;
    }
    // A pen is not a DC, a palette, a region or a metafile.
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(pen)));
    EXPECT_EQ(SelectPalette(dc, reinterpret_cast<HPALETTE>(pen), FALSE), nullptr);
    // RGN_COPY does not use the second source, so the null there is legal and the refusal must
    // come from the pen.
    EXPECT_EQ(CombineRgn(reinterpret_cast<HRGN>(pen), reinterpret_cast<HRGN>(pen), nullptr, RGN_COPY), ERROR);
    EXPECT_FALSE(DeleteMetaFile(reinterpret_cast<HMETAFILE>(pen)));
    EXPECT_FALSE(PlayMetaFile(dc, reinterpret_cast<HMETAFILE>(pen)));
    // The refused deletions above must not have freed the pen.
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    DeleteObject(pen);
}

// Deleting a stock object reports success but has no effect: the handle keeps its type and
// GetStockObject still returns the same one.
TEST(HandleTableTest, StockObjectsSurviveDeletion) {
    for (int i : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_PALETTE}) {
        HGDIOBJ stock = GetStockObject(i);
        ASSERT_NE(stock, nullptr) << i;
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_NE(GetObjectType(stock), 0u) << i;
        EXPECT_EQ(GetStockObject(i), stock);
    }
    // 9 is a gap in the stock numbering between NULL_PEN (8) and OEM_FIXED_FONT (10); 20 is one
    // past DC_PEN.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(20), nullptr);
}

TEST(HandleTableTest, AnObjectDeletedWhileSelectedKeepsDrawing) {
    Canvas canvas(4, 4);
    HDC dc = canvas.dc();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The brush is never selected out again, so the fill below depends on the DC keeping it usable
    // after its deletion.
    SelectObject(dc, red);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 4, PATCOPY));
    EXPECT_EQ(canvas.At(1, 1), 0xFF0000u);
}

TEST(HandleTableTest, DcCountersFollowCreationAndDeletion) {
    int dcs = GdiTestLiveDCs();
    {
        // The inner scope runs both destructors before the counter is read again.
        Canvas a(2, 2), b(2, 2);
        EXPECT_EQ(GdiTestLiveDCs(), dcs + 2);
    }
    EXPECT_EQ(GdiTestLiveDCs(), dcs);
    uint8_t pixels[12];
    EXPECT_EQ(GdiCreateSurfaceDC(nullptr, 2, 2, 8, TRUE), nullptr);
    EXPECT_EQ(GdiCreateSurfaceDC(pixels, -1, 2, 8, TRUE), nullptr);
    HDC empty = GdiCreateSurfaceDC(nullptr, 0, 2, 0, TRUE);  // no columns: nothing to draw on
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Rectangle(empty, 0, 0, 5, 5), TRUE);
    EXPECT_EQ(GdiTestLiveDCs(), dcs + 1);
    DeleteDC(empty);
    // Four pixels of 3 bytes need 12 bytes a row, and the stride gives 8.
    EXPECT_EQ(GdiCreateSurfaceDC(pixels, 4, 1, 8, TRUE), nullptr);  // stride below 3 * width
    EXPECT_EQ(GdiTestLiveDCs(), dcs);
}

TEST(HandleTableTest, PenAndBrushArgumentsFollowWindows) {
    LOGBRUSH hatch{BS_HATCHED, RGB(1, 1, 1), 9};
    EXPECT_EQ(CreateBrushIndirect(&hatch), nullptr);
    EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
    LOGBRUSH solid{BS_SOLID, 0, 0};
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr), nullptr);  // cosmetic must be 1
    DWORD dashes[2] = {3, 1};
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 2, &solid, 2, dashes), nullptr);  // entries need USERSTYLE
    // The same dash array that was refused with PS_SOLID is accepted here, so the style alone made
    // the difference.
    HPEN user = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 2, &solid, 2, dashes);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(GetObjectType(user), static_cast<DWORD>(OBJ_EXTPEN));
    DeleteObject(user);
}

}  // namespace
