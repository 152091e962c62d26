// The host driving the real module: the argument blocks line up on both sides, and a
// saved raster comes back as the metafile the module says it wrote.
#include <gtest/gtest.h>

#include "filter_host.h"
#include "kernel_test.h"
#include "record_builder.h"
#include "raster_test_util.h"

namespace {

using mfhost::Outcome;
using mfhost::PictureInfo;

// Opens the module anew for each test and checks afterwards that the test left no file open and no
// memory block allocated.
class RealModule : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(module_.Open(METAFILTER_MODULE_PATH, error)) << error;
        // The counts are taken after Open, so whatever loading the module itself holds is part of
        // the baseline and not reported as a leak.
        openFiles_ = KernelTestOpenFiles();
        memoryBlocks_ = KernelTestLiveMemoryBlocks();
    }
    void TearDown() override {
        EXPECT_EQ(KernelTestOpenFiles(), openFiles_);
        EXPECT_EQ(KernelTestLiveMemoryBlocks(), memoryBlocks_);
    }
    // Members are destroyed in reverse order, so the module goes before the directory its files
    // were in.
    mftest::TempDir dir_;
    mfhost::FilterModule module_;
    int openFiles_ = 0, memoryBlocks_ = 0;
};

mftest::Bytes PlaceableWmf() {
    mftest::WmfBuilder w;
    // 1000 x 500 units at 1440 per inch. At 96 dpi that is 66.7 x 33.3 pixels, and the tests
    // expect both rounded up, 67 x 34.
    w.SetPlaceable(0, 0, 1000, 500, 1440);
    w.Rectangle(0, 0, 100, 100).Eof();
    return w.Build();
}

// Recorded on a 1024 x 768 pixel, 320 x 240 mm device, with an A4 frame.
mftest::Bytes A4Emf() {
    mftest::EmfBuilder e;
    // The frame counts hundredths of a millimetre, so this is 210 x 297 mm. The device has 1024 /
    // 320 = 3.2 pixels per mm, which gives 672 x 950 pixels and 3.2 * 25.4 = 81 dpi.
    e.header.frame[2] = 21000;
    e.header.frame[3] = 29700;
    e.header.device[0] = 1024;
    e.header.device[1] = 768;
    e.header.millimeters[0] = 320;
    e.header.millimeters[1] = 240;
    e.Eof();
    return e.Build();
}

TEST_F(RealModule, InfoThroughTheArgumentBlocks) {
    const struct {
        const char* name;
        mftest::Bytes bytes;
        int32_t dpi;
        int32_t format, width, height;
        // Rows are padded to four bytes: 67 pixels take 201 bytes, stored as 204, and 34 rows make
        // 6936.
        uint32_t sizeInBytes;
        // Resolution is the picture's own, whatever was asked for. requestAfter is the dpi left in
        // the info: a request of 0 stays 0 for the WMF but becomes 81 for the EMF. At 300 the EMF
        // size scales from that rounded 81: 672 * 300 / 81 gives 2489.
        int32_t resolution, requestAfter;
    } cases[] = {
        {"placeable at 96", PlaceableWmf(), 96, FORMAT_WMF, 67, 34, 6936, 1440, 96},
        {"placeable at 0", PlaceableWmf(), 0, FORMAT_WMF, 1000, 500, 1500000, 1440, 0},
        {"emf at 0", A4Emf(), 0, FORMAT_EMF, 672, 950, 1915200, 81, 81},
        {"emf at 300", A4Emf(), 300, FORMAT_EMF, 2489, 3519, 26279892, 81, 300},
    };
    for (const auto& c : cases) {
        PictureInfo info;
        const Outcome outcome = mfhost::QueryPicture(module_, dir_.Write("f", c.bytes), c.dpi, info);
        ASSERT_TRUE(outcome.ok()) << c.name << ": " << mfhost::DescribeOutcome(outcome);
        EXPECT_EQ(info.formatCode, c.format) << c.name;
        EXPECT_EQ(info.width, c.width) << c.name;
        EXPECT_EQ(info.height, c.height) << c.name;
        EXPECT_EQ(info.bitsPerPixel, 24) << c.name;
        EXPECT_EQ(info.sizeInBytes, c.sizeInBytes) << c.name;
        EXPECT_EQ(info.xResolution, c.resolution) << c.name;
        EXPECT_EQ(info.yResolution, c.resolution) << c.name;
        EXPECT_EQ(info.rowOrder, 2) << c.name;
        EXPECT_EQ(info.dpi, c.requestAfter) << c.name;
    }
}

