// Reproducers of what fuzzing found, each a fixture built in code and loaded as a host
// loads it. Under the sanitizer build each one failed before its fix.
#include <gtest/gtest.h>

#include <string>

#include "hostile_support.h"

namespace {

using mftest::Bytes;
using robust::SmallDib;
using robust::SmallEmf;
using robust::SmallWmf;
using robust::Words;

Bytes Le32(std::initializer_list<int32_t> values) {
    Bytes b;
    for (int32_t v : values) mftest::PutI32(b, v);
    return b;
}

TEST(FuzzFindingsTest, WmfExtTextOutWithPdyAndOneDxPerCharacter) {
    robust::ExpectEachSurvives({
        // META_EXTTEXTOUT with ETO_PDY: one dx word per character in the record, but the
        // text layout reads a pair per character.
        {"exttextout with ETO_PDY and one dx per character",
         [] {
             mftest::WmfBuilder w = SmallWmf();
             w.Record(0x0A32, Words({100, 100, 3, 0x2000, 0x4241, 0x0043, 10, 10, 10}));
             w.Eof();
             return w.Build();
         }},
    });
}

TEST(FuzzFindingsTest, WmfBitfieldsDibWhoseHeaderEndsBeforeItsMasks) {
    robust::ExpectEachSurvives({
        // META_STRETCHDIB at the very end of the metafile whose BI_BITFIELDS DIB has a
        // header of 44 bytes: the masks are read from bytes 40 to 51 of a 44-byte header.
        {"bitfields DIB whose header ends before its masks",
         [] {
             Bytes dib(44, 0);
             mftest::SetU32(dib, 0, 44);
             mftest::SetU32(dib, 4, 2);
             mftest::SetU32(dib, 8, 2);
             mftest::SetU16(dib, 12, 1);
             mftest::SetU16(dib, 14, 16);
             mftest::SetU32(dib, 16, 3);  // BI_BITFIELDS
             mftest::WmfBuilder w = SmallWmf();
             w.StretchDib(0, 0, 1000, 800, 0, 0, 2, 2, dib);
             return w.Build();  // no META_EOF: the record's end is the buffer's end
         }},
    });
}

TEST(FuzzFindingsTest, EmfArcToWithBoxEdgesNear2To31) {
    robust::ExpectEachSurvives({
        // EMR_ARCTO whose box edges add up past 2^31: the centre was taken in int.
        {"arcto with box edges near 2^31",
         [] {
             mftest::EmfBuilder e = SmallEmf();
             e.RecordBytes(55, Le32({0x6E690000, 10, 0x654D0000, 20, 30, 10, 1, 2}));
             e.Eof();
             return e.Build();
         }},
    });
}

TEST(FuzzFindingsTest, WmfExtTextOutWithGlyphIndicesPdyAndOneDxPerCharacter) {
    robust::ExpectEachSurvives({
        // The same shortfall on the glyph-index path, read in the text layout.
        {"exttextout with ETO_GLYPH_INDEX | ETO_PDY and one dx per character",
         [] {
             mftest::WmfBuilder w = SmallWmf();
             w.Record(0x0A32, Words({100, 100, 3, 0x2010, 0x4241, 0x0043, 10, 10, 10}));
             w.Eof();
             return w.Build();
         }},
    });
}

// EMR_EXTTEXTOUTW under a mapping that squeezes x to almost nothing and stretches y: a
// glyph comes out 0 pixels wide and several rows high, and its empty coverage buffer is
// indexed row by row.
TEST(FuzzFindingsTest, EmfGlyphOfNoWidthAndSomeRows) {
    mftest::EmfBuilder e;
    e.header.bounds[2] = 1023;
    e.header.bounds[3] = 767;
    e.header.frame[0] = 0;
    e.header.frame[1] = 0;
    e.header.frame[2] = static_cast<int32_t>(0x90006978u);
    e.header.frame[3] = 47;
    e.header.device[0] = 1024;
    e.header.device[1] = 768;
    e.header.millimeters[0] = 270;
    e.header.millimeters[1] = 203;
    e.header.nHandles = 6;
    Bytes font = Le32({3, -12, 0, 0, 8, 400});
    for (uint8_t b : {0, 0, 0, 0, 0, 0, 0, 0x10}) font.push_back(b);
    for (char c : std::string("Arial")) mftest::PutU16(font, static_cast<uint16_t>(c));
    font.resize(4 + 92, 0);
    e.RecordBytes(82, font);  // EMR_EXTCREATEFONTINDIRECTW
    e.SelectObject(3);
    Bytes text = Le32({8, 682, 24, 698, 1, 0x3F800000, 0x3F800000, 8, 682, 2, 76, 0, 0, 0, 0, 0, 80});
    mftest::PutU16(text, '0');
    mftest::PutU16(text, '%');
    mftest::PutI32(text, 8);
    mftest::PutI32(text, 8);
    e.RecordBytes(84, text);  // EMR_EXTTEXTOUTW
    e.Eof();
    robust::ExpectEmfPlaysIntoCanvas(e.Build(), 48, 32);
}

// EMR_STRETCHDIBITS of a 6 x 6 DIB whose source rectangle is 2^31 - 1 pixels wide: the
// stretch walks the source extent, not the destination, and takes minutes.
TEST(FuzzFindingsTest, EmfStretchWithAHugeSourceExtent) {
    robust::ExpectEachSurvives({
        {"stretchdibits of 6 x 6 with a source 2^31 - 1 wide",
         [] {
             mftest::EmfBuilder e = SmallEmf();
             e.StretchDIBits(0, 0, 100, 100, 0, 0, -0x7FFFFFFF, -7, SmallDib(6, 6, 8));
             e.Eof();
             return e.Build();
         }},
    });
}

}  // namespace
