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

class RealModule : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(module_.Open(METAFILTER_MODULE_PATH, error)) << error;
        openFiles_ = KernelTestOpenFiles();
        memoryBlocks_ = KernelTestLiveMemoryBlocks();
    }
    void TearDown() override {
        EXPECT_EQ(KernelTestOpenFiles(), openFiles_);
        EXPECT_EQ(KernelTestLiveMemoryBlocks(), memoryBlocks_);
    }
    mftest::TempDir dir_;
    mfhost::FilterModule module_;
    int openFiles_ = 0, memoryBlocks_ = 0;
};

mftest::Bytes PlaceableWmf() {
    mftest::WmfBuilder w;
    w.SetPlaceable(0, 0, 1000, 500, 1440);
    w.Rectangle(0, 0, 100, 100).Eof();
    return w.Build();
}

// Recorded on a 1024 x 768 pixel, 320 x 240 mm device, with an A4 frame.
mftest::Bytes A4Emf() {
    mftest::EmfBuilder e;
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
        uint32_t sizeInBytes;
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
        EXPECT_EQ(info.requestResolution, c.requestAfter) << c.name;
    }
}

TEST_F(RealModule, LoadDeliversEveryRow) {
    mfhost::LoadedPicture picture;
    const Outcome outcome = mfhost::LoadPicture(module_, dir_.Write("p.wmf", PlaceableWmf()), {}, picture);
    ASSERT_TRUE(outcome.ok()) << mfhost::DescribeOutcome(outcome);
    EXPECT_EQ(picture.raster.width, 67);
    EXPECT_EQ(picture.raster.height, 34);
    EXPECT_EQ(picture.raster.xResolution, 96);
}

TEST_F(RealModule, SavedFilesAreWhatInfoReads) {
    // 30 x 20 in blocks of 5 x 5 pixels: 24 colours, so 8 bits per pixel can hold it.
    mfhost::Raster raster;
    mfhost::ResizeRaster(raster, 30, 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            uint8_t* p = mfhost::PixelAt(raster, x, y);
            p[0] = static_cast<uint8_t>(40 * (x / 5));
            p[1] = static_cast<uint8_t>(60 * (y / 5));
            p[2] = 200;
        }
    const struct {
        int32_t format, bpp;
        const char* name;
    } cases[] = {{FORMAT_EMF, 24, "a.emf"}, {FORMAT_EMF, 8, "b.emf"}, {FORMAT_WMF, 24, "c.wmf"}, {FORMAT_WMF, 8, "d.wmf"}};
    for (const auto& c : cases) {
        const std::string path = dir_.File(c.name);
        const Outcome saved = mfhost::SavePicture(module_, raster, path, c.format, c.bpp);
        ASSERT_TRUE(saved.ok()) << c.name << ": " << mfhost::DescribeOutcome(saved);
        PictureInfo info;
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
    const Outcome outcome =
        mfhost::SavePicture(module_, mfhosttest::PatternRaster(2, 2), dir_.File("none/x.emf"), FORMAT_EMF, 24);
    EXPECT_EQ(outcome.result, RESULT_CREATE_ERROR);
}

}  // namespace
