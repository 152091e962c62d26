// EMR_CREATEMONOBRUSH and EMR_CREATEDIBPATTERNBRUSHPT against what real GDI painted with
// the same records: an 8 x 8 one-bit pattern, text colour red, background blue, PATCOPY
// over 16 x 16 pixels.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

// Bits of an 8 x 8 bitmap, 4-byte rows in storage order: pairs of rows 0xF0, 0xF0,
// 0x0F, 0x0F repeated.
mftest::Bytes PatternBits() {
    mftest::Bytes bits;
    for (int r = 0; r < 8; ++r) {
        mftest::PutU8(bits, (r / 2) % 2 == 0 ? 0xF0 : 0x0F);
        for (int k = 0; k < 3; ++k) mftest::PutU8(bits, 0);
    }
    return bits;
}

// The record body: index, usage, then the header (with `table` after it) and the bits.
mftest::Bytes BrushRecord(uint32_t usage, const mftest::Bytes& table) {
    mftest::Bytes header;
    for (uint32_t v : {40u, 8u, 8u}) mftest::PutU32(header, v);
    mftest::PutU16(header, 1);
    mftest::PutU16(header, 1);
    for (uint32_t v : {0u, 32u, 0u, 0u, static_cast<uint32_t>(table.size() / 4), 0u}) mftest::PutU32(header, v);
    mftest::Bytes bits = PatternBits();
    mftest::Bytes p;
    uint32_t bmiBytes = static_cast<uint32_t>(header.size() + table.size());
    for (uint32_t v : {2u, usage, 32u, bmiBytes, 32u + bmiBytes, static_cast<uint32_t>(bits.size())})
        mftest::PutU32(p, v);
    mftest::PutBytes(p, header);
    mftest::PutBytes(p, table);
    mftest::PutBytes(p, bits);
    return p;
}

void Paint(uint32_t type, const mftest::Bytes& brush, Canvas& canvas) {
    mftest::EmfBuilder b;
    b.header.frame[2] = 800;  // 32 reference pixels at 4 per mm
    b.header.frame[3] = 800;
    b.header.nHandles = 3;
    b.Record(24, {0x000000FF}).Record(25, {0x00FF0000});  // text red, background blue
    b.RecordBytes(type, brush).SelectObject(2);
    b.Record(76, {0, 0, 0, 0, 0, 0, 16, 16, static_cast<int32_t>(PATCOPY), 0, 0, 0x3F800000, 0, 0, 0x3F800000,
                  0, 0, 0, 0, 0, 0, 0,  0});
    b.Eof();
    HENHMETAFILE emf = gditest::MakeEmf(b.Build());
    ASSERT_NE(emf, nullptr);
    RECT rc{0, 0, 32, 32};
    PlayEnhMetaFile(canvas.dc(), emf, &rc);
    DeleteEnhMetaFile(emf);
}

std::string Picture(const Canvas& canvas) {
    std::string out;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint32_t c = canvas.At(x, y);
            out += c == 0xFF0000   ? 'R'
                   : c == 0x0000FF ? 'B'
                   : c == 0x00FF00 ? 'G'
                   : c == 0xFFFF00 ? 'Y'
                   : c == 0x0000F0 ? 'b'
                                   : '?';
        }
        out += '\n';
    }
    return out;
}

