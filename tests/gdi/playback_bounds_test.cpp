// Hostile records: playback never reads outside the metafile, and malformed records
// are counted as such. Run under the sanitizers, these are the crash tests.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_diagnostics.h"
#include "gdi_test_support.h"

// The case tables here are laid out by hand, one case to a line or two.
// clang-format off

namespace {

using gditest::Canvas;
using mftest::Bytes;

// Plays WMF and EMF streams with bad counts, sizes, indices and offsets, and checks how the
// players report them. Builders produce the bytes, MakeWmf or MakeEmf turns them into a handle,
// and the handle is played onto a small canvas. CountOf then picks one record type out of the last
// playback's tallies, so it has to be called before anything else is played; a type that did not
// occur reads as zeros. Several tests also compare the live object count around playback to catch
// leaked pens, brushes or other objects.
GdiRecordCount CountOf(uint32_t type) {
    GdiRecordCount counts[64];
    size_t n = GdiLastPlaybackCounts(counts, 64, nullptr);
    // The returned n is the number of types found, which may exceed the array's length, so the
    // loop is bounded by both.
    for (size_t i = 0; i < n && i < 64; ++i)
        if (counts[i].recordType == type) return counts[i];
    return GdiRecordCount{type, 0, 0, 0};
}

struct WmfCase {
    const char* what;
    std::function<void(mftest::WmfBuilder&)> build;
    uint16_t function;  // the record whose outcome is checked
    // True expects one malformed and no handled record of this function, false the reverse, so a
    // case must emit that function exactly once.
    bool malformed;
};

// Each record has a valid size of its own; the fault is in its parameters. The polypolygon, for
// instance, announces counts of 3 and 60000 but stores only three points.
TEST(PlaybackBoundsTest, WmfRecordsThatDoNotFit) {
    const WmfCase cases[] = {
        {"polygon count past the record", [](mftest::WmfBuilder& b) { b.Record(0x0324, {30000, 1, 2}); }, 0x0324, true},
        {"negative polyline count", [](mftest::WmfBuilder& b) { b.Record(0x0325, {-5, 1, 2, 3, 4}); }, 0x0325, true},
        {"polypolygon counts past the points",
         [](mftest::WmfBuilder& b) { b.Record(0x0538, {2, 3, 60000, 0, 0, 1, 1, 2, 2}); }, 0x0538, true},
        {"rectangle without parameters", [](mftest::WmfBuilder& b) { b.Record(0x041B, {1}); }, 0x041B, true},
        {"select of an empty slot", [](mftest::WmfBuilder& b) { b.SelectObject(0); }, 0x012D, true},
        {"select past the table", [](mftest::WmfBuilder& b) { b.SelectObject(500); }, 0x012D, true},
        {"delete past the table", [](mftest::WmfBuilder& b) { b.DeleteObject(65535); }, 0x01F0, true},
        {"stretchdib whose DIB is cut", [](mftest::WmfBuilder& b) {
             mftest::DibSpec spec;
             spec.width = 64;
             spec.height = 64;
             Bytes dib = mftest::BuildDib(spec);
             // The header still describes 64 x 64 pixels, but the data now ends after 100 bytes.
             dib.resize(100);
             b.StretchDib(0, 0, 8, 8, 0, 0, 64, 64, dib);
         }, 0x0F43, true},
        {"DIB of absurd size", [](mftest::WmfBuilder& b) {
             mftest::DibSpec spec;
             spec.width = 1;
             spec.height = 1;
             Bytes dib = mftest::BuildDib(spec);
             // Offsets 4 and 8 hold the width and height of the DIB header. With both at the
             // largest signed 32-bit value, a byte size worked out in 32 bits would overflow.
             mftest::SetU32(dib, 4, 0x7FFFFFFF);
             mftest::SetU32(dib, 8, 0x7FFFFFFF);
             b.StretchDib(0, 0, 8, 8, 0, 0, 1, 1, dib);
         }, 0x0F43, true},
        {"text longer than its record", [](mftest::WmfBuilder& b) { b.Record(0x0521, {200, 0x4141, 0, 0}); }, 0x0521, true},
        {"region with scans past the end",
         [](mftest::WmfBuilder& b) { b.Record(0x06FF, {0, 6, 0, 0, 0, 500, 0, 0, 0, 10, 10, 2, 0, 10}); }, 0x06FF, true},
        {"well-formed line", [](mftest::WmfBuilder& b) { b.LineTo(3, 3); }, 0x0213, false},
    };
    for (const WmfCase& c : cases) {
        mftest::WmfBuilder b;
        // Two slots, both empty at the start: selecting 0 meets an empty slot, while 500 and 65535
        // lie past the table.
        b.mtNoObjects = 2;
        c.build(b);
        b.Eof();
        HMETAFILE mf = gditest::MakeWmf(b.Build());
        ASSERT_NE(mf, nullptr) << c.what;
        Canvas canvas(8, 8);
        // Taken after the metafile and canvas exist, so that a difference later can only come from
        // playback.
        int live = GdiTestLiveObjects();
        PlayMetaFile(canvas.dc(), mf);
        GdiRecordCount count = CountOf(c.function);
        EXPECT_EQ(count.malformed, c.malformed ? 1u : 0u) << c.what;
        EXPECT_EQ(count.handled, c.malformed ? 0u : 1u) << c.what;
        EXPECT_EQ(GdiTestLiveObjects(), live) << c.what;
        DeleteMetaFile(mf);
    }
}

// The counts come sorted by type, and types that share their low byte are counted apart,
// each with its own outcomes, whichever of them came first.
TEST(PlaybackBoundsTest, CountsKeepTypesThatShareALowByteApart) {
    mftest::WmfBuilder b;
    // LineTo, 0x0113 and 0x0313 share the low byte 0x13 and so reach the same handler. One
    // parameter is too few for a line and counts as malformed; three are enough, and the extra one
    // does no harm. The first type played is not the lowest, so the order of the result shows the
    // sorting.
    b.LineTo(1, 1).Record(0x0113, {7}).LineTo(2, 2).Record(0x0313, {7, 7, 7}).Record(0x0324, {30000, 1, 2}).Eof();
    HMETAFILE mf = gditest::MakeWmf(b.Build());
    ASSERT_NE(mf, nullptr);
    Canvas canvas(8, 8);
    PlayMetaFile(canvas.dc(), mf);
    DeleteMetaFile(mf);
    GdiRecordCount counts[8];
    const size_t n = GdiLastPlaybackCounts(counts, 8, nullptr);
    ASSERT_EQ(n, 4u);
    // Fields are type, handled, skipped, malformed. The end record has no entry, which is why four
    // types are expected.
    const GdiRecordCount expected[] = {{0x0113, 0, 0, 1}, {0x0213, 2, 0, 0}, {0x0313, 1, 0, 0}, {0x0324, 0, 0, 1}};
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(counts[i].recordType, expected[i].recordType);
        EXPECT_EQ(counts[i].handled, expected[i].handled);
        EXPECT_EQ(counts[i].skipped, expected[i].skipped);
        EXPECT_EQ(counts[i].malformed, expected[i].malformed);
    }
    EXPECT_EQ(GdiLastPlaybackCounts(counts, 2, nullptr), 4u);  // a short array still learns how many
}

