// EMF clipping records against real GDI. EMR_EXTSELECTCLIPRGN: the region's rectangles are in the reference
// device's pixels, untouched by the page mapping or the world transform in force, while
// EMR_INTERSECTCLIPRECT is logical. In every case below GDI filled 10..49 both ways.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

// Builds small EMFs in memory that clip and then fill, so that the box of red pixels on the canvas
// shows which clip was in force. The first test varies the mapping around a region or rectangle
// clip; the second moves a clip into the meta region and then resets, narrows or restores it.
// Records play in the order they are added, so mapping or saved state comes before the clip and
// the fill comes last. The 48 bytes of region data below are a 32-byte header and one 16-byte
// rectangle; the coordinates appear twice because the header ends with the bounds.
std::vector<uint32_t> ClipRegionRecord(int l, int t, int r, int b) {
    // cbRgnData, RGN_COPY, then RGNDATAHEADER and one rectangle.
    return {48,
            RGN_COPY,
            32,
            RDH_RECTANGLES,
            1,
            16,
            static_cast<uint32_t>(l),
            static_cast<uint32_t>(t),
            static_cast<uint32_t>(r),
            static_cast<uint32_t>(b),
            static_cast<uint32_t>(l),
            static_cast<uint32_t>(t),
            static_cast<uint32_t>(r),
            static_cast<uint32_t>(b)};
}

TEST(EmfClipRecordsTest, ClipRegionsAreInReferenceDevicePixels) {
    enum class Mapping { None, PageScale, WorldScale };
    struct Case {
        const char* what;
        Mapping mapping;
        bool region;  // EXTSELECTCLIPRGN (10, 10, 50, 50), else INTERSECTCLIPRECT (5, 5, 25, 25)
    } cases[] = {
        {"region, no mapping", Mapping::None, true},
        {"region under a page scale of 2", Mapping::PageScale, true},
        {"region under a world scale of 2", Mapping::WorldScale, true},
        {"logical rectangle under a page scale of 2", Mapping::PageScale, false},
    };
    for (const Case& c : cases) {
        mftest::EmfBuilder b;
        // Frame units are 0.01 mm, so 3000 is 30 mm, which at 4 reference pixels per mm spans the
        // 120-pixel canvas one to one.
        b.header.frame[2] = 3000;
        b.header.frame[3] = 3000;
        b.header.nHandles = 2;
        b.CreateBrushIndirect(1, BS_SOLID, RGB(255, 0, 0), 0).SelectObject(1);
        // Logical units double here: the logical rectangle's 5 and 25 become 10 and 50, while the
        // region's 10 and 50 must not become 20 and 100.
        if (c.mapping == Mapping::PageScale)
            b.SetMapMode(MM_ANISOTROPIC).SetWindowExtEx(100, 100).SetViewportExtEx(200, 200);
        if (c.mapping == Mapping::WorldScale) b.Record(35, {0x40000000, 0, 0, 0x40000000, 0, 0});
        if (c.region) b.Record(75, ClipRegionRecord(10, 10, 50, 50));
        else b.Record(30, {5, 5, 25, 25});
        // The 60-unit fill reaches past pixel 50 with or without the doubling, so the clip alone
        // decides the ink box.
        b.Record(76, {0, 0, 0, 0, 0, 0, 60, 60, static_cast<int32_t>(PATCOPY), 0, 0, 0x3F800000, 0, 0, 0x3F800000,
                      0, 0, 0, 0, 0, 0, 0,  0});
        b.Eof();
        HENHMETAFILE emf = gditest::MakeEmf(b.Build());
        ASSERT_NE(emf, nullptr);
        Canvas canvas(120, 120);
        RECT rc{0, 0, 120, 120};
        PlayEnhMetaFile(canvas.dc(), emf, &rc);
        DeleteEnhMetaFile(emf);
        RECT ink = canvas.InkBox();
        EXPECT_EQ(ink.left, 10) << c.what;
        EXPECT_EQ(ink.top, 10) << c.what;
        EXPECT_EQ(ink.right, 50) << c.what;
        EXPECT_EQ(ink.bottom, 50) << c.what;
    }
}

}  // namespace

namespace {

// SETMETARGN moves the current clip into the meta region and leaves no clip behind; drawing is
// limited by both. A reset therefore still leaves 10..50, and 30..80 cut by 10..50 gives 30..50.
TEST(EmfClipRecordsTest, MetaRegionLimitsLaterClipsUntilRestored) {
    // IntersectClipRect(10, 10, 50, 50), SETMETARGN, then something else, then a PATCOPY
    // of (0, 0)-(100, 100); the ink boxes are GDI's.
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, std::vector<uint32_t>>> after;
        bool saveFirst;
        RECT ink;
    } cases[] = {
        {"clip reset", {{75, {0, RGN_COPY}}}, false, {10, 10, 50, 50}},
        {"clip intersected again", {{30, {30, 30, 80, 80}}}, false, {30, 30, 50, 50}},
        {"restored", {{34, {static_cast<uint32_t>(-1)}}}, true, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        mftest::EmfBuilder b;
        b.header.frame[2] = 3000;
        b.header.frame[3] = 3000;
        b.header.nHandles = 2;
        b.CreateBrushIndirect(1, BS_SOLID, RGB(255, 0, 0), 0).SelectObject(1);
        // The save must precede the clip records: RestoreDC(-1) returns to the state at that save,
        // which has neither clip nor meta region.
        if (c.saveFirst) b.Record(33, {});
        b.Record(30, {10, 10, 50, 50}).Record(28, {});
        for (const auto& [type, words] : c.after) b.Record(type, words);
        // The fill stops at 100, short of the 120-pixel canvas, so the restored case measures the
        // fill's own edge.
        b.Record(76, {0, 0, 0, 0, 0, 0, 100, 100, static_cast<int32_t>(PATCOPY), 0, 0, 0x3F800000, 0, 0, 0x3F800000,
                      0, 0, 0, 0, 0, 0, 0,   0});
        b.Eof();
        HENHMETAFILE emf = gditest::MakeEmf(b.Build());
        ASSERT_NE(emf, nullptr);
        gditest::Canvas canvas(120, 120);
        RECT rc{0, 0, 120, 120};
        PlayEnhMetaFile(canvas.dc(), emf, &rc);
        DeleteEnhMetaFile(emf);
        RECT ink = canvas.InkBox();
        EXPECT_EQ(ink.left, c.ink.left) << c.what;
        EXPECT_EQ(ink.top, c.ink.top) << c.what;
        EXPECT_EQ(ink.right, c.ink.right) << c.what;
        EXPECT_EQ(ink.bottom, c.ink.bottom) << c.what;
    }
}

}  // namespace
