// The host's side of the argument blocks and callbacks, against the fake module.
#include <gtest/gtest.h>

#include "filter_host.h"
#include "result_text.h"
#include "kernel_test.h"
#include "record_builder.h"
#include "fake_module.h"
#include "raster_test_util.h"

namespace {

using mfhost::LoadedPicture;
using mfhost::LoadOptions;
using mfhost::Outcome;
using mfhost::Raster;
using mfhosttest::Fake;
using mfhosttest::LoadBreach;
using mfhosttest::SaveBreach;

// Every test here runs the host against the fake module and then checks the kernel's counters, so
// a path that fails half way must release what it took just as a successful one does.
class FilterHost : public ::testing::Test {
protected:
    void SetUp() override {
        mfhosttest::ResetFake();
        module_ = mfhosttest::FakeFilterModule();
        // The three bytes are no metafile. The host needs a file that exists, while the fake's
        // fields decide what the module reports about it.
        file_ = dir_.Write("picture.wmf", {1, 2, 3});
        // The counts are a baseline for TearDown, which compares with them rather than with zero,
        // so whatever was live before the test does not matter.
        openFiles_ = KernelTestOpenFiles();
        memoryBlocks_ = KernelTestLiveMemoryBlocks();
        bitmaps_ = KernelTestLiveBitmaps();
    }
    // Whatever happened, the host leaves nothing of the kernel's behind.
    void TearDown() override {
        EXPECT_EQ(KernelTestOpenFiles(), openFiles_);
        EXPECT_EQ(KernelTestLiveMemoryBlocks(), memoryBlocks_);
        EXPECT_EQ(KernelTestLiveBitmaps(), bitmaps_);
    }
    // Tests steer the outcome through Fake() and the options; module and file stay the same. Empty
    // options lead to a request at 96 dpi, which gives the fake WMF 67 x 34 pixels.
    Outcome Load(const LoadOptions& options, LoadedPicture& picture) {
        return mfhost::LoadPicture(module_, file_, options, picture);
    }

    mftest::TempDir dir_;
    mfhost::FilterModule module_;
    std::string file_;
    int openFiles_ = 0, memoryBlocks_ = 0, bitmaps_ = 0;
};

// ---------------------------------------------------------------- info

TEST_F(FilterHost, InfoReportsWhatTheModuleWrote) {
    // Sizes round up: 1000 * 96 / 1440 = 66.7 gives 67 and 500 * 96 / 1440 = 33.3 gives 34. A
    // 24-bit row of 67 pixels is 201 bytes, padded to 204, and 204 * 34 = 6936.
    mfhost::PictureInfo info;
    ASSERT_TRUE(mfhost::QueryPicture(module_, file_, 96, info).ok());
    EXPECT_EQ(info.formatCode, FORMAT_WMF);
    EXPECT_EQ(info.width, 67);
    EXPECT_EQ(info.height, 34);
    EXPECT_EQ(info.sizeInBytes, 6936u);
    EXPECT_EQ(info.xResolution, 1440);
    Fake().formatCode = FORMAT_EMF;
    ASSERT_TRUE(mfhost::QueryPicture(module_, file_, 0, info).ok());
    EXPECT_EQ(info.dpi, 81);  // the module filled in the EMF's own resolution
}

// The first two cases carry the module's own result with no detail. The last two leave the fake
// set to succeed and expect no call to it, so the error and its text can only come from the host's
// look at the path.
TEST_F(FilterHost, InfoFailures) {
    const struct {
        const char* name;
        std::string path;
        int32_t moduleResult;
        int32_t result;
        const char* detail;
        int infoCalls;
    } cases[] = {
        {"not a metafile", file_, RESULT_BAD_FORMAT, RESULT_BAD_FORMAT, "", 1},
        {"read error", file_, RESULT_READ_ERROR, RESULT_READ_ERROR, "", 1},
        {"missing file", dir_.File("missing.emf"), RESULT_SUCCESS, RESULT_READ_ERROR, "no such file", 0},
        {"directory", dir_.path(), RESULT_SUCCESS, RESULT_READ_ERROR, "is a directory", 0},
    };
    for (const auto& c : cases) {
        // The reset also puts infoCalls back to zero, which the count expected per case relies on.
        mfhosttest::ResetFake();
        Fake().infoResult = c.moduleResult;
        mfhost::PictureInfo info;
        const Outcome outcome = mfhost::QueryPicture(module_, c.path, 96, info);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.detail, c.detail) << c.name;
        EXPECT_EQ(Fake().infoCalls, c.infoCalls) << c.name;
    }
    // A default-constructed module has had no entry points put in, and the host must answer with
    // its own result code.
    mfhost::FilterModule none;
    mfhost::PictureInfo info;
    EXPECT_EQ(mfhost::QueryPicture(none, file_, 96, info).result, mfhost::HOST_RESULT_NO_MODULE);
}

