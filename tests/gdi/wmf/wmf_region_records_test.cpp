// WMF region, clip-region and palette-selection records against pixels that real GDI
// drew for the same records on a 100 x 100 picture at one pixel per unit.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

constexpr uint16_t kCreateRegion = 0x06FF;
constexpr uint16_t kFillRegion = 0x0228;
constexpr uint16_t kFrameRegion = 0x0429;
constexpr uint16_t kSelectClipRegion = 0x012C;
constexpr uint16_t kIntersectClipRect = 0x0416;
constexpr uint16_t kPatBlt = 0x061D;
constexpr uint16_t kCreatePalette = 0x00F7;
constexpr uint16_t kSelectPalette = 0x0234;
constexpr uint16_t kRealizePalette = 0x0035;

// A META_CREATEREGION of one rectangle (one scan).
void AddRectRegion(mftest::WmfBuilder& b, int l, int t, int r, int bottom) {
    std::vector<uint16_t> scan = {
        2, static_cast<uint16_t>(t), static_cast<uint16_t>(bottom), static_cast<uint16_t>(l), static_cast<uint16_t>(r),
        2};
    std::vector<uint16_t> words = {0,
                                   6,
                                   1,
                                   0,
                                   static_cast<uint16_t>(22 + 2 * scan.size()),
                                   1,
                                   static_cast<uint16_t>(scan.size()),
                                   static_cast<uint16_t>(l),
                                   static_cast<uint16_t>(t),
                                   static_cast<uint16_t>(r),
                                   static_cast<uint16_t>(bottom)};
    words.insert(words.end(), scan.begin(), scan.end());
    b.Record(kCreateRegion, words);
}

// Red brush in slot 0, the region 20..60 x 20..60 in slot 1.
mftest::WmfBuilder BrushAndRegion() {
    mftest::WmfBuilder b;
    b.mtNoObjects = 4;
    b.CreateBrushIndirect(BS_SOLID, RGB(255, 0, 0), 0);
    AddRectRegion(b, 20, 20, 60, 60);
    return b;
}

void Play(mftest::WmfBuilder& b, Canvas& canvas) {
    HMETAFILE mf = gditest::MakeWmf(b.Eof().Build());
    ASSERT_NE(mf, nullptr);
    PlayMetaFile(canvas.dc(), mf);
    DeleteMetaFile(mf);
}

TEST(WmfRegionRecordsTest, FillRegionTakesTheBrushFirstAndTheRegionSecond) {
    struct Case {
        std::vector<uint16_t> words;
        int red;
    } cases[] = {
        {{0, 1}, 40 * 40},  // brush slot, region slot: GDI fills
        {{1, 0}, 0},        // the other order names a region as the brush: nothing
    };
    for (const Case& c : cases) {
        mftest::WmfBuilder b = BrushAndRegion();
        b.Record(kFillRegion, c.words);
        Canvas canvas(100, 100);
        Play(b, canvas);
        EXPECT_EQ(canvas.Count(0xFF0000), c.red) << c.words[0];
        if (c.red) {
            RECT ink = canvas.InkBox();
            EXPECT_EQ(ink.left, 20);
            EXPECT_EQ(ink.top, 20);
            EXPECT_EQ(ink.right, 60);
            EXPECT_EQ(ink.bottom, 60);
        }
    }
}

