// What the writers refuse rather than write a file that lies, and what they do without a
// device to measure or memory for the bitmap information. A refused save calls begin and
// end, asks for no row, creates no file and leaves nothing live.
#include <gtest/gtest.h>

#include "kernel_test.h"
#include "save_test_host.h"
#include "saved_file.h"

namespace savetest {
namespace {

using mftest::GetI32;
using mftest::GetU32;

class SaveRefusalTest : public ::testing::Test {
protected:
    void SetUp() override { KernelTestReset(); }
    void TearDown() override { KernelTestReset(); }
    mftest::TempDir dir;
};

struct DescriptorCase {
    const char* name;
    int32_t format;
    int32_t requestBits;
    ImageSpec image;
    int32_t result;
};

const DescriptorCase kDescriptorCases[] = {
    // Colour counts beyond what a DIB and the record buffer hold.
    {"Emf257Colours", FORMAT_EMF, 8, {4, 3, 8, 257, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"Wmf257Colours", FORMAT_WMF, 8, {4, 3, 8, 257, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfHugeColourCount", FORMAT_WMF, 8, {4, 3, 8, 100000, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"EmfNegativeColours", FORMAT_EMF, 24, {4, 3, 24, -1, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfNegativeColours", FORMAT_WMF, 24, {4, 3, 24, -1, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"Wmf256Colours", FORMAT_WMF, 8, {4, 3, 8, 256, 96}, RESULT_SUCCESS},
    // WMF coordinates are signed 16-bit and Inch unsigned 16-bit.
    {"WmfWidth32768", FORMAT_WMF, 24, {32768, 1, 24, 0, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfHeight32768", FORMAT_WMF, 24, {1, 32768, 24, 0, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfWidth32767", FORMAT_WMF, 24, {32767, 1, 24, 0, 96}, RESULT_SUCCESS},
    {"EmfWidth32768", FORMAT_EMF, 24, {32768, 1, 24, 0, 96}, RESULT_SUCCESS},
    {"WmfResolution65536", FORMAT_WMF, 24, {4, 3, 24, 0, 65536}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfResolutionNegative", FORMAT_WMF, 24, {4, 3, 24, 0, -1}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfResolution65535", FORMAT_WMF, 24, {4, 3, 24, 0, 65535}, RESULT_SUCCESS},
    {"EmfResolution65536", FORMAT_EMF, 24, {4, 3, 24, 0, 65536}, RESULT_SUCCESS},
    // Row lengths other than the DIB row length would be declared wrongly.
    {"EmfRowTooShort", FORMAT_EMF, 24, {4, 3, 24, 0, 96, 8}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfRowTooLong", FORMAT_WMF, 24, {4, 3, 24, 0, 96, 16}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfRowOddLength", FORMAT_WMF, 8, {3, 3, 8, 256, 96, 3}, RESULT_UNSUPPORTED_IMAGE},
    {"EmfRowNegative", FORMAT_EMF, 24, {4, 3, 24, 0, 96, -12}, RESULT_UNSUPPORTED_IMAGE},
    {"EmfBitCount7", FORMAT_EMF, 8, {4, 3, 7, 0, 96, 4}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfBitCount0", FORMAT_WMF, 8, {4, 3, 0, 0, 96, 0}, RESULT_UNSUPPORTED_IMAGE},
    // Negative sizes would make the declared sizes negative.
    {"EmfNegativeWidth", FORMAT_EMF, 24, {-4, 3, 24, 0, 96, 0}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfNegativeHeight", FORMAT_WMF, 24, {4, -3, 24, 0, 96}, RESULT_UNSUPPORTED_IMAGE},
    // More pixel bytes than 32-bit sizes count: 160000 bytes x 30000 rows.
    {"EmfPixelBytesBeyond32Bits", FORMAT_EMF, 24, {40000, 30000, 32, 0, 96}, RESULT_UNSUPPORTED_IMAGE},
    // A frame of W x 25 hundredths of a millimetre beyond 32 bits.
    {"EmfFrameBeyond32Bits", FORMAT_EMF, 24, {90000000, 1, 24, 0, 96}, RESULT_UNSUPPORTED_IMAGE},
    // A picture without pixels would load back as nothing.
    {"EmfHeightZero", FORMAT_EMF, 24, {7, 0, 24, 0, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"EmfIndexedHeightZero", FORMAT_EMF, 8, {7, 0, 8, 256, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfHeightZero", FORMAT_WMF, 24, {7, 0, 24, 0, 96}, RESULT_UNSUPPORTED_IMAGE},
    {"WmfWidthZero", FORMAT_WMF, 8, {0, 3, 8, 256, 96, 0}, RESULT_UNSUPPORTED_IMAGE},
    {"EmfWidthZero", FORMAT_EMF, 24, {0, 3, 24, 0, 96, 0}, RESULT_UNSUPPORTED_IMAGE},
};

class DescriptorRefusalTest : public ::testing::TestWithParam<DescriptorCase> {
protected:
    void SetUp() override { KernelTestReset(); }
    mftest::TempDir dir;
};

TEST_P(DescriptorRefusalTest, RefusesBeforeWritingAnything) {
    const DescriptorCase& c = GetParam();
    TestHost host;
    host.SetImage(c.image);
    const std::string path = dir.File("refused");
    EXPECT_EQ(Save(host, path, c.format, c.requestBits), c.result);
    EXPECT_EQ(host.beginCalls, 1);
    EXPECT_EQ(host.endCalls, 1);
    if (c.result == RESULT_SUCCESS) {
        EXPECT_EQ(host.rowCalls, c.image.height);
        EXPECT_FALSE(mftest::ReadFileBytes(path).empty());
    } else {
        EXPECT_EQ(host.rowCalls, 0);
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_WRITE), 0);
    }
    EXPECT_TRUE(NothingLive());
}

INSTANTIATE_TEST_SUITE_P(Descriptors, DescriptorRefusalTest, ::testing::ValuesIn(kDescriptorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Blocks the writer would read that the host did not hand out.
TEST_F(SaveRefusalTest, MissingHostBlocksFailTheSave) {
    struct Case {
        const char* name;
        int32_t format;
        int32_t bits;
        int32_t colors;
        bool descriptor, rowBuffer, palette;
        int32_t result;
    } const cases[] = {
        {"no descriptor", FORMAT_EMF, 24, 0, false, true, true, RESULT_FAILURE},
        {"no descriptor", FORMAT_WMF, 24, 0, false, true, true, RESULT_FAILURE},
        {"no row buffer", FORMAT_EMF, 24, 0, true, false, true, RESULT_FAILURE},
        {"no row buffer", FORMAT_WMF, 24, 0, true, false, true, RESULT_FAILURE},
        {"no palette for the colour table", FORMAT_WMF, 24, 4, true, true, false, RESULT_FAILURE},
        {"no palette for the end record", FORMAT_EMF, 8, 0, true, true, false, RESULT_FAILURE},
        // Nothing reads the palette of a WMF without a colour table.
        {"no palette, none needed", FORMAT_WMF, 8, 0, true, true, false, RESULT_SUCCESS},
        {"no palette, none needed", FORMAT_EMF, 24, 0, true, true, false, RESULT_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", format " << c.format);
        TestHost host;
        host.SetImage({4, 3, c.bits, c.colors, 96});
        host.giveDescriptor = c.descriptor;
        host.giveRowBuffer = c.rowBuffer;
        host.givePalette = c.palette;
        const std::string path = dir.File("blocks");
        EXPECT_EQ(Save(host, path, c.format, c.bits), c.result);
        EXPECT_EQ(host.endCalls, 1);
        if (c.result != RESULT_SUCCESS) {
            EXPECT_TRUE(mftest::ReadFileBytes(path).empty());
        }
        EXPECT_TRUE(NothingLive());
    }
}

TEST_F(SaveRefusalTest, MissingRequestPartsAreRefusedBeforeOpening) {
    EXPECT_EQ(fltSave(nullptr), RESULT_FAILURE);
    TestHost host;
    host.SetImage({});
    const std::string path = dir.File("parts");
    for (int missing = 0; missing < 3; ++missing) {
        SaveRequest request = host.Request(path, FORMAT_EMF, 24);
        host.request = &request;
        if (missing == 0) request.beginCallback = nullptr;
        if (missing == 1) request.rowCallback = nullptr;
        if (missing == 2) request.endCallback = nullptr;
        EXPECT_EQ(fltSave(&request), RESULT_FAILURE) << missing;
    }
    SaveRequest unnamed = host.Request(path, FORMAT_WMF, 8);
    unnamed.fileName = nullptr;
    host.request = &unnamed;
    EXPECT_EQ(fltSave(&unnamed), RESULT_CREATE_ERROR);
    EXPECT_EQ(host.beginCalls + host.endCalls, 0);
    EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_OPEN), 0);
    EXPECT_FALSE(FileExists(path));
}

// Without a device context the frame is that of the display the bitmap device reports:
// 25 hundredths of a millimetre per pixel, 1280 x 1024 pixels over 320 x 256 mm. A source
// of 8 bits per pixel gets no device context from the kernel either.
TEST_F(SaveRefusalTest, NoDeviceContextFallsBackToTheDisplayMeasures) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "device context fails" : "8-bit source");
        KernelTestReset();
        TestHost host;
        host.SetImage({100, 50, 24, 0, 96});
        if (way == 0) {
            KernelTestFailNth(KERNEL_TEST_CREATE_DC, 1);
        } else {
            KernelFreeBitmap(&host.source);
            KernelInitBitmap(&host.source, 100, 50, 8);
            KernelAllocateBitmap(&host.source, KERNEL_STORAGE_HEAP);
        }
        const std::string path = dir.File("nodc.emf");
        ASSERT_EQ(Save(host, path, FORMAT_EMF, 24), RESULT_SUCCESS);
        EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_CREATE_DC), 1);
        const Bytes file = mftest::ReadFileBytes(path);
        const std::vector<int32_t> expected = {2500, 1250, 1280, 1024, 320, 256};
        const std::vector<int32_t> written = {GetI32(file, 32), GetI32(file, 36), GetI32(file, 72),
                                              GetI32(file, 76), GetI32(file, 80), GetI32(file, 84)};
        EXPECT_EQ(written, expected);
        EXPECT_EQ(file.size(), 15316u);
        EXPECT_TRUE(NothingLive());
    }
}

// The EMF's bitmap information block is its only allocation besides the record buffer.
TEST_F(SaveRefusalTest, NoMemoryForTheBitmapInformation) {
    TestHost host;
    host.SetImage({4, 3, 24, 0, 96});
    const std::string path = dir.File("noinfo.emf");
    // The record buffer, then the information block.
    KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 2);
    EXPECT_EQ(Save(host, path, FORMAT_EMF, 24), RESULT_FAILURE);
    EXPECT_EQ(host.rowCalls, 0);
    EXPECT_EQ(host.endCalls, 1);
    EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_WRITE), 1 + 5 + 1);  // header, mapping, bitmap head
    EXPECT_FALSE(FileExists(path));                                // what was written is gone
    EXPECT_TRUE(NothingLive());

    // The WMF writer allocates nothing of its own.
    KernelTestReset();
    KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 2);
    EXPECT_EQ(Save(host, dir.File("noinfo.wmf"), FORMAT_WMF, 24), RESULT_SUCCESS);
    EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_ALLOC_MEMORY), 1);
    EXPECT_TRUE(NothingLive());
}

}  // namespace
}  // namespace savetest