TEST(EmfBrushRecordsTest, PatternBrushesPaintAsGdiDoes) {
    const mftest::Bytes greenYellow = {0, 255, 0, 0, 0, 255, 255, 0};
    struct Case {
        const char* what;
        uint32_t type;
        uint32_t usage;
        mftest::Bytes table;
        const char* picture;
    } cases[] = {
        // DIB_PAL_INDICES: the bits are a bitmap of 2-byte rows, top row first; 0 bits in
        // the text colour, 1 bits in the background colour.
        {"mono, palette indices",
         93,
         DIB_PAL_INDICES,
         {},
         "BBBBRRRR\nRRRRRRRR\nBBBBRRRR\nRRRRRRRR\nRRRRBBBB\nRRRRRRRR\nRRRRBBBB\nRRRRRRRR\n"},
        // With a colour table the mono brush paints in the table's colours.
        {"mono, colour table", 93, DIB_RGB_COLORS, greenYellow,
         "GGGGYYYY\nGGGGYYYY\nYYYYGGGG\nYYYYGGGG\nGGGGYYYY\nGGGGYYYY\nYYYYGGGG\nYYYYGGGG\n"},
        // A table the header size leaves out is read from the bytes after the header.
        {"mono, table missing",
         93,
         DIB_RGB_COLORS,
         {},
         "bbbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbbbbb\n"},
        {"DIB pattern", 94, DIB_RGB_COLORS, greenYellow,
         "GGGGYYYY\nGGGGYYYY\nYYYYGGGG\nYYYYGGGG\nGGGGYYYY\nGGGGYYYY\nYYYYGGGG\nYYYYGGGG\n"},
    };
    for (const Case& c : cases) {
        Canvas canvas(32, 32, 0xFFFFFF);
        Paint(c.type, BrushRecord(c.usage, c.table), canvas);
        EXPECT_EQ(Picture(canvas), c.picture) << c.what;
        EXPECT_EQ(canvas.At(8, 8), canvas.At(0, 0)) << c.what;  // the pattern tiles
        EXPECT_EQ(canvas.At(16, 0), 0xFFFFFFu) << c.what;
    }
}

TEST(EmfBrushRecordsTest, HostileMonoBrushesGetAStandIn) {
    int live = GdiTestLiveObjects();
    mftest::Bytes shortBits = BrushRecord(DIB_PAL_INDICES, {});
    mftest::SetU32(shortBits, 20, 4);  // cbBits below 8 rows of 2 bytes
    mftest::Bytes offsetOut = BrushRecord(DIB_PAL_INDICES, {});
    mftest::SetU32(offsetOut, 8, 0x7FFFFFF0);  // offBmi
    mftest::Bytes wide = BrushRecord(DIB_PAL_INDICES, {});
    mftest::SetU32(wide, 24 + 4, 0x7FFFFFFF);  // biWidth
    mftest::Bytes badUsage = BrushRecord(7, {});
    for (const mftest::Bytes* body : {&shortBits, &offsetOut, &wide, &badUsage}) {
        Canvas canvas(32, 32);
        Paint(93, *body, canvas);
        // The stand-in is a black brush, so later indexes keep their meaning.
        EXPECT_EQ(canvas.At(3, 3), 0x000000u);
    }
    EXPECT_EQ(GdiTestLiveObjects(), live);
}

}  // namespace

namespace {

TEST(EmfBrushRecordsTest, HatchValuesPastTheSixStylesAsGdiPlaysThem) {
    // Red brush selected, then a blue BS_HATCHED brush of each hatch value selected and a
    // PATCOPY: GDI painted 6 to 11 solid blue and could not make 12, leaving red.
    for (int hatch = 6; hatch <= 12; ++hatch) {
        mftest::EmfBuilder b;
        b.header.frame[2] = 800;
        b.header.frame[3] = 800;
        b.header.nHandles = 3;
        b.CreateBrushIndirect(1, BS_SOLID, RGB(255, 0, 0), 0).SelectObject(1);
        b.CreateBrushIndirect(2, BS_HATCHED, RGB(0, 0, 255), hatch).SelectObject(2);
        b.Record(76, {0, 0, 0, 0, 0, 0, 16, 16, static_cast<int32_t>(PATCOPY), 0, 0, 0x3F800000, 0, 0, 0x3F800000,
                      0, 0, 0, 0, 0, 0, 0,  0});
        b.Eof();
        HENHMETAFILE emf = gditest::MakeEmf(b.Build());
        ASSERT_NE(emf, nullptr);
        gditest::Canvas canvas(32, 32);
        RECT rc{0, 0, 32, 32};
        PlayEnhMetaFile(canvas.dc(), emf, &rc);
        DeleteEnhMetaFile(emf);
        uint32_t expected = hatch <= 11 ? 0x0000FF : 0xFF0000;
        EXPECT_EQ(canvas.Count(expected), 16 * 16) << "hatch " << hatch;
    }
}

}  // namespace
