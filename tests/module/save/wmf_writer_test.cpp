// The placeable WMF as written, byte for byte: placeable header with its checksum,
// rewritten standard header, mapping and palette records, stretched DIB record, end record.
#include <gtest/gtest.h>

#include "kernel_test.h"
#include "save_test_host.h"
#include "saved_file.h"

namespace savetest {
namespace {

using mftest::GetU16;
using mftest::GetU32;

// Expected values for one image: fileBytes counts the whole file in bytes, while stretchWords and
// mtSize count 16-bit words and mtSize leaves out the 22-byte placeable header.
struct WmfCase {
    const char* name;
    ImageSpec image;
    int32_t requestBits;
    uint32_t fileBytes;
    uint32_t stretchWords;
    uint32_t mtSize;
    uint16_t checksum;
};

// Indexed100x50 has 50 rows of 100 bytes, so its bitmap record is 68 + 4 * 256 + 5000 = 6092 bytes
// or 3046 words, and mtSize is (7214 - 22) / 2 = 3596. The checksum is the XOR of the ten words
// before it: the two key words give 0x5711, and 100, 50 and 96 turn that into 0x5727.
const WmfCase kWmfCases[] = {
    {"Indexed100x50", {100, 50, 8, 256, 96}, 8, 7214, 3046, 3596, 0x5727},
    {"Rgb100x50", {100, 50, 24, 0, 96}, 24, 15142, 7534, 7560, 0x5727},
    {"Indexed16Colours", {100, 50, 8, 16, 96}, 8, 5294, 2566, 2636, 0x5727},
    {"Rgb640x480", {640, 480, 24, 0, 96}, 24, 921742, 460834, 460860, 0x5411},
    {"Inch300", {2, 2, 24, 0, 300}, 24, 158, 42, 68, 0x563D},
    {"Inch0", {2, 2, 24, 0, 0}, 24, 158, 42, 68, 0x5711},
};

class WmfWriterTest : public ::testing::TestWithParam<WmfCase> {
protected:
    void SetUp() override { KernelTestReset(); }
    mftest::TempDir dir;
};

// Parameter words of a record, in file order.
std::vector<uint16_t> Words(const Bytes& file, const RecordAt& r) {
    std::vector<uint16_t> words;
    // Parameters start after the 4-byte size and the 2-byte function, so a 6-byte record yields no
    // words.
    for (size_t at = r.offset + 6; at + 2 <= r.offset + r.bytes; at += 2) words.push_back(GetU16(file, at));
    return words;
}

TEST_P(WmfWriterTest, WritesEveryFieldAsDeclared) {
    const WmfCase& c = GetParam();
    TestHost host;
    host.SetImage(c.image);
    const std::string path = dir.File("out.wmf");
    ASSERT_EQ(Save(host, path, FORMAT_WMF, c.requestBits), RESULT_SUCCESS);
    const Bytes file = mftest::ReadFileBytes(path);
    const uint16_t w = static_cast<uint16_t>(c.image.width), h = static_cast<uint16_t>(c.image.height);
    const uint32_t k = static_cast<uint32_t>(c.image.colorCount);
    const uint32_t pixelBytes = static_cast<uint32_t>(host.descriptor.bytesPerLine) * h;
    ASSERT_EQ(file.size(), c.fileBytes);

    // Placeable header.
    EXPECT_EQ(GetU32(file, 0), 0x9AC6CDD7u);
    // Nine words from offset 4: handle, left, top, right, bottom, units per inch, two reserved
    // words, checksum.
    const std::vector<uint16_t> placeable = {0, 0, 0, w, h, uint16_t(c.image.xResolution), 0, 0, c.checksum};
    for (size_t i = 0; i < placeable.size(); ++i) EXPECT_EQ(GetU16(file, 4 + 2 * i), placeable[i]) << i;

    // Standard header, rewritten with its totals.
    EXPECT_EQ(GetU16(file, 22), 1);
    EXPECT_EQ(GetU16(file, 24), 9);
    EXPECT_EQ(GetU16(file, 26), 0x0300);
    EXPECT_EQ(GetU32(file, 28), c.mtSize);
    EXPECT_EQ(22 + 2 * uint64_t{c.mtSize}, c.fileBytes);
    // The palette is the one object the file creates, so an image without colours needs no slot.
    EXPECT_EQ(GetU16(file, 32), k == 0 ? 0 : 1);  // mtNoObjects
    EXPECT_EQ(GetU32(file, 34), c.stretchWords);  // mtMaxRecord: the bitmap record is largest
    EXPECT_EQ(GetU16(file, 38), 0);

    const std::vector<RecordAt> records = WmfRecords(file);
    std::vector<uint32_t> types = {0x0103, 0x020B, 0x020C};
    std::vector<size_t> offsets = {40, 48, 58};
    if (k != 0) {
        types.insert(types.end(), {0x00F7, 0x0234, 0x0035});
        // CreatePalette takes 10 + 4k bytes, SelectPalette 8 and RealizePalette 6, so with k = 16
        // they start at 68, 142 and 150 and the bitmap record at 156.
        offsets.insert(offsets.end(), {68, 78 + 4 * k, 86 + 4 * k});
    }
    const size_t stretchAt = k == 0 ? 68 : 92 + 4 * k;
    types.insert(types.end(), {0x0F43, 0x0000});
    // The end record follows 68 fixed bytes, the colour table and the pixels; the colours count
    // twice in 8 * k because the palette record holds them too.
    offsets.insert(offsets.end(), {stretchAt, (k == 0 ? 136 : 160 + 8 * k) + pixelBytes});
    ASSERT_EQ(Types(records), types);
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].offset, offsets[i]) << i;