// ---------------------------------------------------------------- load

TEST_F(FilterHost, RowsAreStoredTheRightWayUp) {
    // Row i carries blue = i. With row order 2 row 0 is the bottom row; otherwise the top.
    for (int32_t rowOrder : {2, 0}) {
        mfhosttest::ResetFake();
        Fake().rowOrder = rowOrder;
        LoadedPicture picture;
        ASSERT_TRUE(Load({}, picture).ok()) << rowOrder;
        const Raster& r = picture.raster;
        ASSERT_EQ(r.height, 34);
        // The last pixel of the row is read, so a wrong row stride shows up as well as a wrong
        // order. With 34 rows the index fits the blue byte without wrapping. For row order 2, y =
        // 33 must hold row 0.
        for (int32_t y = 0; y < r.height; ++y) {
            const int32_t i = rowOrder == 2 ? r.height - 1 - y : y;
            EXPECT_EQ(mfhosttest::RgbOf(r, r.width - 1, y), (std::vector<uint8_t>{0x80, 0x40, static_cast<uint8_t>(i)}))
                << "row order " << rowOrder << ", y " << y;
        }
    }
}

// The module records 1440 although it was asked for 96, which shows that the raster takes its
// resolution from the loaded bitmap and not from the request.
TEST_F(FilterHost, LoadRecordsResolutionAndDepth) {
    Fake().loadResolution = 1440;
    LoadedPicture picture;
    ASSERT_TRUE(Load({}, picture).ok());
    EXPECT_EQ(picture.raster.xResolution, 1440);
    EXPECT_EQ(picture.raster.yResolution, 1440);
    EXPECT_EQ(picture.bitsPerPixel, 24);
    EXPECT_EQ(picture.info.width, 67);
    EXPECT_EQ(Fake().requestResolution, 96);
}

// The expected flags are a base of 3, plus 4 on the first row and 8 on the last, hence 7 and 11.
// Row indices run from 0 to 33 for the 34 rows, so row 34 lies outside the picture.
TEST_F(FilterHost, RowContractBreachesStopTheLoad) {
    const struct {
        LoadBreach breach;
        const char* detailPart;
    } cases[] = {
        {LoadBreach::FlagsWithoutBase, "flags 4, expected 7"}, {LoadBreach::NoFirstFlag, "flags 3, expected 7"},
        {LoadBreach::NoLastFlag, "flags 3, expected 11"},      {LoadBreach::TwoRows, "given 2 rows"},
        {LoadBreach::SkipRow, "row 2 delivered after 1"},      {LoadBreach::RepeatRow, "row 1 delivered after 2"},
        {LoadBreach::RowPastEnd, "row 34 delivered after 33"}, {LoadBreach::StopEarly, "only 33 of 34 rows"},
    };
    for (const auto& c : cases) {
        mfhosttest::ResetFake();
        Fake().loadBreach = c.breach;
        LoadedPicture picture;
        const Outcome outcome = Load({}, picture);
        EXPECT_EQ(outcome.result, mfhost::HOST_RESULT_STOPPED) << c.detailPart;
        EXPECT_NE(outcome.detail.find(c.detailPart), std::string::npos) << outcome.detail;
        // A breach seen in the callback stops the module with the host's value.
        if (c.breach != LoadBreach::StopEarly) {
            // StopEarly is left out because no single delivery is wrong there: the host can tell
            // only from the number of rows once the module has returned.
            EXPECT_EQ(Fake().callbackStop, mfhost::HOST_RESULT_STOPPED);
        }
        // Rows accepted before the breach must not be handed to the caller as a partial picture.
        EXPECT_TRUE(picture.raster.pixels.empty());
    }
}

