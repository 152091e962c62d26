// Playback through to pixels, on fixtures whose expected pixels were checked against
// real GDI renders of the same records.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

TEST(PlaybackPixelsTest, WmfPatBltFollowsTheAnisotropicMapping) {
    // 100 x 100 logical units onto a 50 x 50 canvas: every unit is half a pixel.
    mftest::WmfBuilder b;
    b.mtNoObjects = 1;
    b.SetMapMode(MM_ANISOTROPIC).SetWindowExt(100, 100).SetViewportExt(50, 50);
    b.CreateBrushIndirect(BS_SOLID, RGB(255, 0, 0), 0).SelectObject(0);
    b.Record(0x061D, {0x0021, 0x00F0, 40, 40, 20, 20}).Eof();  // PATCOPY of (20,20) 40 x 40
    HMETAFILE mf = gditest::MakeWmf(b.Build());
    ASSERT_NE(mf, nullptr);
    Canvas canvas(50, 50);
    EXPECT_TRUE(PlayMetaFile(canvas.dc(), mf));
    RECT ink = canvas.InkBox();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 30);
    EXPECT_EQ(canvas.At(10, 10), 0xFF0000u);
    EXPECT_EQ(canvas.Count(0xFF0000), 400);
    DeleteMetaFile(mf);
}

TEST(PlaybackPixelsTest, WmfObjectsTakeTheLowestFreeSlot) {
    // Slot 0 green, slot 1 blue; deleting slot 0 lets the red brush take it.
    mftest::WmfBuilder b;
    b.mtNoObjects = 2;
    b.CreateBrushIndirect(BS_SOLID, RGB(0, 255, 0), 0).CreateBrushIndirect(BS_SOLID, RGB(0, 0, 255), 0);
    b.DeleteObject(0).CreateBrushIndirect(BS_SOLID, RGB(255, 0, 0), 0).SelectObject(0);
    b.Record(0x061D, {0x0021, 0x00F0, 4, 4, 0, 0}).SelectObject(1).Record(0x061D, {0x0021, 0x00F0, 4, 4, 0, 4}).Eof();
    HMETAFILE mf = gditest::MakeWmf(b.Build());
    ASSERT_NE(mf, nullptr);
    Canvas canvas(8, 4);
    int live = GdiTestLiveObjects();
    PlayMetaFile(canvas.dc(), mf);
    EXPECT_EQ(canvas.At(1, 1), 0xFF0000u);
    EXPECT_EQ(canvas.At(5, 1), 0x0000FFu);
    EXPECT_EQ(GdiTestLiveObjects(), live);
    DeleteMetaFile(mf);
}

TEST(PlaybackPixelsTest, EmfFrameIsMappedOntoTheRectangle) {
    // Frame 25 x 25 mm on a 4 pixel/mm reference device: 100 x 100 reference pixels,
    // played into 50 x 50.
    mftest::EmfBuilder b;
    b.header.frame[0] = 0;
    b.header.frame[1] = 0;
    b.header.frame[2] = 2500;
    b.header.frame[3] = 2500;
    b.header.nHandles = 2;
    b.CreateBrushIndirect(1, BS_SOLID, RGB(0, 0, 255), 0).SelectObject(1);
    b.Record(76, {0, 0, 0, 0, 20, 20, 40, 40, static_cast<int32_t>(PATCOPY), 0, 0, 0x3F800000, 0, 0, 0x3F800000,
                  0, 0, 0, 0, 0,  0,  0,  0});
    b.Eof();
    HENHMETAFILE emf = gditest::MakeEmf(b.Build());
    ASSERT_NE(emf, nullptr);
    Canvas canvas(50, 50);
    RECT rc{0, 0, 50, 50};
    EXPECT_TRUE(PlayEnhMetaFile(canvas.dc(), emf, &rc));
    RECT ink = canvas.InkBox();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 30);
    DeleteEnhMetaFile(emf);
}

TEST(PlaybackPixelsTest, StretchDibDrawsItsColoursBottomUp) {
    // A 2 x 2 8-bit DIB, bottom row first: red, green / blue, white.
    mftest::DibSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitCount = 8;
    spec.colors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    spec.bits = {0, 1, 0, 0, 2, 3, 0, 0};
    mftest::WmfBuilder b;
    b.StretchDib(0, 0, 4, 4, 0, 0, 2, 2, mftest::BuildDib(spec)).Eof();
    HMETAFILE mf = gditest::MakeWmf(b.Build());
    ASSERT_NE(mf, nullptr);
    Canvas canvas(4, 4, 0x000000);
    PlayMetaFile(canvas.dc(), mf);
    EXPECT_EQ(canvas.At(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.At(3, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(0, 3), 0xFF0000u);
    EXPECT_EQ(canvas.At(3, 3), 0x00FF00u);
    DeleteMetaFile(mf);
}

TEST(PlaybackPixelsTest, EmfBoxesIncludeTheirEdgesAndRoundInSinglePrecision) {
    // 100 reference pixels onto 95: Rectangle(10, 10, 30, 30) lands on 9.5 .. 28.5. Real
    // GDI draws pixels 9 to 28 inclusive: the scale is a float just below 0.95, and
    // playback boxes include their right and bottom edges.
    mftest::EmfBuilder b;
    b.header.frame[2] = 2500;
    b.header.frame[3] = 2500;
    b.header.nHandles = 2;
    b.CreateBrushIndirect(1, BS_SOLID, RGB(0, 0, 255), 0).SelectObject(1).Rectangle(10, 10, 30, 30).Eof();
    HENHMETAFILE emf = gditest::MakeEmf(b.Build());
    ASSERT_NE(emf, nullptr);
    Canvas canvas(95, 95);
    RECT rc{0, 0, 95, 95};
    PlayEnhMetaFile(canvas.dc(), emf, &rc);
    RECT ink = canvas.InkBox();
    EXPECT_EQ(ink.left, 9);
    EXPECT_EQ(ink.top, 9);
    EXPECT_EQ(ink.right, 29);
    EXPECT_EQ(ink.bottom, 29);
    EXPECT_EQ(canvas.Count(0x000000), 76);  // the 20 x 20 outline
    EXPECT_EQ(canvas.Count(0x0000FF), 324);
    DeleteEnhMetaFile(emf);
}

}  // namespace
