// fltLoad from the host's side: the rows it hands over, the fields it writes into the
// host's records, and what it gives back and releases when a step fails.
#include <gtest/gtest.h>

#include <string>

#include "windows_api.h"
#include "kernel_test.h"
#include "load_support.h"
#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

using loadtest::Load;
using loadtest::LoadOutcome;
using loadtest::LoadRun;
using mftest::Bytes;

class FltLoadTest : public loadtest::LoadTest {};

// A WMF without placeable header whose viewport extent makes it width x height pixels.
Bytes WmfOfSize(int width, int height) {
    mftest::WmfBuilder wmf;
    wmf.SetViewportExt(width, height).Eof();
    return wmf.Build();
}

// A depth that no palette entry count leads to, so finding it after a load proves the field was
// not written.
constexpr int32_t kUntouchedDepth = 77;

// Every row carries 3, the first adds 4 and the last adds 8. A single row is both, 3 + 4 + 8 = 15,
// while two rows give 7 and 11.
TEST_F(FltLoadTest, FlagsMarkTheFirstAndTheLastRow) {
    struct Case {
        int height;
        std::vector<uint32_t> flags;
    } cases[] = {{1, {15}}, {2, {7, 11}}, {3, {7, 3, 11}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        std::string path = dir_.Write("rows.wmf", WmfOfSize(4, c.height));
        KernelBitmap target{};
        ImageInfo info{};
        LoadOutcome outcome = Load(path, 0, target, info);
        ASSERT_EQ(outcome.result, RESULT_SUCCESS);
        std::vector<uint32_t> flags;
        for (size_t i = 0; i < outcome.rows.size(); ++i) {
            const loadtest::Row& row = outcome.rows[i];
            flags.push_back(row.flags);
            EXPECT_EQ(row.index, static_cast<int32_t>(i));
            EXPECT_EQ(row.count, 1);
            EXPECT_TRUE(row.argumentsMatch);
        }
        EXPECT_EQ(flags, c.flags);
        // Compared on each pass, so a leak is reported with the height that caused it.
        EXPECT_EQ(loadtest::LiveNow(), before_);
    }
}

// The kernel must give a device context on a bitmap without rows for this to pass.
TEST_F(FltLoadTest, PictureWithoutRowsDeliversNoneAndSucceeds) {
    std::string path = dir_.Write("flat.wmf", WmfOfSize(4, 0));
    KernelBitmap target{};
    ImageInfo info{};
    LoadOutcome outcome = Load(path, 0, target, info);
    EXPECT_EQ(outcome.result, RESULT_SUCCESS);
    // The callback is not called at all, and that must not be taken for a failed delivery.
    EXPECT_TRUE(outcome.rows.empty());
}

// A callback result of 1 means go on. Any other value tried here ends the load and becomes the
// result of fltLoad as it is, even when it is positive.
TEST_F(FltLoadTest, CallbackResultOtherThanOneStopsTheLoad) {
    std::string path = dir_.Write("ten.wmf", WmfOfSize(4, 10));
    for (int32_t stopValue : {0, 2, -3}) {
        SCOPED_TRACE(stopValue);
        KernelBitmap target{};
        ImageInfo info{};
        LoadRun run;
        run.stopRow = 5;
        run.stopValue = stopValue;
        LoadOutcome outcome = Load(path, 0, target, info, run);
        EXPECT_EQ(outcome.result, stopValue);
        // Rows 0 to 5 were delivered. Row 5 is the one whose callback stopped the load, and no row
        // follows it.
        ASSERT_EQ(outcome.rows.size(), 6u);
        EXPECT_EQ(outcome.rows.back().index, 5);
        EXPECT_EQ(loadtest::LiveNow(), before_);
    }
}

TEST_F(FltLoadTest, OnlyTheScratchBitmapAndTheRowBufferAreHeldDuringDelivery) {
    for (bool emf : {false, true}) {
        SCOPED_TRACE(emf ? "EMF" : "WMF");
        std::string path =
            dir_.Write("held", emf ? loadtest::EmfWithPalette({0x0000FF, 0x00FF00, 0xFF0000}) : WmfOfSize(4, 2));
        KernelBitmap target{};
        // Sets the size of the EMF. The WMF gets the same 4 x 2 from its own viewport extent, so
        // both kinds deliver two rows.
        target.width = 4;
        target.height = 2;
        ImageInfo info{};
        LoadOutcome outcome = Load(path, 0, target, info);
        ASSERT_EQ(outcome.result, RESULT_SUCCESS);
        ASSERT_EQ(outcome.rows.size(), 2u);
        // The counts during the first callback are compared, not those after the load. Anything
        // else the load took, such as the metafile or the palette, must be released before row 0
        // is handed over.
        loadtest::LiveCounts expected = before_;
        expected.memoryBlocks += 2;  // scratch descriptor and row buffer
        expected.bitmaps += 1;
        EXPECT_EQ(outcome.rows[0].liveDuring, expected) << loadtest::Describe(outcome.rows[0].liveDuring);
    }
}

struct ResolutionCase {
    const char* name;
    Bytes file;
    int32_t requested;
    // Expected for both directions of the target.
    int32_t expected;
    // The height of the bitmap, which shows whether the picture was scaled along with the
    // resolution.
    size_t rows;
};

// Puts the given records between the placeable header and the end record. The parameter is a plain
// function pointer, so a lambda passed here cannot capture anything.
mftest::Bytes PlaceableWith(void (*records)(mftest::WmfBuilder&)) {
    mftest::WmfBuilder wmf;
    wmf.SetPlaceable(0, 0, 1000, 500, 1440);
    records(wmf);
    wmf.Eof();
    return wmf.Build();
}

// A plain WMF of 48 rows at 96 dpi becomes 48 * 300 / 96 = 150 rows at 300, and the placeable one
// 500 * 300 / 1440 = 104.2, so 105. A viewport extent fixes the size at its own 20 rows. In a
// placeable file a viewport extent or a fixed map mode also keeps the header's 1440 in place of
// the 300 asked for, while MM_TEXT scales like a file without a map mode.
TEST_F(FltLoadTest, ResolutionOfTheTargetBitmap) {
    mftest::EmfBuilder emf;
    emf.header.device[0] = 1024;
    emf.header.device[1] = 768;
    emf.header.millimeters[0] = 320;
    emf.header.millimeters[1] = 240;
    emf.Eof();
    mftest::WmfBuilder plain;
    plain.SetWindowExt(96, 48).Eof();
    mftest::WmfBuilder plainViewport;
    plainViewport.SetViewportExt(40, 20).Eof();
    const ResolutionCase cases[] = {
        {"EMF, none asked", emf.Build(), 0, 81, 5},
        {"EMF, 300 asked", emf.Build(), 300, 300, 5},
        {"WMF, none asked", plain.Build(), 0, 96, 48},
        {"WMF, 300 asked", plain.Build(), 300, 300, 150},
        {"WMF with viewport extent, 300 asked", plainViewport.Build(), 300, 300, 20},
        {"placeable, 96 asked", loadtest::PlaceableWmf(1000, 500, 1440), 96, 96, 34},
        {"placeable, none asked", loadtest::PlaceableWmf(1000, 500, 1440), 0, 1440, 500},
        {"placeable, 300 asked", loadtest::PlaceableWmf(1000, 500, 1440), 300, 300, 105},
        {"placeable with viewport extent, 300 asked",
         PlaceableWith([](mftest::WmfBuilder& w) { w.SetViewportExt(40, 20); }), 300, 1440, 20},
        {"placeable with a fixed map mode, 300 asked",
         PlaceableWith([](mftest::WmfBuilder& w) { w.SetMapMode(MM_TWIPS); }), 300, 1440, 500},
        {"placeable with MM_TEXT, 300 asked", PlaceableWith([](mftest::WmfBuilder& w) { w.SetMapMode(MM_TEXT); }), 300,
         300, 105},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_.Write("res", c.file);
        KernelBitmap target{};
        // Applies to the EMF cases, which therefore give 5 rows at either resolution. The WMF
        // cases replace it with the size from the file.
        target.width = 10;
        target.height = 5;
        ImageInfo info{};
        LoadOutcome outcome = Load(path, c.requested, target, info);
        ASSERT_EQ(outcome.result, RESULT_SUCCESS);
        EXPECT_EQ(target.xResolution, c.expected);
        EXPECT_EQ(target.yResolution, c.expected);
        EXPECT_EQ(target.layoutCode, 1);
        EXPECT_EQ(outcome.rows.size(), c.rows);
    }
}

// No record draws anything, so the white has to come from the load itself, which must fill the
// bitmap before playing the file.
TEST_F(FltLoadTest, EmptyPictureGivesWhiteRows) {
    std::string path = dir_.Write("empty.wmf", loadtest::PlaceableWmf(100, 50, 96));
    KernelBitmap target{};
    ImageInfo info{};
    info.bitsPerPixel = kUntouchedDepth;
    LoadRun run;
    // 100 pixels of 3 bytes, the whole row.
    run.keepBytes = 100 * 3;
    LoadOutcome outcome = Load(path, 0, target, info, run);
    ASSERT_EQ(outcome.result, RESULT_SUCCESS);
    ASSERT_EQ(outcome.rows.size(), 50u);
    for (const loadtest::Row& row : outcome.rows) EXPECT_TRUE(loadtest::AllWhite(row.pixels)) << row.index;
    EXPECT_EQ(info.bitsPerPixel, kUntouchedDepth);  // a WMF leaves the depth alone
}

TEST_F(FltLoadTest, EmfIsDrawnAtTheTargetSize) {
    // The header says about 100 x 100 pixels; the host asks for 300 x 200.
    mftest::EmfBuilder emf;
    emf.Eof();
    ImageInfo info{};
    LoadOutcome outcome = loadtest::LoadEmfAtSize(dir_.Write("sized.emf", emf.Build()), 300, 200, info);
    ASSERT_EQ(outcome.result, RESULT_SUCCESS);
    // The row count follows the target, not the header.
    ASSERT_EQ(outcome.rows.size(), 200u);
    for (const loadtest::Row& row : outcome.rows) EXPECT_TRUE(loadtest::AllWhite(row.pixels)) << row.index;
    EXPECT_EQ(info.bitsPerPixel, 32);  // no palette
}

// The expected fields show how far a load got before it stopped. layoutCode is set before the
// bitmap storage is asked for and the resolution after it: without storage the target ends with 1
// and 0, without a device context with 1 and 96 or 101.
struct FaultCase {
    const char* name;
    bool emf;
    // Arms one failure by the position of the call. Of the kernel's memory blocks, the first is
    // the scratch descriptor. An EMF with a palette then takes the LOGPALETTE as second and the
    // row buffer as third, while for a WMF the row buffer is the second. An allocation added to
    // the load shifts these numbers.
    void (*arm)();
    int32_t result;
    // Either all 3 or none: each of these failures comes before the first row, or costs just the
    // palette.
    size_t rows;
    // The text that loadtest::DebugOutput returns after the load, empty where nothing is reported.
    // Compared on platforms other than Windows.
    const char* debugOutput;
    int32_t bitsPerPixel;  // of an EMF; a WMF never changes it
    int32_t layoutCode;    // of the target
    int32_t resolution;    // of the target
};

// Every failure path of a load, by the call that fails. The EMF carries 16 palette
// entries; its resolution from the header is 101. Failures of the platform's own
// functions can be injected only into our platform.
const FaultCase kFaults[] = {
    {"no failure, WMF", false, [] {}, RESULT_SUCCESS, 3, "", 0, 1, 96},
    {"no failure, EMF", true, [] {}, RESULT_SUCCESS, 3, "", 4, 1, 101},
    {"file does not open", false, [] { KernelTestFailNth(KERNEL_TEST_OPEN, 1); }, RESULT_READ_ERROR, 0, "", 0, 0, 0},
#ifndef _WIN32
    {"no global block, WMF", false, [] { PlatformTestFailNth("GlobalAlloc", 1); }, RESULT_FAILURE, 0, "", 0, 0, 0},
    {"no global block, EMF", true, [] { PlatformTestFailNth("GlobalAlloc", 1); }, RESULT_FAILURE, 0, "",
     kUntouchedDepth, 0, 0},
    {"block does not lock", false, [] { PlatformTestFailNth("GlobalLock", 1); }, RESULT_FAILURE, 0, "", 0, 0, 0},
    {"GDI refuses the WMF", false, [] { PlatformTestFailNth("SetMetaFileBitsEx", 1); }, RESULT_BAD_FORMAT, 0, "", 0, 0,
     0},
    {"GDI refuses the EMF", true, [] { PlatformTestFailNth("SetEnhMetaFileBits", 1); }, RESULT_BAD_FORMAT, 0, "",
     kUntouchedDepth, 0, 0},
#endif
    {"no scratch descriptor, WMF", false, [] { KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 1); }, RESULT_BAD_FORMAT, 0,
     "", 0, 0, 0},
    {"no scratch descriptor, EMF", true, [] { KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 1); }, RESULT_BAD_FORMAT, 0,
     "", kUntouchedDepth, 0, 0},
    {"no LOGPALETTE", true, [] { KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 2); }, RESULT_SUCCESS, 3,
     "Unable to allocate memory for LOGPALETTE\r\n", kUntouchedDepth, 1, 101},