// WMF sizes count 16-bit words and the record head takes three, so 2 cannot hold even the head.
TEST(PlaybackBoundsTest, WmfRecordSizesThatEndPlayback) {
    const struct {
        const char* what;
        uint32_t rdSize;
    } cases[] = {{"zero", 0}, {"below the head", 2}, {"past the data", 4000}, {"huge", 0xFFFFFFFF}};
    for (const auto& c : cases) {
        mftest::WmfBuilder b;
        // The record after the bad one is a LineTo as well, so a player that carried on would show
        // up as a handled 0x0213.
        b.RecordWithSize(c.rdSize, 0x0213, {1, 1}).LineTo(5, 5).Eof();
        HMETAFILE mf = gditest::MakeWmf(b.Build());
        ASSERT_NE(mf, nullptr) << c.what;
        Canvas canvas(8, 8);
        EXPECT_FALSE(PlayMetaFile(canvas.dc(), mf)) << c.what;
        EXPECT_EQ(CountOf(0x0213).handled, 0u) << c.what;  // nothing after it played
        DeleteMetaFile(mf);
    }
}

TEST(PlaybackBoundsTest, WmfCutAtEveryByteNeverReadsOutside) {
    mftest::WmfBuilder b;
    b.mtNoObjects = 3;
    b.CreatePenIndirect(0, 1, 0xFF).SelectObject(0).CreateBrushIndirect(0, 0xFF00, 0).SelectObject(1);
    // The text record holds three characters in two words, low byte first, so 'c' sits alone in
    // the last word and cuts can fall inside the string.
    b.Polygon({{0, 0}, {7, 0}, {7, 7}}).Ellipse(0, 0, 8, 8).Record(0x0A32, {2, 2, 3, 0, 'a' | ('b' << 8), 'c'});
    mftest::DibSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitCount = 8;
    spec.colors = {0xFF0000, 0x00FF00};
    b.StretchDib(0, 0, 4, 4, 0, 0, 2, 2, mftest::BuildDib(spec)).Eof();
    Bytes whole = b.Build();
    // The WMF header is 18 bytes, so even the shortest cut has a whole header and must still give
    // a handle.
    for (size_t n = 18; n <= whole.size(); ++n) {
        Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
        HMETAFILE mf = gditest::MakeWmf(cut);
        ASSERT_NE(mf, nullptr);
        Canvas canvas(8, 8);
        int live = GdiTestLiveObjects();
        // The result is not checked because it depends on the cut: bytes that end exactly at a
        // record count as complete, others do not. What must hold for every cut is that objects
        // created before it are released.
        PlayMetaFile(canvas.dc(), mf);
        EXPECT_EQ(GdiTestLiveObjects(), live);
        DeleteMetaFile(mf);
    }
}