// The host hands these results on unchanged, the bare values 0 and 2 included, and adds no detail
// of its own.
TEST_F(FilterHost, ModuleFailuresPassThrough) {
    for (int32_t result : {RESULT_FAILURE, RESULT_BAD_FORMAT, 0, 2}) {
        mfhosttest::ResetFake();
        Fake().loadResult = result;
        LoadedPicture picture;
        const Outcome outcome = Load({}, picture);
        EXPECT_EQ(outcome.result, result);
        EXPECT_EQ(outcome.detail, "");
    }
}

// The fake EMF is 200 x 100. A side left at 0 follows the proportions: width 50 gives height 25,
// height 40 gives width 80, and width 3 gives 1.5, which becomes 2. When both sides are given, as
// in 30 x 70, they are taken as they are, even if that distorts the picture.
TEST_F(FilterHost, EmfTargetSize) {
    const struct {
        int32_t width, height;
        int32_t targetWidth, targetHeight;
    } cases[] = {{0, 0, 200, 100}, {50, 0, 50, 25}, {0, 40, 80, 40}, {30, 70, 30, 70}, {3, 0, 3, 2}};
    for (const auto& c : cases) {
        mfhosttest::ResetFake();
        Fake().formatCode = FORMAT_EMF;
        LoadOptions options;
        options.width = c.width;
        options.height = c.height;
        LoadedPicture picture;
        ASSERT_TRUE(Load(options, picture).ok());
        EXPECT_EQ(Fake().targetWidth, c.targetWidth) << c.width << "x" << c.height;
        EXPECT_EQ(Fake().targetHeight, c.targetHeight) << c.width << "x" << c.height;
        EXPECT_EQ(picture.raster.width, c.targetWidth);
        EXPECT_EQ(picture.raster.height, c.targetHeight);
    }
}

TEST_F(FilterHost, WmfSizeIsExact) {
    // 1000 x 500 units at 1440 per inch: 134 x 67 pixels first at 192 dpi; 500 x 250 from
    // 719 (0: any resolution that gives the size will do); 100 x 100 needs 286 dpi for its
    // height, where the width is 199, resampled.
    const struct {
        int32_t dpi, width, height;
        int32_t chosenDpi, drawnWidth, rasterWidth, rasterHeight;
    } cases[] = {{96, 134, 0, 192, 134, 134, 67},      {0, 0, 250, 719, 500, 500, 250},
                 {96, 1000, 0, 0, 1000, 1000, 500},    {300, 67, 0, 96, 67, 67, 34},
                 {96, 100, 100, 286, 199, 100, 100}};
    // Sizes round up, so a size is first reached just above the pixel before it. For width 134,
    // 191 dpi gives 132.6, hence 133, and 192 gives 133.3, hence 134. For 500 x 250, 718 dpi
    // already gives the height but only 499 across. Width 1000 comes out at both 1439 and 1440, so
    // that case names no resolution. A requested width overrides the dpi option, as 300 with width
    // 67 shows.
    for (const auto& c : cases) {
        mfhosttest::ResetFake();
        LoadOptions options;
        options.dpi = c.dpi;
        options.width = c.width;
        options.height = c.height;
        LoadedPicture picture;
        ASSERT_TRUE(Load(options, picture).ok());
        if (c.chosenDpi != 0) {
            EXPECT_EQ(Fake().requestResolution, c.chosenDpi) << c.width << "x" << c.height;
        }
        // The size asked of the module and the size of the final raster are checked apart, as they
        // differ when the host resamples: 199 pixels drawn, 100 kept.
        EXPECT_EQ(Fake().targetWidth, c.drawnWidth) << c.width << "x" << c.height;
        EXPECT_EQ(picture.raster.width, c.rasterWidth);
        EXPECT_EQ(picture.raster.height, c.rasterHeight);
    }
}

TEST_F(FilterHost, RefusesEmptyAndHugePicturesBeforeLoading) {
    const struct {
        int32_t width, height;
        int32_t result;
    } cases[] = {{0, 500, mfhost::HOST_RESULT_EMPTY_PICTURE},
                 {1000, 0, mfhost::HOST_RESULT_EMPTY_PICTURE},
                 {30000, 30000, mfhost::HOST_RESULT_TOO_LARGE}};
    for (const auto& c : cases) {
        mfhosttest::ResetFake();
        Fake().logicalWidth = c.width;
        Fake().logicalHeight = c.height;
        LoadedPicture picture;
        LoadOptions options;
        // At 96 dpi, 30000 units would be only 30000 * 96 / 1440 = 2000 pixels, and the last case
        // would not be huge.
        options.dpi = 0;
        EXPECT_EQ(Load(options, picture).result, c.result);
        // The refusal has to rest on the reported size alone, before the module draws anything.
        EXPECT_EQ(Fake().loadCalls, 0);
    }
}