#ifndef _WIN32
    {"palette entries not delivered", true, [] { PlatformTestFailNth("GetEnhMetaFilePaletteEntries", 1); },
     RESULT_SUCCESS, 3, "GetEnhMetaFilePaletteEntries failed\r\n", 4, 1, 101},
    {"no palette object", true, [] { PlatformTestFailNth("CreatePalette", 1); }, RESULT_SUCCESS, 3, "", 4, 1, 101},
#endif
    {"no bitmap storage, WMF", false, [] { KernelTestFailNth(KERNEL_TEST_ALLOCATE_BITMAP, 1); }, KERNEL_ERROR_NO_MEMORY,
     0, "", 0, 1, 0},
    {"no bitmap storage, EMF", true, [] { KernelTestFailNth(KERNEL_TEST_ALLOCATE_BITMAP, 1); }, KERNEL_ERROR_NO_MEMORY,
     0, "", 4, 1, 0},
    {"no device context, WMF", false, [] { KernelTestFailNth(KERNEL_TEST_CREATE_DC, 1); }, RESULT_FAILURE, 0, "", 0, 1,
     96},
    {"no device context, EMF", true, [] { KernelTestFailNth(KERNEL_TEST_CREATE_DC, 1); }, RESULT_FAILURE, 0, "", 4, 1,
     101},