struct EmfCase {
    const char* what;
    std::function<void(mftest::EmfBuilder&)> build;
    // The full 32-bit record type, since EMF handlers are found by exact type and not by a low
    // byte.
    uint32_t type;
    bool malformed;
};

// Among the cases, the polyline count of -1 reads as 0xFFFFFFFF when unsigned, and multiplied by 8
// bytes a point it wraps in 32 bits. The polypolygon's three points do fit, but its stated total
// of 5 disagrees with its one count of 3.
TEST(PlaybackBoundsTest, EmfRecordsThatDoNotFit) {
    const EmfCase cases[] = {
        {"polygon16 count past the record",
         [](mftest::EmfBuilder& b) { b.Record(86, {0, 0, 10, 10, 100000, 0x00010001}); }, 86, true},
        {"polyline count overflowing", [](mftest::EmfBuilder& b) { b.Record(4, {0, 0, 10, 10, -1, 1, 1}); }, 4, true},
        {"polypolygon totals disagree",
         [](mftest::EmfBuilder& b) { b.Record(8, {0, 0, 10, 10, 1, 5, 3, 0, 0, 1, 1, 2, 2}); }, 8, true},
        {"select of an unused index", [](mftest::EmfBuilder& b) { b.SelectObject(7); }, 37, true},
        {"select past the table", [](mftest::EmfBuilder& b) { b.SelectObject(0x7FFFFFFF); }, 37, true},
        {"delete of index 0", [](mftest::EmfBuilder& b) { b.DeleteObject(0); }, 40, true},
        {"rectangle too short", [](mftest::EmfBuilder& b) { b.Record(43, {1, 2}); }, 43, true},
        {"stretchdibits offsets outside", [](mftest::EmfBuilder& b) {
             // The record is 80 bytes long: an 8-byte head and 18 values. The header at offset
             // 1000 and the bits at 2000 both lie beyond it.
             b.Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1000, 40, 2000, 4, 0, 0xCC0020, 4, 4});
         }, 81, true},
        {"text string outside", [](mftest::EmfBuilder& b) {
             // Asks for 50 characters at offset 9999 of a 76-byte record.
             b.Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 50, 9999, 0, 0, 0, 0, 0, 0});
         }, 84, true},
        {"clip region counts past the data", [](mftest::EmfBuilder& b) {
             // The region header claims 100 rectangles and a matching 1600 bytes, so it agrees
             // with itself; only the 48 bytes of region data, room for one rectangle, show it to
             // be wrong.
             b.Record(75, {48, 5, 32, 1, 100, 1600, 0, 0, 5, 5, 0, 0, 5, 5});
         }, 75, true},
        {"well-formed line", [](mftest::EmfBuilder& b) { b.LineTo(3, 3); }, 54, false},
    };
    for (const EmfCase& c : cases) {
        mftest::EmfBuilder b;
        b.header.nHandles = 4;
        c.build(b);
        b.Eof();
        HENHMETAFILE emf = gditest::MakeEmf(b.Build());
        ASSERT_NE(emf, nullptr) << c.what;
        Canvas canvas(8, 8);
        RECT rc{0, 0, 8, 8};
        int live = GdiTestLiveObjects();
        PlayEnhMetaFile(canvas.dc(), emf, &rc);
        GdiRecordCount count = CountOf(c.type);
        EXPECT_EQ(count.malformed, c.malformed ? 1u : 0u) << c.what;
        EXPECT_EQ(count.handled, c.malformed ? 0u : 1u) << c.what;
        EXPECT_EQ(GdiTestLiveObjects(), live) << c.what;
        DeleteEnhMetaFile(emf);
    }
}

