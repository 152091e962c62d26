// Fixed map modes in playback: what real GDI drew for the same records. A millimetre is
// sized by the display GDI plays into, in WMF and EMF alike; an EMF's reference device
// only maps the picture frame onto the output.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

TEST(FixedModePlaybackTest, WmfMillimetresFollowTheDisplay) {
    // MM_LOMETRIC, a red Rectangle(0, 0, 5000, -5000) with a null pen: GDI filled
    // columns 0..1887 and rows 0..1890.
    mftest::WmfBuilder b;
    b.mtNoObjects = 2;
    b.SetMapMode(MM_LOMETRIC).CreateBrushIndirect(BS_SOLID, RGB(255, 0, 0), 0).SelectObject(0);
    b.CreatePenIndirect(PS_NULL, 0, 0).SelectObject(1).Rectangle(0, 0, 5000, -5000).Eof();
    HMETAFILE mf = gditest::MakeWmf(b.Build());
    ASSERT_NE(mf, nullptr);
    Canvas canvas(2000, 2000);
    PlayMetaFile(canvas.dc(), mf);
    DeleteMetaFile(mf);
    RECT ink = canvas.InkBox();
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);
    EXPECT_EQ(ink.right, 1888);
    EXPECT_EQ(ink.bottom, 1891);
}

TEST(FixedModePlaybackTest, EmfMillimetresIgnoreTheReferenceDevice) {
    // A 300-dpi reference device (2400 x 1800 pixels on 203 x 152 mm) whose 750-pixel
    // frame lands on 240 output pixels. GDI sized one inch of MM_HIENGLISH as 96 of those
    // reference pixels (31 on the output), and 20 mm of MM_LOMETRIC as 24 output pixels;
    // MM_TEXT units stay reference pixels (300 of them gave 96).
    struct Case {
        int mode;
        int right, bottom;  // the Rectangle(0, 0, right, bottom)
        int inkRight, inkBottom;
    } cases[] = {
        {MM_HIENGLISH, 1000, -1000, 31, 31},
        {MM_LOMETRIC, 200, -200, 24, 24},
        {MM_TEXT, 300, 300, 96, 96},
    };
    for (const Case& c : cases) {
        mftest::EmfBuilder b;
        b.header.device[0] = 2400;
        b.header.device[1] = 1800;
        b.header.millimeters[0] = 203;
        b.header.millimeters[1] = 152;
        b.header.frame[2] = 6350;  // 63.5 mm: 240 pixels at 96 dpi
        b.header.frame[3] = 6350;
        b.header.nHandles = 2;
        b.CreateBrushIndirect(1, BS_SOLID, RGB(0, 0, 255), 0).SelectObject(1).SelectObject(0x80000008);
        b.SetMapMode(c.mode).Rectangle(0, 0, c.right, c.bottom).Eof();
        HENHMETAFILE emf = gditest::MakeEmf(b.Build());
        ASSERT_NE(emf, nullptr);
        Canvas canvas(240, 240);
        RECT rc{0, 0, 240, 240};
        PlayEnhMetaFile(canvas.dc(), emf, &rc);
        DeleteEnhMetaFile(emf);
        RECT ink = canvas.InkBox();
        EXPECT_EQ(ink.right, c.inkRight) << "mode " << c.mode;
        EXPECT_EQ(ink.bottom, c.inkBottom) << "mode " << c.mode;
    }
}

}  // namespace
