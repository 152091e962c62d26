// Reading a metafile into its global block: the read pattern, the forgiven shortfalls, the
// trailing zero word and the MM_TEXT repair, each judged by the bytes GDI was given.
#include <gtest/gtest.h>

#include "load/metafile_image.h"
#include "kernel_test.h"
#include "load_support.h"
#ifndef _WIN32
#include "gdi_api.h"
#endif

namespace {

using mftest::Bytes;

struct ReadOutcome {
    int32_t result = 0;
    MetafileKind kind = METAFILE_KIND_EMF;
    Bytes received;  // what GDI holds for the metafile made from the block
};

// Runs ReadMetafileImage and releases what it produced, keeping a copy of GDI's bytes.
ReadOutcome ReadImage(const std::string& path, int32_t resolution = 0) {
    ReadOutcome outcome;
    MetafileImage image;
    outcome.result = ReadMetafileImage(path.c_str(), resolution, &image);
    if (outcome.result != RESULT_SUCCESS) return outcome;
    outcome.kind = image.kind;
    if (image.kind == METAFILE_KIND_EMF) {
        UINT size = GetEnhMetaFileBits(image.enhMetafile, 0, nullptr);
        outcome.received.resize(size);
        GetEnhMetaFileBits(image.enhMetafile, size, outcome.received.data());
        DeleteEnhMetaFile(image.enhMetafile);
    } else {
        UINT size = GetMetaFileBitsEx(image.metafile, 0, nullptr);
        outcome.received.resize(size);
        GetMetaFileBitsEx(image.metafile, size, outcome.received.data());
        DeleteMetaFile(image.metafile);
    }
    GlobalFree(image.bytes);
    return outcome;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }

// WMF bytes with mtSize blanked: GDI may set it to the count of words it was given.
Bytes WithoutMtSize(Bytes wmf) {
    if (wmf.size() >= 10) mftest::SetU32(wmf, 6, 0);
    return wmf;
}

// Standard header and thirteen records, without a placeable header. The probe reads ten
// record heads, so a file cut short in the last records still passes it.
Bytes WmfData(std::optional<uint32_t> mtSize = std::nullopt) {
    mftest::WmfBuilder wmf;
    wmf.mtSize = mtSize;
    wmf.SetMapMode(MM_ANISOTROPIC).SetWindowExt(100, 100);
    for (int i = 0; i < 9; ++i) wmf.SetBkMode(1);
    wmf.Rectangle(10, 10, 90, 90).Eof();
    return wmf.Build();
}

Bytes PlaceableHeader() {
    mftest::WmfBuilder wmf;
    wmf.SetPlaceable(0, 0, 100, 100, 96);
    return Prefix(wmf.Build(), 22);
}

class MetafileImageTest : public loadtest::LoadTest {};

TEST_F(MetafileImageTest, OpensReadOnlyWithoutTextTranslation) {
    std::string path = dir_.Write("a.wmf", WmfData());
    ASSERT_EQ(ReadImage(path).result, RESULT_SUCCESS);
    int32_t flags = 0, permission = 0;
    KernelTestLastOpen(&flags, &permission);
    EXPECT_EQ(flags, 0x8000);
    EXPECT_EQ(permission, 0x100);
}

TEST_F(MetafileImageTest, ReadsInChunksOfAtMost32767Bytes) {
    // An EMF of exactly 100,000 bytes: a header, one filler record and EMR_EOF.
    mftest::EmfBuilder emf;
    emf.RecordBytes(70, Bytes(100000 - 108 - 8 - 20, 0x5A));
    emf.Eof();
    Bytes file = emf.Build();
    ASSERT_EQ(file.size(), 100000u);
    std::string path = dir_.Write("big.emf", file);

    KernelTestReset();
    ReadOutcome outcome = ReadImage(path);
    ASSERT_EQ(outcome.result, RESULT_SUCCESS);
    // The probe's header read, 32767 x 3 + 1699, then the trailing word.
    EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_READ), 1 + 4 + 1);
    EXPECT_EQ(KernelTestLargestRead(), 32767);
    EXPECT_EQ(outcome.received, file);
}

struct ShortfallCase {
    const char* name;
    bool placeable;
    uint32_t extra;      // added to mtSize
    bool bytesNotWords;  // mtSize holds the data's byte count instead of its word count
    size_t cutBytes;     // the file ends this many bytes before the data does
    bool loads;
};

