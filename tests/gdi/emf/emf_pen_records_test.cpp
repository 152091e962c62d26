// EMR_EXTCREATEPEN pens that GDI changes or refuses, against its renders: a red pen 10
// units wide is selected first, then the pen of the case, then a line is drawn across.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

TEST(EmfPenRecordsTest, RefusedPensLeaveTheSelectedOne) {
    struct Case {
        const char* what;
        uint32_t brushStyle, hatch;
        std::vector<uint32_t> dashes;  // style entries; the pen style is PS_SOLID
        uint32_t color;                // of the line's middle
    } cases[] = {
        {"hatch 6 is solid", BS_HATCHED, 6, {}, 0x0000FF},
        {"hatch 11 is solid", BS_HATCHED, 11, {}, 0x0000FF},
        {"hatch 12 is refused", BS_HATCHED, 12, {}, 0xFF0000},
        {"dashes without PS_USERSTYLE are refused", BS_SOLID, 0, {4, 4, 4, 4}, 0xFF0000},
        {"a plain geometric pen", BS_SOLID, 0, {}, 0x0000FF},
    };
    for (const Case& c : cases) {
        mftest::EmfBuilder b;
        b.header.frame[2] = 3000;
        b.header.frame[3] = 3000;
        b.header.nHandles = 3;
        b.CreatePen(1, PS_SOLID, 10, RGB(255, 0, 0)).SelectObject(1);
        std::vector<uint32_t> pen = {2,
                                     0,
                                     0,
                                     0,
                                     0,
                                     PS_GEOMETRIC | PS_ENDCAP_FLAT,
                                     10,
                                     c.brushStyle,
                                     0x00FF0000,
                                     c.hatch,
                                     static_cast<uint32_t>(c.dashes.size())};
        pen.insert(pen.end(), c.dashes.begin(), c.dashes.end());
        b.Record(95, pen).SelectObject(2).MoveToEx(0, 20).LineTo(100, 20).Eof();
        HENHMETAFILE emf = gditest::MakeEmf(b.Build());
        ASSERT_NE(emf, nullptr);
        Canvas canvas(120, 120);
        RECT rc{0, 0, 120, 120};
        PlayEnhMetaFile(canvas.dc(), emf, &rc);
        DeleteEnhMetaFile(emf);
        EXPECT_EQ(canvas.At(50, 20), c.color) << c.what;
        EXPECT_EQ(canvas.At(50, 16), c.color) << c.what;  // both pens are 10 wide
    }
}

}  // namespace