TEST_F(RealModule, LoadDeliversEveryRow) {
    mfhost::LoadedPicture picture;
    // With default options the size is the one fltInfo gives at 96 dpi, and the raster carries 96
    // rather than the 1440 units per inch of the header.
    const Outcome outcome = mfhost::LoadPicture(module_, dir_.Write("p.wmf", PlaceableWmf()), {}, picture);
    ASSERT_TRUE(outcome.ok()) << mfhost::DescribeOutcome(outcome);
    EXPECT_EQ(picture.raster.width, 67);
    EXPECT_EQ(picture.raster.height, 34);
    EXPECT_EQ(picture.raster.xResolution, 96);
}

// The resolution for a wanted WMF size is worked out from two fltInfo answers; the
// expected ones are those the earlier search through repeated fltInfo calls chose.
// A WMF comes out at the size asked (the other side by the aspect of its logical extents),
// drawn at the smallest resolution whose size covers it and resampled where that is
// larger; the resolution is worked out, not searched for with fltInfo.
TEST_F(RealModule, WmfSizeIsExactFromTheSmallestCoveringResolution) {
    const auto placeable = [](int16_t width, int16_t height, uint16_t inch) {
        mftest::WmfBuilder w;
        w.SetPlaceable(width < 0 ? -width : 0, height < 0 ? -height : 0, width < 0 ? 0 : width, height < 0 ? 0 : height,
                       inch);
        w.SetMapMode(8).Rectangle(10, 20, 50, 40).Eof();
        return w.Build();
    };
    mftest::WmfBuilder fixed, viewport, plain;
    fixed.SetPlaceable(0, 0, 1000, 800, 1440).SetMapMode(2).Eof();
    viewport.SetPlaceable(0, 0, 1000, 800, 1440).SetMapMode(8).SetViewportExt(200, 150).Eof();
    plain.SetMapMode(8).SetWindowExt(400, 300).Rectangle(10, 20, 50, 40).Eof();
    const struct {
        const char* name;
        mftest::Bytes bytes;
        int32_t dpi, width, height;
        int32_t chosenDpi, rasterWidth, rasterHeight;
    } cases[] = {
        // Drawn at 134 x 67 exactly; at 191 dpi it would be 133 wide.
        {"exact at 192", placeable(1000, 500, 1440), 96, 134, 0, 192, 134, 67},
        // 646 x 431 at 62 dpi, resampled (61 gives 636).
        {"resampled", placeable(15000, 10000, 1440), 96, 640, 0, 62, 640, 427},
        {"by height", placeable(137, 91, 72), 96, 0, 50, 39, 75, 50},
        {"negative width", placeable(-1000, 500, 1000), 96, 333, 0, 334, 333, 167},
        {"negative height from 0", placeable(1000, -700, 576), 0, 0, 77, 65, 110, 77},
        {"both negative from 0", placeable(-37, -53, 2540), 0, 134, 0, 9268, 134, 192},
        {"tiny frame", placeable(7, 3, 2540), 96, 67, 0, 23949, 67, 29},
        {"from 300", placeable(3000, 4000, 96), 300, 200, 0, 7, 200, 267},
        // Both sides: 199 x 100 at 286 dpi, resampled to the box.
        {"both sides", placeable(1000, 500, 1440), 96, 100, 100, 286, 100, 100},
        {"no placeable header", plain.Build(), 96, 640, 0, 154, 640, 480},
        // Sizes that do not follow the resolution are resampled from the one drawn.
        {"fixed map mode", fixed.Build(), 96, 134, 0, 96, 134, 107},
        {"viewport extent", viewport.Build(), 96, 134, 0, 96, 134, 101},
    };
    for (const auto& c : cases) {
        mfhost::LoadOptions options;
        options.dpi = c.dpi;
        options.width = c.width;
        options.height = c.height;
        mfhost::LoadedPicture picture;
        const std::string path = dir_.Write("size.wmf", c.bytes);
        KernelTestReset();
        const Outcome outcome = mfhost::LoadPicture(module_, path, options, picture);
        ASSERT_TRUE(outcome.ok()) << c.name << ": " << mfhost::DescribeOutcome(outcome);
        EXPECT_EQ(picture.info.dpi, c.chosenDpi) << c.name;
        EXPECT_EQ(picture.raster.width, c.rasterWidth) << c.name;
        EXPECT_EQ(picture.raster.height, c.rasterHeight) << c.name;
        // fltInfo at the resolution asked for, at 0 (or the units per inch), at the one
        // chosen, and fltLoad's own open.
        EXPECT_LE(KernelTestCallCount(KERNEL_TEST_OPEN), 4) << c.name;
    }
}