#ifndef _WIN32
    {"GDI makes no device context", true, [] { PlatformTestFailNth("CreateDC", 1); }, RESULT_FAILURE, 0, "", 4, 1, 101},
#endif
    {"no row buffer, WMF", false, [] { KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 2); }, RESULT_FAILURE, 0, "", 0, 1,
     96},
    {"no row buffer, EMF", true, [] { KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 3); }, RESULT_FAILURE, 0, "", 4, 1,
     101},
};

// Losing the palette is not fatal: without the LOGPALETTE, the entries or the palette object, the
// load still succeeds with 3 rows. A missing LOGPALETTE also leaves the depth unwritten, whereas
// the two later palette failures still report 4 bits.
TEST_F(FltLoadTest, EveryFailureGivesItsResultAndReleasesEverything) {
    std::string wmfPath = dir_.Write("fault.wmf", WmfOfSize(4, 3));
    std::vector<uint32_t> sixteen;
    // Sixteen greys from 0x000000 to 0xF0F0F0. The count is what matters, since 16 entries give a
    // depth of 4.
    for (uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x101010u);
    std::string emfPath = dir_.Write("fault.emf", loadtest::EmfWithPalette(sixteen));
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        // Has to come before arm(), so that the failure of the previous case is gone and calls are
        // counted for this load. Both files are written before the loop, out of reach of the
        // failures.
        loadtest::ResetFaults();
        c.arm();
        KernelBitmap target{};
        target.width = 4;
        target.height = 3;
        ImageInfo info{};
        info.bitsPerPixel = kUntouchedDepth;
        LoadOutcome outcome = Load(c.emf ? emfPath : wmfPath, 0, target, info);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.rows.size(), c.rows);