// The data is always WmfData(); n is its length and mtSize is bent around it.
TEST_F(MetafileImageTest, ForgivesOnlyTheKnownWmfShortfalls) {
    const size_t n = WmfData().size();
    const ShortfallCase cases[] = {
        {"placeable, mtSize counts the placeable header", true, 11, false, 0, true},
        {"no placeable header, 22 bytes short", false, 11, false, 0, false},
        {"mtSize in bytes", false, 0, true, 0, true},
        {"placeable, mtSize in bytes", true, 0, true, 0, true},
        {"placeable, mtSize in bytes with the placeable header", true, 22, true, 0, true},
        {"one byte short", false, 0, false, 1, true},
        {"placeable, one byte short", true, 0, false, 1, true},
        {"two bytes short", false, 1, false, 0, false},
        {"three bytes short", false, 1, false, 1, false},
        {"placeable, 20 bytes short", true, 10, false, 0, false},
        {"placeable, 24 bytes short", true, 12, false, 0, false},
    };
    for (const ShortfallCase& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        // The reference GDI refuses an odd count of bytes, which a cut of one byte gives.
        if (c.cutBytes % 2 != 0 && c.loads) continue;
#endif
        uint32_t words = static_cast<uint32_t>(c.bytesNotWords ? n : n / 2) + c.extra;
        Bytes data = WmfData(words);
        Bytes file = Concat(c.placeable ? PlaceableHeader() : Bytes{}, Prefix(data, data.size() - c.cutBytes));
        std::string path = dir_.Write("short.wmf", file);
        ReadOutcome outcome = ReadImage(path);
        if (!c.loads) {
            EXPECT_EQ(outcome.result, RESULT_BAD_FORMAT);
            continue;
        }
        EXPECT_EQ(outcome.result, RESULT_SUCCESS);
        EXPECT_EQ(WithoutMtSize(outcome.received), WithoutMtSize(Prefix(data, data.size() - c.cutBytes)));
    }
}

TEST_F(MetafileImageTest, NeverForgivesAnEmfShortfall) {
    for (uint32_t shortBy : {1u, 2u, 22u, 100u}) {
        SCOPED_TRACE(shortBy);
        mftest::EmfBuilder emf;
        emf.Rectangle(1, 1, 50, 50).Eof();
        Bytes whole = emf.Build();
        emf.header.nBytes = static_cast<uint32_t>(whole.size()) + shortBy;
        std::string path = dir_.Write("short.emf", emf.Build());
        EXPECT_EQ(ReadImage(path).result, RESULT_BAD_FORMAT);
    }
}

TEST_F(MetafileImageTest, ShortfallRuleHalvesTheProbedLength) {
    // Odd lengths round the half down; the sum with the offset is formed in 32 bits.
    struct Case {
        MetafileKind kind;
        uint32_t remaining, length;
        int32_t offset;
        bool forgiven;
    } cases[] = {
        {METAFILE_KIND_WMF, 22, 1000, 22, true},  {METAFILE_KIND_WMF, 22, 1000, 0, false},
        {METAFILE_KIND_WMF, 1, 1000, 0, true},    {METAFILE_KIND_WMF, 500, 1000, 0, true},
        {METAFILE_KIND_WMF, 522, 1000, 22, true}, {METAFILE_KIND_WMF, 522, 1000, 0, false},
        {METAFILE_KIND_WMF, 500, 1001, 0, true},  {METAFILE_KIND_WMF, 501, 1001, 0, false},
        {METAFILE_KIND_WMF, 2, 1000, 22, false},  {METAFILE_KIND_EMF, 1, 1000, 0, false},
        {METAFILE_KIND_EMF, 500, 1000, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsForgivenShortfall(c.kind, c.remaining, c.length, c.offset), c.forgiven)
            << c.remaining << " of " << c.length << " at offset " << c.offset;
    }
}

struct TrailingCase {
    const char* name;
    Bytes after;  // bytes in the file after the data
    bool takesWord;
};

TEST_F(MetafileImageTest, TakesInOnlyATrailingZeroWord) {
    const TrailingCase cases[] = {
        {"two zero bytes", {0, 0}, true}, {"four zero bytes", {0, 0, 0, 0}, true}, {"one zero byte", {0}, false},
        {"zero then one", {0, 1}, false}, {"one then zero", {1, 0}, false},        {"nothing", {}, false},
    };
    for (const TrailingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = WmfData();
        std::string path = dir_.Write("tail.wmf", Concat(data, c.after));
        ReadOutcome outcome = ReadImage(path);
        ASSERT_EQ(outcome.result, RESULT_SUCCESS);
        EXPECT_EQ(WithoutMtSize(outcome.received), WithoutMtSize(c.takesWord ? Concat(data, {0, 0}) : data));
    }
}

// Offsets (from the start of the data) of the map-mode parameter of every META_SETMAPMODE.
struct MapModeFile {
    Bytes data;
    std::vector<size_t> modeOffsets;
};

MapModeFile WithMapModes(const std::vector<int>& modes, size_t fillersBefore, bool zeroSizeAfterFirst = false,
                         bool eofAfterFirst = false) {
    mftest::WmfBuilder wmf;
    MapModeFile out;
    size_t at = 18;
    auto record = [&](int mode) {
        out.modeOffsets.push_back(at + 6);
        wmf.SetMapMode(mode);
        at += 8;
    };
    for (size_t i = 0; i < modes.size(); ++i) {
        if (i == 1) {
            for (size_t f = 0; f < fillersBefore; ++f) {
                wmf.SetBkMode(1);
                at += 8;
            }
            if (zeroSizeAfterFirst) {
                wmf.RecordWithSize(0, 0x0102, {1});
                at += 8;
            }
            if (eofAfterFirst) {
                wmf.Record(0x0000, {5});
                at += 8;
            }
        }
        record(modes[i]);
    }
    wmf.Eof();
    out.data = wmf.Build();
    return out;
}