TEST(PlaybackBoundsTest, EmfRecordSizesThatEndPlayback) {
    // EMF sizes are in bytes and the head takes 8: 0 and 4 are below it, 10 is not a multiple of
    // 4, 4000 runs past the data, and the last would wrap a 32-bit end offset.
    const uint32_t sizes[] = {0, 4, 10, 4000, 0xFFFFFFF0};
    for (uint32_t size : sizes) {
        mftest::EmfBuilder b;
        b.RecordWithSize(size, 54, Bytes(8, 0)).LineTo(1, 1).Eof();
        HENHMETAFILE emf = gditest::MakeEmf(b.Build());
        ASSERT_NE(emf, nullptr) << size;
        Canvas canvas(8, 8);
        RECT rc{0, 0, 8, 8};
        EXPECT_FALSE(PlayEnhMetaFile(canvas.dc(), emf, &rc)) << size;
        EXPECT_EQ(CountOf(54).handled, 0u) << size;
        DeleteEnhMetaFile(emf);
    }
}

TEST(PlaybackBoundsTest, EmfPlaybackLeavesTheCallersStateAlone) {
    mftest::EmfBuilder b;
    b.header.nHandles = 3;
    // Record 33 saves the DC and 34 restores it. One level is saved, then -5 asks to go back
    // further than the stream ever saved.
    b.SetMapMode(MM_LOMETRIC).CreatePen(1, PS_SOLID, 3, 0xFF).SelectObject(1).Record(33, std::vector<uint32_t>{}).Record(34, {-5});
    // Level 1 as an absolute number is the one the caller saves below, so this restore must not
    // reach it.
    b.Record(34, {1}).Eof();
    HENHMETAFILE emf = gditest::MakeEmf(b.Build());
    ASSERT_NE(emf, nullptr);
    Canvas canvas(8, 8);
    HDC dc = canvas.dc();
    SetROP2(dc, R2_XORPEN);
    EXPECT_EQ(SaveDC(dc), 1);
    int live = GdiTestLiveObjects();
    RECT rc{0, 0, 8, 8};
    EXPECT_TRUE(PlayEnhMetaFile(dc, emf, &rc));
    // The stream changed the map mode and selected its own pen; both have to be back to the
    // caller's values once playback returns.
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GdiTestLiveObjects(), live);
    // The records could not restore the caller's saved level.
    EXPECT_TRUE(RestoreDC(dc, 1));
    DeleteEnhMetaFile(emf);
}

