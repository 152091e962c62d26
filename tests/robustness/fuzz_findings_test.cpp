// Reproducers of what fuzzing found, each a fixture built in code and loaded as a host
// loads it. Under the sanitizer build each one failed before its fix.
#include <gtest/gtest.h>

#include "tests/robustness/hostile_support.h"

namespace {

using mftest::Bytes;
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
        {"exttextout with ETO_PDY and one dx per character", [] {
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
        {"bitfields DIB whose header ends before its masks", [] {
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
        {"arcto with box edges near 2^31", [] {
             mftest::EmfBuilder e = SmallEmf();
             e.RecordBytes(55, Le32({0x6E690000, 10, 0x654D0000, 20, 30, 10, 1, 2}));
             e.Eof();
             return e.Build();
         }},
    });
}

}  // namespace
