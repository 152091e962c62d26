// SetMetaFileBitsEx and SetEnhMetaFileBits take well-formed metafiles and refuse the rest.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_test_support.h"

namespace {

using mftest::Bytes;

// The valid base that the WMF cases start from: one drawing record and an end, so a refusal comes
// from the bytes a case changes and not from the picture.
Bytes SmallWmf() {
    mftest::WmfBuilder b;
    b.Rectangle(0, 0, 4, 4).Eof();
    return b.Build();
}

Bytes SmallEmf() {
    mftest::EmfBuilder b;
    b.Rectangle(0, 0, 4, 4).Eof();
    return b.Build();
}

// One change to a well-formed file, made in place. The loops build a new copy for each entry, so
// changes never pile up from case to case.
struct Bend {
    const char* what;
    std::function<void(Bytes&)> apply;
};

TEST(MetafileValidationTest, WmfHeadersThatAreRefused) {
    // Offsets follow the 18-byte METAHEADER: type at 0, header size in 16-bit words at 2 (normally
    // 9), version at 4. Cutting to 17 bytes leaves the header one byte short.
    const Bend cases[] = {
        {"type 3", [](Bytes& b) { mftest::SetU16(b, 0, 3); }},
        {"type 0", [](Bytes& b) { mftest::SetU16(b, 0, 0); }},
        {"header size 8", [](Bytes& b) { mftest::SetU16(b, 2, 8); }},
        {"version 0x200", [](Bytes& b) { mftest::SetU16(b, 4, 0x200); }},
        {"shorter than a header", [](Bytes& b) { b.resize(17); }},
    };
    for (const Bend& c : cases) {
        Bytes b = SmallWmf();
        c.apply(b);
        EXPECT_EQ(gditest::MakeWmf(b), nullptr) << c.what;
    }
    EXPECT_EQ(SetMetaFileBitsEx(100, nullptr), nullptr);
}

TEST(MetafileValidationTest, WmfSizeFieldsThatStillLoad) {
    // Files whose mtSize counts bytes, or one byte short of whole words, still load.
    const Bend cases[] = {
        {"as written", [](Bytes&) {}},
        {"size in bytes", [](Bytes& b) { mftest::SetU32(b, 6, static_cast<uint32_t>(b.size())); }},
        {"odd length", [](Bytes& b) { b.pop_back(); }},
        {"disk metafile", [](Bytes& b) { mftest::SetU16(b, 0, 2); }},
        {"version 0x100", [](Bytes& b) { mftest::SetU16(b, 4, 0x100); }},
    };
    for (const Bend& c : cases) {
        Bytes b = SmallWmf();
        c.apply(b);
        HMETAFILE mf = gditest::MakeWmf(b);
        EXPECT_NE(mf, nullptr) << c.what;
        // The size reported must be that of the bytes handed in, even where mtSize disagrees or
        // the last byte is gone.
        EXPECT_EQ(GetMetaFileBitsEx(mf, 0, nullptr), b.size()) << c.what;
        DeleteMetaFile(mf);
    }
}

TEST(MetafileValidationTest, EmfHeadersThatAreRefused) {
    // Offsets into ENHMETAHEADER: iType at 0, nSize at 4, signature at 40, nBytes at 48. The
    // smallest header takes 88 bytes, so 84 is too small, while 110 is big enough but not a
    // multiple of 4.
    const Bend cases[] = {
        {"not EMR_HEADER", [](Bytes& b) { mftest::SetU32(b, 0, 2); }},
        {"bad signature", [](Bytes& b) { mftest::SetU32(b, 40, 0x464D4521); }},
        {"header size 84", [](Bytes& b) { mftest::SetU32(b, 4, 84); }},
        {"header size not a multiple of 4", [](Bytes& b) { mftest::SetU32(b, 4, 110); }},
        {"header larger than the bytes", [](Bytes& b) { mftest::SetU32(b, 4, static_cast<uint32_t>(b.size() + 4)); }},
        {"nBytes past the end", [](Bytes& b) { mftest::SetU32(b, 48, static_cast<uint32_t>(b.size() + 1)); }},
        {"nBytes below the header", [](Bytes& b) { mftest::SetU32(b, 48, 80); }},
        {"truncated", [](Bytes& b) { b.resize(60); }},
    };
    for (const Bend& c : cases) {
        Bytes b = SmallEmf();
        c.apply(b);
        EXPECT_EQ(gditest::MakeEmf(b), nullptr) << c.what;
    }
}

TEST(MetafileValidationTest, EmfKeepsNBytesAndItsPalette) {
    mftest::EmfBuilder b;
    // Red sits in the low byte of each colour, so 0x00445566 must come back as red 0x66 and blue
    // 0x44.
    b.Eof({0x00112233, 0x00445566});
    Bytes bytes = b.Build();
    bytes.push_back(0);
    bytes.push_back(0);  // the trailing word a load may add
    int live = GdiTestLiveMetafiles();
    HENHMETAFILE emf = gditest::MakeEmf(bytes);
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(GdiTestLiveMetafiles(), live + 1);
    // Build wrote nBytes before the two extra bytes went on, so the load must go by nBytes and
    // drop them.
    EXPECT_EQ(GetEnhMetaFileBits(emf, 0, nullptr), bytes.size() - 2);
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(emf, 0, nullptr), 2u);
    PALETTEENTRY entries[2];
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(emf, 2, entries), 2u);
    EXPECT_EQ(entries[1].peRed, 0x66);
    EXPECT_EQ(entries[1].peBlue, 0x44);
    ENHMETAHEADER h;
    EXPECT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), 108u);
    EXPECT_EQ(h.szlDevice.cx, 1280);
    EXPECT_TRUE(DeleteEnhMetaFile(emf));
    // The first delete ended the handle: a second one fails without lowering the live count again,
    // and a palette query gives GDI_ERROR, not a count of 0.
    EXPECT_FALSE(DeleteEnhMetaFile(emf));
    EXPECT_EQ(GdiTestLiveMetafiles(), live);
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(emf, 0, nullptr), GDI_ERROR);
}

}  // namespace