// ---------------------------------------------------------------- save

struct SaveCase {
    int32_t bitsPerPixel;
    int32_t sourceRowOrder;  // -1: as the kernel made it
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// messages, so it must stay in the namespace of SaveCase.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.bitsPerPixel << " bits, source row order " << c.sourceRowOrder;
}

// Deriving from FilterHost brings its setup and the leak checks to each parameter as well.
class FilterHostSave : public FilterHost, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(FilterHostSave, SuppliesDescriptorPaletteAndRowsBottomFirst) {
    const SaveCase& c = GetParam();
    Fake().sourceRowOrder = c.sourceRowOrder;
    // The 15 colours fit an 8-bit palette exactly, so both depths must give the pixels back
    // without loss.
    Raster raster = mfhosttest::PatternRaster(5, 3);  // 15 colours
    raster.xResolution = 150;
    const Outcome outcome = mfhost::SavePicture(module_, raster, dir_.File("out.emf"), FORMAT_EMF, c.bitsPerPixel);
    ASSERT_TRUE(outcome.ok()) << mfhost::DescribeOutcome(outcome);

    const KernelBitmap& d = Fake().descriptor;
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.height, 3);
    EXPECT_EQ(d.bitsPerPixel, c.bitsPerPixel);
    // Rows are padded to a multiple of four: 5 * 3 = 15 bytes become 16 at 24 bits, and 5 become 8
    // at 8 bits.
    EXPECT_EQ(d.bytesPerLine, c.bitsPerPixel == 24 ? 16 : 8);
    EXPECT_EQ(d.colorCount, c.bitsPerPixel == 24 ? 0 : 15);
    EXPECT_EQ(d.xResolution, 150);
    EXPECT_EQ((Fake().flagsAtBegin & SAVE_FLAG_24BPP) != 0, c.bitsPerPixel == 24);

    // The index order depends on how the source bitmap is stored, but the file wants the bottom
    // row first either way. In a bottom-up bitmap that is index 0; in a top-down one of three rows
    // it is index 2, so the indices run backwards.
    const bool bottomUp = c.sourceRowOrder < 0 || c.sourceRowOrder == 2;
    EXPECT_EQ(Fake().rowIndices, bottomUp ? std::vector<int32_t>({0, 1, 2}) : std::vector<int32_t>({2, 1, 0}));
    ASSERT_EQ(Fake().rows.size(), 3u);
    const std::vector<uint8_t>& palette = Fake().paletteBytes;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t y = 2 - k;  // the k-th row written is the k-th from the bottom
        const std::vector<uint8_t>& row = Fake().rows[static_cast<size_t>(k)];
        for (int32_t x = 0; x < 5; ++x) {
            std::vector<uint8_t> bgr;
            if (c.bitsPerPixel == 24) {
                bgr.assign(row.begin() + 3 * x, row.begin() + 3 * x + 3);
            } else {
                // An index of 15 or more would point at an unused entry. The check also stops the
                // test before a bad index is used for the lookup below.
                ASSERT_LT(row[static_cast<size_t>(x)], 15);
                // Eight bytes precede the entries, which take four bytes each in the order blue,
                // green, red, so index 14 is found at 8 + 4 * 14 = 64.
                const size_t at = 8 + 4 * row[static_cast<size_t>(x)];
                bgr.assign(palette.begin() + static_cast<long>(at), palette.begin() + static_cast<long>(at) + 3);
            }
            const std::vector<uint8_t> rgb = mfhosttest::RgbOf(raster, x, y);
            EXPECT_EQ(bgr, (std::vector<uint8_t>{rgb[2], rgb[1], rgb[0]})) << "row " << k << " pixel " << x;
        }
        // Padding bytes are zero.
        for (size_t i = c.bitsPerPixel == 24 ? 15 : 5; i < row.size(); ++i) EXPECT_EQ(row[i], 0) << i;
    }
    // Unused palette entries are zero, up to 256 of them.
    for (size_t i = 8 + 4 * 15; i < palette.size() && c.bitsPerPixel == 8; ++i) EXPECT_EQ(palette[i], 0);
}