// Where each player stops, what it returns, and how it finds a record's handler: WMF
// functions by their low byte (as GDI does), EMF types exactly.
TEST(PlaybackBoundsTest, HowEachPlayerEndsAndFindsItsRecords) {
    const struct {
        const char* what;
        std::function<void(mftest::WmfBuilder&)> build;
        // Whether the player returns TRUE.
        bool complete;
        uint32_t linesDrawn;  // of LineTo under function 0x0213 or 0x4213
    } wmfCases[] = {
        {"META_EOF", [](mftest::WmfBuilder& b) { b.LineTo(7, 7).Eof(); }, true, 1},
        {"bytes ending at a record", [](mftest::WmfBuilder& b) { b.LineTo(7, 7); }, true, 1},
        {"a malformed record", [](mftest::WmfBuilder& b) { b.LineTo(7, 7).RecordWithSize(2, 0x0213, {}); }, false, 1},
        {"function found by its low byte", [](mftest::WmfBuilder& b) { b.Record(0x4213, {7, 7}).Eof(); }, true, 1},
        {"nothing after META_EOF", [](mftest::WmfBuilder& b) { b.Eof().LineTo(7, 7); }, true, 0},
    };
    for (const auto& c : wmfCases) {
        mftest::WmfBuilder b;
        c.build(b);
        HMETAFILE mf = gditest::MakeWmf(b.Build());
        ASSERT_NE(mf, nullptr) << c.what;
        Canvas canvas(8, 8);
        EXPECT_EQ(PlayMetaFile(canvas.dc(), mf), c.complete ? TRUE : FALSE) << c.what;
        // Tallies keep the full function number even though the handler is found by its low byte,
        // so the two have to be added.
        EXPECT_EQ(CountOf(0x0213).handled + CountOf(0x4213).handled, c.linesDrawn) << c.what;
        // (3,3) is on the diagonal from the origin to (7,7): black when the line was drawn, the
        // canvas's white when not.
        EXPECT_EQ(canvas.At(3, 3), c.linesDrawn ? 0u : 0xFFFFFFu) << c.what;
        EXPECT_EQ(CountOf(0).handled, 0u) << c.what;  // META_EOF is not counted
        DeleteMetaFile(mf);
    }

    const struct {
        const char* what;
        std::function<void(mftest::EmfBuilder&)> build;
        bool complete;
        // Unlike META_EOF, the EMF end record is tallied as handled. It is also required: without
        // it the player returns FALSE even when the bytes end at a record.
        uint32_t eofCounted, linesDrawn;
    } emfCases[] = {
        {"EMR_EOF", [](mftest::EmfBuilder& b) { b.LineTo(7, 7).Eof(); }, true, 1, 1},
        {"bytes ending without EMR_EOF", [](mftest::EmfBuilder& b) { b.LineTo(7, 7); }, false, 0, 1},
        {"a type past the table that shares LineTo's low byte",
         [](mftest::EmfBuilder& b) { b.Record(0x10036, {7, 7}).Eof(); }, true, 1, 0},
    };
    for (const auto& c : emfCases) {
        mftest::EmfBuilder b;
        c.build(b);
        HENHMETAFILE emf = gditest::MakeEmf(b.Build());
        ASSERT_NE(emf, nullptr) << c.what;
        Canvas canvas(8, 8);
        RECT rc{0, 0, 8, 8};
        EXPECT_EQ(PlayEnhMetaFile(canvas.dc(), emf, &rc), c.complete ? TRUE : FALSE) << c.what;
        EXPECT_EQ(CountOf(14).handled, c.eofCounted) << c.what;
        EXPECT_EQ(CountOf(54).handled, c.linesDrawn) << c.what;
        // Only the case with type 0x10036, which is 0x10000 + 54, draws no line, so 1 - linesDrawn
        // expects one skipped record there and none elsewhere.
        EXPECT_EQ(CountOf(0x10036).skipped, 1 - c.linesDrawn) << c.what;
        DeleteEnhMetaFile(emf);
    }
}

}  // namespace
// clang-format on
