// The EMF as written, byte for byte: header, mapping records, stretched DIB record with its
// bitmap information, colour table and rows, end record with or without a palette.
#include <algorithm>

#include <gtest/gtest.h>

#include "windows_api.h"
#include "kernel_test.h"
#include "save_test_host.h"
#include "saved_file.h"

namespace savetest {
namespace {

using mftest::GetI32;
using mftest::GetU16;
using mftest::GetU32;

struct EmfCase {
    const char* name;
    ImageSpec image;
    int32_t requestBits;
    // Expected sizes.
    uint32_t fileBytes;
    uint32_t stretchBytes;
    uint32_t infoBytes;
    uint32_t endBytes;
};

const EmfCase kEmfCases[] = {
    {"Rgb100x50", {100, 50, 24, 0, 96}, 24, 15316, 15120, 40, 20},
    {"Indexed100x50", {100, 50, 8, 256, 96}, 8, 7364, 6144, 1064, 1044},
    {"Indexed16Colours", {100, 50, 8, 16, 96}, 8, 6404, 5184, 104, 1044},
    {"Rgb640x480", {640, 480, 24, 0, 96}, 24, 921916, 921720, 40, 20},
    // The end record's palette follows the requested depth, not the colour count.
    {"RgbWithColourTable", {3, 2, 24, 4, 96}, 24, 356, 160, 56, 20},
    {"FourBitRowsAtEightBits", {5, 3, 4, 16, 96}, 8, 1416, 196, 104, 1044},
};

// HORZSIZE, VERTSIZE, HORZRES, VERTRES of the device a DC on the bitmap reports.
std::vector<int32_t> DeviceMeasures(KernelBitmap* bitmap) {
    HDC dc = KernelCreateBitmapDC(bitmap);
    if (dc == nullptr) return {};
    std::vector<int32_t> measures;
    for (int index : {HORZSIZE, VERTSIZE, HORZRES, VERTRES}) measures.push_back(GetDeviceCaps(dc, index));
    KernelDeleteBitmapDC(dc);
    return measures;
}

class EmfWriterTest : public ::testing::TestWithParam<EmfCase> {
protected:
    void SetUp() override { KernelTestReset(); }
    mftest::TempDir dir;
};

TEST_P(EmfWriterTest, WritesEveryFieldAsDeclared) {
    const EmfCase& c = GetParam();
    TestHost host;
    host.SetImage(c.image);
    const std::string path = dir.File("out.emf");
    ASSERT_EQ(Save(host, path, FORMAT_EMF, c.requestBits), RESULT_SUCCESS);
    const Bytes file = mftest::ReadFileBytes(path);
    const int32_t w = c.image.width, h = c.image.height, k = c.image.colorCount;
    const uint32_t pixelBytes = static_cast<uint32_t>(host.descriptor.bytesPerLine) * h;

    ASSERT_EQ(file.size(), c.fileBytes);
    const std::vector<RecordAt> records = EmfRecords(file);
    ASSERT_EQ(Types(records), (std::vector<uint32_t>{1, 17, 12, 11, 10, 9, 81, 14}));
    const std::vector<size_t> offsets = {0, 100, 112, 128, 144, 160, 176, 176 + c.stretchBytes};
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].offset, offsets[i]) << i;

    // The measures of the source bitmap's device; a source without pixels (height 0) has no
    // device context, and the display measures stand in.
    std::vector<int32_t> device = DeviceMeasures(&host.source);
    if (device.empty()) device = {320, 256, 1280, 1024};
#ifndef _WIN32
    // Our bitmap device reports a 1280 x 1024 display of 320 x 256 mm.
    EXPECT_EQ(device, (std::vector<int32_t>{320, 256, 1280, 1024}));
#endif
    // The pixel size is truncated before it is multiplied.
    const int32_t frameRight = w * (device[0] * 100 / device[2]);
    const int32_t frameBottom = h * (device[1] * 100 / device[3]);

    // Header, rewritten with its totals.
    const std::vector<std::pair<size_t, uint32_t>> header = {{4, 100},
                                                             {8, 0},
                                                             {12, 0},
                                                             {16, uint32_t(w)},
                                                             {20, uint32_t(h)},
                                                             {24, 0},
                                                             {28, 0},
                                                             {32, uint32_t(frameRight)},
                                                             {36, uint32_t(frameBottom)},
                                                             {40, 0x464D4520},
                                                             {44, 0x00010000},
                                                             {48, c.fileBytes},
                                                             {52, 8},
                                                             {60, 0},
                                                             {64, 0},
                                                             {68, 0},
                                                             {72, uint32_t(device[2])},
                                                             {76, uint32_t(device[3])},
                                                             {80, uint32_t(device[0])},
                                                             {84, uint32_t(device[1])},
                                                             {88, 0},
                                                             {92, 0},
                                                             {96, 0}};
    for (const auto& [at, value] : header) EXPECT_EQ(GetU32(file, at), value) << "header +" << at;
    EXPECT_EQ(GetU16(file, 56), 6);  // nHandles
    EXPECT_EQ(GetU16(file, 58), 0);

    // Mapping records: anisotropic, origins 0, both extents W x H.
    EXPECT_EQ(GetU32(file, 104), 12u);
    EXPECT_EQ(GetU32(file, 108), 8u);
    for (size_t at : {112u, 144u}) {
        EXPECT_EQ(GetU32(file, at + 4), 16u);
        EXPECT_EQ(GetI32(file, at + 8), 0);
        EXPECT_EQ(GetI32(file, at + 12), 0);
    }
    for (size_t at : {128u, 160u}) {
        EXPECT_EQ(GetU32(file, at + 4), 16u);
        EXPECT_EQ(GetI32(file, at + 8), w);
        EXPECT_EQ(GetI32(file, at + 12), h);
    }