// Both depths run with the kernel's own row order and with order 0, which covers both directions
// of the row indices.
INSTANTIATE_TEST_SUITE_P(Depths, FilterHostSave,
                         ::testing::Values(SaveCase{24, -1}, SaveCase{8, -1}, SaveCase{24, 0}, SaveCase{8, 0}));

TEST_F(FilterHost, SaveContractBreaches) {
    const struct {
        SaveBreach breach;
        int32_t result;
        const char* detailPart;
    } cases[] = {
        {SaveBreach::NoEnd, RESULT_SUCCESS, "end callback called 0 times"},
        {SaveBreach::TwoEnds, RESULT_SUCCESS, "end callback called 2 times"},
        {SaveBreach::RowsOutOfOrder, mfhost::HOST_RESULT_STOPPED, "row 2 asked for as row 1"},
        {SaveBreach::WrongDepthToBegin, 0, "begin callback called with unexpected arguments"},
    };
    for (const auto& c : cases) {
        mfhosttest::ResetFake();
        Fake().saveBreach = c.breach;
        const Outcome outcome =
            mfhost::SavePicture(module_, mfhosttest::PatternRaster(4, 4), dir_.File("out.wmf"), FORMAT_WMF, 24);
        // This is what the fake's save returned, not what the host reported. With a missing or
        // doubled end call the module itself claims success, and the host must still turn that
        // into a failure.
        EXPECT_EQ(Fake().saveResult, c.result) << c.detailPart;
        EXPECT_NE(outcome.result, RESULT_SUCCESS);
        EXPECT_NE(outcome.detail.find(c.detailPart), std::string::npos) << outcome.detail;
    }
}

// The host must refuse rather than approximate colours. The call count is checked before the
// 24-bit save, which reaches the module and would raise it; that save shows the raster itself is
// acceptable.
TEST_F(FilterHost, EightBitsNeedAnExactPalette) {
    Raster raster = mfhosttest::PatternRaster(40, 40);  // more than 256 colours
    const Outcome outcome = mfhost::SavePicture(module_, raster, dir_.File("out.emf"), FORMAT_EMF, 8);
    EXPECT_EQ(outcome.result, RESULT_UNSUPPORTED_DEPTH);
    EXPECT_NE(outcome.detail.find("more than 256 colours"), std::string::npos);
    EXPECT_EQ(Fake().saveCalls, 0);
    EXPECT_TRUE(mfhost::SavePicture(module_, raster, dir_.File("out.emf"), FORMAT_EMF, 24).ok());
}

// A default-constructed raster has no pixels, and the host turns it down before calling the
// module.
TEST_F(FilterHost, SaveRefusesAnEmptyRaster) {
    EXPECT_EQ(mfhost::SavePicture(module_, Raster{}, dir_.File("out.emf"), FORMAT_EMF, 24).result,
              mfhost::HOST_RESULT_EMPTY_PICTURE);
    EXPECT_EQ(Fake().saveCalls, 0);
}

// The first bitmap allocation fails, before the module is called, so the kernel's error comes back
// as the host's result.
TEST_F(FilterHost, SaveSourceBitmapFailure) {
    KernelTestFailNth(KERNEL_TEST_ALLOCATE_BITMAP, 1);
    const Outcome outcome =
        mfhost::SavePicture(module_, mfhosttest::PatternRaster(2, 2), dir_.File("o.emf"), FORMAT_EMF, 24);
    KernelTestReset();
    EXPECT_EQ(outcome.result, KERNEL_ERROR_NO_MEMORY);
    EXPECT_EQ(Fake().saveCalls, 0);
}

// Here the failure comes later, inside the begin callback, so the module is already running: it
// receives RESULT_FAILURE from the host and the save ends with that value.
TEST_F(FilterHost, SaveSupplyFailureIsTheHostsBeginResult) {
    // The 2 counts the host's memory allocations in order, so it must change if another block is
    // allocated ahead of the row buffer.
    KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 2);  // the row buffer
    const Outcome outcome =
        mfhost::SavePicture(module_, mfhosttest::PatternRaster(2, 2), dir_.File("o.emf"), FORMAT_EMF, 24);
    KernelTestReset();
    EXPECT_EQ(Fake().beginResult, RESULT_FAILURE);
    EXPECT_EQ(outcome.result, RESULT_FAILURE);
}

}  // namespace
