// RestoreDC and objects deleted while a saved state still names them: real GDI cannot
// select a deleted handle again and keeps what the DC holds (measured with WMF and EMF
// records; the calls below are what those records play).
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

enum class Step { SelectA, SelectB, DeleteA, Save, Restore };

TEST(RestoreSelectionTest, ADeletedSavedBrushLeavesTheCurrentOne) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        uint32_t color;  // of the PATCOPY after the steps
    } cases[] = {
        {"saved brush deleted after the switch",
         {Step::SelectA, Step::Save, Step::SelectB, Step::DeleteA, Step::Restore},
         0x0000FF},
        {"saved brush still alive", {Step::SelectA, Step::Save, Step::SelectB, Step::Restore}, 0xFF0000},
        {"deleted while selected, then saved",
         {Step::SelectA, Step::DeleteA, Step::Save, Step::SelectB, Step::Restore},
         0x0000FF},
        {"deleted while selected and saved",
         {Step::SelectA, Step::Save, Step::DeleteA, Step::SelectB, Step::Restore},
         0x0000FF},
        // A selected brush that is deleted keeps painting.
        {"deleted while selected", {Step::SelectA, Step::DeleteA}, 0xFF0000},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        HBRUSH a = CreateSolidBrush(RGB(255, 0, 0)), b = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ original = GetCurrentObject(canvas.dc(), OBJ_BRUSH);
        for (Step s : c.steps) {
            switch (s) {
                case Step::SelectA: SelectObject(canvas.dc(), a); break;
                case Step::SelectB: SelectObject(canvas.dc(), b); break;
                case Step::DeleteA: DeleteObject(a); break;
                case Step::Save: SaveDC(canvas.dc()); break;
                case Step::Restore: RestoreDC(canvas.dc(), -1); break;
            }
        }
        PatBlt(canvas.dc(), 0, 0, 8, 8, PATCOPY);
        EXPECT_EQ(canvas.At(4, 4), c.color) << c.what;
        SelectObject(canvas.dc(), original);
        DeleteObject(a);
        DeleteObject(b);
    }
}

TEST(RestoreSelectionTest, PensFollowTheSameRuleInAMetafile) {
    // Red pen selected and saved; a blue pen replaces it and the red one is deleted;
    // after META_RESTOREDC the line is blue, as GDI drew it.
    mftest::WmfBuilder b;
    b.mtNoObjects = 2;
    b.CreatePenIndirect(PS_SOLID, 3, RGB(255, 0, 0)).SelectObject(0).Record(0x001E, {});
    b.CreatePenIndirect(PS_SOLID, 3, RGB(0, 0, 255)).SelectObject(1).DeleteObject(0).Record(0x0127, {-1});
    b.MoveTo(0, 5).LineTo(10, 5).Eof();
    HMETAFILE mf = gditest::MakeWmf(b.Build());
    ASSERT_NE(mf, nullptr);
    Canvas canvas(10, 10);
    int live = GdiTestLiveObjects();
    PlayMetaFile(canvas.dc(), mf);
    EXPECT_EQ(canvas.At(5, 5), 0x0000FFu);
    EXPECT_EQ(canvas.Count(0xFF0000), 0);
    EXPECT_EQ(GdiTestLiveObjects(), live);
    DeleteMetaFile(mf);
}

}  // namespace