    const size_t s = 176;
    const std::vector<std::pair<size_t, uint32_t>> stretch = {{4, c.stretchBytes},
                                                              {8, 0},
                                                              {12, 0},
                                                              {16, uint32_t(w)},
                                                              {20, uint32_t(h)},
                                                              {24, 0},
                                                              {28, 0},
                                                              {32, 0},
                                                              {36, 0},
                                                              {40, uint32_t(w)},
                                                              {44, uint32_t(h)},
                                                              {48, 80},
                                                              {52, c.infoBytes},
                                                              {56, 80 + c.infoBytes},
                                                              {60, pixelBytes},
                                                              {64, 0},
                                                              {68, 0x00CC0020},
                                                              {72, uint32_t(w)},
                                                              {76, uint32_t(h)},
                                                              // BITMAPINFOHEADER
                                                              {80, 40},
                                                              {84, uint32_t(w)},
                                                              {88, uint32_t(h)},
                                                              {96, 0},
                                                              {100, pixelBytes},
                                                              {104, 0},
                                                              {108, 0},
                                                              {112, uint32_t(k)},
                                                              {116, uint32_t(k)}};
    for (const auto& [at, value] : stretch) EXPECT_EQ(GetU32(file, s + at), value) << "stretch +" << at;
    EXPECT_EQ(GetU16(file, s + 92), 1);
    EXPECT_EQ(GetU16(file, s + 94), c.image.bitsPerPixel);
    EXPECT_EQ(Slice(file, s + 120, 4 * k), Slice(host.palette, 8, 4 * k));  // entries as given
    EXPECT_EQ(Slice(file, s + 80 + c.infoBytes, pixelBytes), ExpectedRows(host, h));

    const size_t e = records[7].offset;
    const uint32_t entries = (c.endBytes - 20) / 4;
    EXPECT_EQ(records[7].bytes, c.endBytes);
    EXPECT_EQ(GetU32(file, e + 8), entries);
    EXPECT_EQ(GetU32(file, e + 12), entries == 0 ? 0u : 16u);
    // The descriptor's colours as given, zeros for the pixel values it has no colour for.
    const uint32_t given = std::min<uint32_t>(entries, static_cast<uint32_t>(c.image.colorCount));
    EXPECT_EQ(Slice(file, e + 16, 4 * given), Slice(host.palette, 8, 4 * given));
    EXPECT_EQ(Slice(file, e + 16 + 4 * given, 4 * (entries - given)), Bytes(4 * (entries - given), 0));
    EXPECT_EQ(GetU32(file, e + c.endBytes - 4), c.endBytes);  // nSizeLast

    EXPECT_EQ(host.rowCalls, h);
    EXPECT_TRUE(NothingLive());
}

INSTANTIATE_TEST_SUITE_P(Images, EmfWriterTest, ::testing::ValuesIn(kEmfCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A host entry of blue 0x10, green 0x20, red 0x30 and fourth byte 0x40 goes out unchanged,
// in the colour table and among the end record's entries alike.
TEST(EmfPalette, KeepsTheHostByteOrder) {
    KernelTestReset();
    mftest::TempDir dir;
    TestHost host;
    host.SetImage({1, 1, 8, 1, 96});
    const Bytes entry = {0x10, 0x20, 0x30, 0x40};
    std::copy(entry.begin(), entry.end(), host.palette.begin() + 8);
    const std::string path = dir.File("p.emf");
    ASSERT_EQ(Save(host, path, FORMAT_EMF, 8), RESULT_SUCCESS);
    const Bytes file = mftest::ReadFileBytes(path);
    const std::vector<RecordAt> records = EmfRecords(file);
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(Slice(file, records[6].offset + 120, 4), entry);
    EXPECT_EQ(Slice(file, records[7].offset + 16, 4), entry);
}

}  // namespace
}  // namespace savetest

namespace savetest {
namespace {

// A host whose palette block holds exactly the descriptor's 16 entries: the 8-bit end
// record still carries 256 entries, the host's 16 then zeros, and nothing past the block
// is read (the sanitizer build reports any byte that is).
TEST(EmfPalette, ReadsOnlyTheEntriesTheBlockHolds) {
    KernelTestReset();
    mftest::TempDir dir;
    TestHost host;
    host.SetImage({2, 2, 8, 16, 96});
    host.palette = std::vector<uint8_t>(host.palette.begin(), host.palette.begin() + 8 + 4 * 16);
    const std::string path = dir.File("p16.emf");
    ASSERT_EQ(Save(host, path, FORMAT_EMF, 8), RESULT_SUCCESS);
    const Bytes file = mftest::ReadFileBytes(path);
    const std::vector<RecordAt> records = EmfRecords(file);
    ASSERT_EQ(records.size(), 8u);
    const size_t end = records[7].offset;
    ASSERT_EQ(GetU32(file, end + 4), 1044u);
    EXPECT_EQ(Slice(file, end + 16, 4 * 16), Slice(host.palette, 8, 4 * 16));
    EXPECT_EQ(Slice(file, end + 16 + 4 * 16, 4 * 240), Bytes(4 * 240, 0));
}

}  // namespace
}  // namespace savetest