TEST_F(RealModule, SavedFilesAreWhatInfoReads) {
    // 30 x 20 in blocks of 5 x 5 pixels: 24 colours, so 8 bits per pixel can hold it.
    mfhost::Raster raster;
    mfhost::ResizeRaster(raster, 30, 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            uint8_t* p = mfhost::PixelAt(raster, x, y);
            // x / 5 reaches 5 and y / 5 reaches 3, so the largest values are 200 and 180. Nothing
            // wraps in a byte, and the 6 x 4 blocks keep distinct colours.
            p[0] = static_cast<uint8_t>(40 * (x / 5));
            p[1] = static_cast<uint8_t>(60 * (y / 5));
            p[2] = 200;
        }
    const struct {
        int32_t format, bpp;
        const char* name;
    } cases[] = {
        {FORMAT_EMF, 24, "a.emf"}, {FORMAT_EMF, 8, "b.emf"}, {FORMAT_WMF, 24, "c.wmf"}, {FORMAT_WMF, 8, "d.wmf"}};
    for (const auto& c : cases) {
        const std::string path = dir_.File(c.name);
        const Outcome saved = mfhost::SavePicture(module_, raster, path, c.format, c.bpp);
        ASSERT_TRUE(saved.ok()) << c.name << ": " << mfhost::DescribeOutcome(saved);
        PictureInfo info;
        // Asking at 0 returns a WMF's size in its own units, which is what allows the comparison
        // with 30 x 20 below.
        ASSERT_TRUE(mfhost::QueryPicture(module_, path, 0, info).ok()) << c.name;
        EXPECT_EQ(info.formatCode, c.format) << c.name;
        if (c.format == FORMAT_WMF) {
            // The WMF keeps the pixel size as its frame and the resolution as units per inch.
            EXPECT_EQ(info.width, 30) << c.name;
            EXPECT_EQ(info.height, 20) << c.name;
            EXPECT_EQ(info.xResolution, 96) << c.name;
        }
    }
}

TEST_F(RealModule, SaveIntoAMissingDirectory) {
    // The directory none is never created, so the module cannot create the file. TearDown also
    // checks that this failing path releases its files and memory.
    const Outcome outcome =
        mfhost::SavePicture(module_, mfhosttest::PatternRaster(2, 2), dir_.File("none/x.emf"), FORMAT_EMF, 24);
    EXPECT_EQ(outcome.result, RESULT_CREATE_ERROR);
}

}  // namespace