Bytes WithModes(Bytes data, const std::vector<size_t>& offsets, const std::vector<int>& modes) {
    for (size_t i = 0; i < offsets.size(); ++i) mftest::SetU16(data, offsets[i], static_cast<uint16_t>(modes[i]));
    return data;
}

struct RepairCase {
    const char* name;
    std::vector<int> modes;  // in record order; the first is record 1
    size_t fillers;          // records between the first and the second
    bool zeroSize, eof;
    std::vector<int> expected;
};

TEST_F(MetafileImageTest, RewritesEveryMmTextRecordWhenTheProbeSawOne) {
    const RepairCase cases[] = {
        {"text first and beyond the tenth record",
         {MM_TEXT, MM_TEXT, MM_TWIPS, MM_ISOTROPIC, MM_TEXT},
         12,
         false,
         false,
         {MM_ANISOTROPIC, MM_ANISOTROPIC, MM_TWIPS, MM_ISOTROPIC, MM_ANISOTROPIC}},
        {"text only beyond the tenth record", {MM_ANISOTROPIC, MM_TEXT}, 12, false, false, {MM_ANISOTROPIC, MM_TEXT}},
        {"no text at all", {MM_LOMETRIC, MM_HIENGLISH, 0}, 1, false, false, {MM_LOMETRIC, MM_HIENGLISH, 0}},
        {"stopped by a record of size 0", {MM_TEXT, MM_TEXT}, 0, true, false, {MM_ANISOTROPIC, MM_TEXT}},
        {"stopped by a record of function 0", {MM_TEXT, MM_TEXT}, 0, false, true, {MM_ANISOTROPIC, MM_TEXT}},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        MapModeFile f = WithMapModes(c.modes, c.fillers, c.zeroSize, c.eof);
        std::string path = dir_.Write("modes.wmf", f.data);
        ReadOutcome outcome = ReadImage(path);
        ASSERT_EQ(outcome.result, RESULT_SUCCESS);
        EXPECT_EQ(WithoutMtSize(outcome.received), WithoutMtSize(WithModes(f.data, f.modeOffsets, c.expected)));
        // The file itself is never written.
        EXPECT_EQ(mftest::ReadFileBytes(path), f.data);
    }
}

TEST_F(MetafileImageTest, RepairsTheRecordsAfterAPlaceableHeader) {
    MapModeFile f = WithMapModes({MM_TEXT, MM_TEXT}, 11);
    std::string path = dir_.Write("modes.wmf", Concat(PlaceableHeader(), f.data));
    ReadOutcome outcome = ReadImage(path);
    ASSERT_EQ(outcome.result, RESULT_SUCCESS);
    EXPECT_EQ(WithoutMtSize(outcome.received),
              WithoutMtSize(WithModes(f.data, f.modeOffsets, {MM_ANISOTROPIC, MM_ANISOTROPIC})));
}

struct HugeLengthCase {
    const char* name;
    Bytes file;   // its data length leaves no room for the trailing word in 32 bits
    Bytes sound;  // the same picture with its true length
};

TEST_F(MetafileImageTest, LengthThatLeavesNoRoomForTheTrailingWordReadsNothing) {
    mftest::EmfBuilder emf;
    emf.Eof();
    Bytes emfSound = emf.Build();
    emf.header.nBytes = 0xFFFFFFFFu;
    Bytes emfAll = emf.Build();
    emf.header.nBytes = 0xFFFFFFFEu;
    Bytes emfWord = emf.Build();
    // Twice 0xFFFFFFFF words wraps to 0xFFFFFFFE bytes.
    const HugeLengthCase cases[] = {{"EMF 0xFFFFFFFF", emfAll, emfSound},
                                    {"EMF 0xFFFFFFFE", emfWord, emfSound},
                                    {"WMF", WmfData(0xFFFFFFFFu), WmfData()}};
    for (const HugeLengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The probes' reads: all reads of the sound file but its one data read and the
        // trailing read.
        KernelTestReset();
        ASSERT_EQ(ReadImage(dir_.Write("sound", c.sound)).result, RESULT_SUCCESS);
        int probeReads = KernelTestCallCount(KERNEL_TEST_READ) - 2;

        KernelTestReset();
        EXPECT_EQ(ReadImage(dir_.Write("huge", c.file)).result, RESULT_FAILURE);
        EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_READ), probeReads);
        EXPECT_EQ(KernelTestOpenFiles(), 0);
    }
}

}  // namespace