#ifndef _WIN32
        EXPECT_EQ(loadtest::DebugOutput(), c.debugOutput);
#endif
        // A WMF must keep the starting value whatever the table says, so the 0 in its rows is not
        // used.
        EXPECT_EQ(info.bitsPerPixel, c.emf ? c.bitsPerPixel : kUntouchedDepth);
        EXPECT_EQ(target.layoutCode, c.layoutCode);
        EXPECT_EQ(target.xResolution, c.resolution);
        EXPECT_EQ(target.yResolution, c.resolution);
        loadtest::LiveCounts after = loadtest::LiveNow();
        // Holds for the successful cases too: whatever a load takes is given back by the time it
        // returns, at whichever step it ended.
        EXPECT_EQ(after, before_) << loadtest::Describe(after);
    }
}

TEST_F(FltLoadTest, FileThatIsNoMetafileGivesTheWmfProbeResult) {
    struct Case {
        const char* name;
        Bytes file;
        int32_t result;
    } cases[] = {
        {"empty", {}, RESULT_BAD_FORMAT},
        {"text", Bytes(200, 'x'), RESULT_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KernelBitmap target{};
        ImageInfo info{};
        // Both probes see the bytes, and a file that neither accepts is a bad format, even when it
        // has no bytes at all.
        EXPECT_EQ(Load(dir_.Write("junk", c.file), 0, target, info).result, c.result);
        EXPECT_EQ(loadtest::LiveNow(), before_);
    }
    KernelBitmap target{};
    ImageInfo info{};
    // A file that cannot be opened is a read error, unlike one that opens and holds no metafile.
    EXPECT_EQ(Load(dir_.File("missing.wmf"), 0, target, info).result, RESULT_READ_ERROR);
}

// A first load without failures counts the reads, and the failures are then placed from the end of
// that count. The test so depends on the order of the last two reads, not on how many the probes
// make.
TEST_F(FltLoadTest, FailedDataReadIsABadFormatAndAFailedTrailingReadIsNot) {
    std::string path = dir_.Write("reads.wmf", WmfOfSize(4, 3));
    KernelBitmap target{};
    ImageInfo info{};
    // Starts the count at zero, so that it covers the one load below.
    KernelTestReset();
    ASSERT_EQ(Load(path, 0, target, info).result, RESULT_SUCCESS);
    // The file is small enough for one data read; the trailing read is the last read.
    int reads = KernelTestCallCount(KERNEL_TEST_READ);

    KernelTestReset();
    // The read before the last one fetches the metafile's data. Without it there is nothing to
    // give to GDI.
    KernelTestFailNth(KERNEL_TEST_READ, reads - 1);
    EXPECT_EQ(Load(path, 0, target, info).result, RESULT_BAD_FORMAT);
    EXPECT_EQ(loadtest::LiveNow(), before_);

    KernelTestReset();
    // By the last read the data is already complete, so its failure does not change the result.
    KernelTestFailNth(KERNEL_TEST_READ, reads);
    EXPECT_EQ(Load(path, 0, target, info).result, RESULT_SUCCESS);
}

}  // namespace

namespace {

// A target the kernel cannot make a raster of gives a documented result, not the
// kernel's own code for a bad argument.
TEST_F(FltLoadTest, TargetWithoutARasterIsNoResource) {
    // An EMF, because its bitmap takes the size from the target. A WMF would replace the width
    // with its own and never reach the kernel with these values.
    std::string path = dir_.Write("target.emf", loadtest::EmfWithPalette({}));
    // One width is negative, and the other needs more bytes for a row than 32 bits can count.
    for (int32_t width : {-4, INT32_MAX}) {
        SCOPED_TRACE(width);
        KernelBitmap target{};
        target.width = width;
        target.height = 3;
        ImageInfo info{};
        EXPECT_EQ(Load(path, 0, target, info).result, RESULT_FAILURE);
        // The metafile is already loaded when the bitmap is refused, so this path has to release
        // it as well.
        EXPECT_EQ(loadtest::LiveNow(), before_);
    }
}

}  // namespace