TEST(WmfRegionRecordsTest, FrameRegionStoresHeightWidthBrushRegion) {
    // Words (3, 5, brush, region): horizontal strokes 3 rows high, vertical ones 5
    // columns wide, inside the region's edges. The swapped orders draw nothing.
    struct Case {
        std::vector<uint16_t> words;
        int red;
    } cases[] = {
        {{3, 5, 0, 1}, 40 * 40 - 30 * 34},
        {{5, 3, 0, 1}, 40 * 40 - 34 * 30},
        {{0, 1, 3, 5}, 0},
        {{3, 5, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        mftest::WmfBuilder b = BrushAndRegion();
        b.Record(kFrameRegion, c.words);
        Canvas canvas(100, 100);
        Play(b, canvas);
        EXPECT_EQ(canvas.Count(0xFF0000), c.red) << c.words[0] << "," << c.words[2];
    }
    mftest::WmfBuilder b = BrushAndRegion();
    b.Record(kFrameRegion, {3, 5, 0, 1});
    Canvas canvas(100, 100);
    Play(b, canvas);
    EXPECT_EQ(canvas.At(24, 40), 0xFF0000u);  // last column of the left stroke
    EXPECT_EQ(canvas.At(25, 40), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(40, 22), 0xFF0000u);  // last row of the top stroke
    EXPECT_EQ(canvas.At(40, 23), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(55, 40), 0xFF0000u);  // first column of the right stroke
}

TEST(WmfRegionRecordsTest, SelectClipRegionWithoutARegionResetsTheClip) {
    // Clip to 10..50, then select a slot: a region clips to it, a brush or an empty
    // slot resets clipping, and the PATCOPY of the whole picture shows which.
    struct Case {
        const char* what;
        uint16_t slot;
        int red;
    } cases[] = {
        {"region", 1, 40 * 40},
        {"brush", 0, 100 * 100},
        {"empty slot", 3, 100 * 100},
        {"slot past the table", 200, 100 * 100},
    };
    for (const Case& c : cases) {
        mftest::WmfBuilder b = BrushAndRegion();
        b.Record(kIntersectClipRect, {50, 50, 10, 10}).Record(kSelectClipRegion, {c.slot}).SelectObject(0);
        b.Record(kPatBlt, {0x0021, 0x00F0, 100, 100, 0, 0});
        Canvas canvas(100, 100);
        Play(b, canvas);
        EXPECT_EQ(canvas.Count(0xFF0000), c.red) << c.what;
    }
}

TEST(WmfRegionRecordsTest, SelectPaletteReadsItsSlotFromTheSecondWord) {
    // A palette of four grey-blue entries in slot 0, a PALETTEINDEX(2) brush filling the
    // picture. GDI selects the palette only when the record's second word names it; the
    // usual one-word record leaves the default palette, whose entry 2 is dark green.
    struct Case {
        const char* what;
        std::vector<uint16_t> words;
        uint32_t color;
    } cases[] = {
        {"one word", {0}, 0x008000},
        {"two words naming slot 0", {0, 0}, 0x708090},
        {"two words, flag set", {1, 0}, 0x708090},
        {"two words naming an empty slot", {0, 5}, 0x008000},
    };
    for (const Case& c : cases) {
        mftest::WmfBuilder b;
        b.mtNoObjects = 4;
        mftest::Bytes pal;
        mftest::PutU16(pal, 0x0300);
        mftest::PutU16(pal, 4);
        const uint8_t entries[4][4] = {
            {0x10, 0x20, 0x30, 0}, {0x40, 0x50, 0x60, 0}, {0x70, 0x80, 0x90, 0}, {0xA0, 0xB0, 0xC0, 0}};
        for (const auto& e : entries)
            for (uint8_t v : e) mftest::PutU8(pal, v);
        b.RecordBytes(kCreatePalette, pal).Record(kSelectPalette, c.words).Record(kRealizePalette, {});
        b.CreateBrushIndirect(BS_SOLID, PALETTEINDEX(2), 0).SelectObject(1);
        b.Record(kPatBlt, {0x0021, 0x00F0, 10, 10, 0, 0});
        Canvas canvas(10, 10);
        Play(b, canvas);
        EXPECT_EQ(canvas.At(5, 5), c.color) << c.what;
    }
}

TEST(WmfRegionRecordsTest, HostileRegionRecordsAreRefusedQuietly) {
    // Short records, slots past the table and a palette record at the very end of the
    // bytes: nothing is drawn, nothing leaks.
    int live = GdiTestLiveObjects();
    std::vector<std::pair<uint16_t, std::vector<uint16_t>>> records = {
        {kFillRegion, {0}},        {kFillRegion, {0xFFFF, 0xFFFF}},
        {kFrameRegion, {1, 1, 0}}, {kFrameRegion, {0x7FFF, 0x7FFF, 0, 1}},
        {kSelectPalette, {}},      {kSelectClipRegion, {}},
    };
    for (const auto& [function, words] : records) {
        mftest::WmfBuilder b = BrushAndRegion();
        b.Record(function, words);
        Canvas canvas(100, 100);
        Play(b, canvas);
        RECT ink = canvas.InkBox();
        EXPECT_TRUE(ink.left >= 20 || ink.right == 0) << std::hex << function;
    }
    // The one-word palette selection as the last bytes of the metafile: no word follows.
    mftest::WmfBuilder b;
    b.Record(kSelectPalette, {0});
    HMETAFILE mf = gditest::MakeWmf(b.Build());
    ASSERT_NE(mf, nullptr);
    Canvas canvas(4, 4);
    PlayMetaFile(canvas.dc(), mf);
    DeleteMetaFile(mf);
    EXPECT_EQ(GdiTestLiveObjects(), live);
}

}  // namespace