    EXPECT_EQ(Words(file, records[0]), (std::vector<uint16_t>{8}));
    EXPECT_EQ(Words(file, records[1]), (std::vector<uint16_t>{0, 0}));
    // WMF stores parameters in reverse order of the call, so height precedes width here and in the
    // bitmap record.
    EXPECT_EQ(Words(file, records[2]), (std::vector<uint16_t>{h, w}));
    if (k != 0) {
        const RecordAt& create = records[3];
        EXPECT_EQ(create.bytes, 2 * (2 * k + 5));
        EXPECT_EQ(GetU16(file, create.offset + 6), 0x0300);
        EXPECT_EQ(GetU16(file, create.offset + 8), k);
        for (uint32_t i = 0; i < k; ++i) {  // red, green, blue, 0
            const uint8_t* e = host.palette.data() + 8 + 4 * i;
            EXPECT_EQ(Slice(file, create.offset + 10 + 4 * i, 4), (Bytes{e[2], e[1], e[0], 0})) << i;
        }
        EXPECT_EQ(Words(file, records[4]), (std::vector<uint16_t>{0}));
        EXPECT_EQ(records[5].bytes, 6u);
    }

    const size_t s = stretchAt;
    EXPECT_EQ(GetU32(file, s), c.stretchWords);
    // 68 is 6 bytes of record header, 22 of parameters and the 40-byte BITMAPINFOHEADER.
    EXPECT_EQ(uint64_t{c.stretchWords} * 2, 68 + 4 * k + pixelBytes);
    // The first two words are the low and high halves of SRCCOPY, 0x00CC0020, and the third is
    // DIB_RGB_COLORS; then come source height, width, y and x, and the same four for the
    // destination.
    const std::vector<uint16_t> params = {0x0020, 0x00CC, 0, h, w, 0, 0, h, w, 0, 0};
    for (size_t i = 0; i < params.size(); ++i) EXPECT_EQ(GetU16(file, s + 6 + 2 * i), params[i]) << i;
    // A positive height marks the rows as bottom-up, matching the order ExpectedRows returns.
    const std::vector<std::pair<size_t, uint32_t>> info = {{0, 40}, {4, w},  {8, h},  {16, 0}, {20, pixelBytes},
                                                           {24, 0}, {28, 0}, {32, k}, {36, k}};
    for (const auto& [at, value] : info) EXPECT_EQ(GetU32(file, s + 28 + at), value) << "info +" << at;
    EXPECT_EQ(GetU16(file, s + 40), 1);
    EXPECT_EQ(GetU16(file, s + 42), c.image.bitsPerPixel);
    for (uint32_t i = 0; i < k; ++i) {  // blue, green, red, 0
        const uint8_t* e = host.palette.data() + 8 + 4 * i;
        EXPECT_EQ(Slice(file, s + 68 + 4 * i, 4), (Bytes{e[0], e[1], e[2], 0})) << i;
    }
    EXPECT_EQ(Slice(file, s + 68 + 4 * k, pixelBytes), ExpectedRows(host, h));
    EXPECT_EQ(records.back().bytes, 6u);

    EXPECT_EQ(host.rowCalls, c.image.height);
    EXPECT_TRUE(NothingLive());
}

INSTANTIATE_TEST_SUITE_P(Images, WmfWriterTest, ::testing::ValuesIn(kWmfCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A host entry of blue 0x10, green 0x20, red 0x30 and fourth byte 0x40 becomes the
// PALETTEENTRY 30 20 10 00 and the colour-table entry 10 20 30 00.
TEST(WmfPalette, ReordersForThePaletteRecordAndZeroesTheFourthByte) {
    KernelTestReset();
    mftest::TempDir dir;
    TestHost host;
    host.SetImage({1, 1, 8, 1, 96});
    const Bytes entry = {0x10, 0x20, 0x30, 0x40};
    // Must follow SetImage, which sets up the palette itself; the entries start behind 8 leading
    // bytes.
    std::copy(entry.begin(), entry.end(), host.palette.begin() + 8);
    const std::string path = dir.File("p.wmf");
    ASSERT_EQ(Save(host, path, FORMAT_WMF, 8), RESULT_SUCCESS);
    const Bytes file = mftest::ReadFileBytes(path);
    EXPECT_EQ(Slice(file, 68 + 10, 4), (Bytes{0x30, 0x20, 0x10, 0x00}));
    // One colour moves the bitmap record to 92 + 4 = 96, and its colour table starts 68 bytes in.
    EXPECT_EQ(Slice(file, 92 + 4 + 68, 4), (Bytes{0x10, 0x20, 0x30, 0x00}));
}

}  // namespace
}  // namespace savetest
