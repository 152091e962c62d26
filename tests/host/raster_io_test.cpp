/*
 * Checks raster encoding and decoding for PNG, BMP and PPM. Patterns first go through the encoder
 * and back; then files assembled byte by byte, or by libpng itself, bring in variants such as
 * palettes, top-down rows and 16-bit samples; last come damaged or oversized inputs that must be
 * refused with a fitting message. Most of this is table-driven: helpers build the bytes, a
 * parameter table pairs them with the expected pixels or error text, and one test body decodes and
 * compares.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "raster_io.h"
#include "record_builder.h"
#include "raster_test_util.h"

namespace {

using mfhost::Raster;
using mfhost::RasterFormat;
using mfhosttest::PatternRaster;
using mfhosttest::RgbOf;
using mftest::Bytes;
using mftest::PutI32;
using mftest::PutU16;
using mftest::PutU32;

// ---------------------------------------------------------------- round trips

struct RoundTripCase {
    RasterFormat format;
    int32_t width, height;
    int32_t dpi;
    int32_t dpiBack;  // what comes back (PPM has no resolution)
};

// GoogleTest finds this overload through the argument's namespace and prints the case readably
// instead of dumping its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << mfhost::RasterFormatName(c.format) << " " << c.width << "x" << c.height;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, PixelsAndResolutionSurvive) {
    const RoundTripCase& c = GetParam();
    Raster in = PatternRaster(c.width, c.height);
    in.xResolution = in.yResolution = c.dpi;
    Bytes bytes;
    ASSERT_TRUE(mfhost::EncodeRaster(in, c.format, bytes).ok);
    // Checked on the encoder's own output, since DecodeRaster is given no format.
    EXPECT_EQ(mfhost::RasterFormatFromSignature(bytes.data(), bytes.size()), c.format);
    Raster out;
    const mfhost::RasterStatus status = mfhost::DecodeRaster(bytes, out);
    ASSERT_TRUE(status.ok) << status.error;
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(out.pixels, in.pixels);
    EXPECT_EQ(out.xResolution, c.dpiBack);
    EXPECT_EQ(out.yResolution, c.dpiBack);
}

// BMP and PNG store whole pixels per metre, so the resolution has to survive rounding: 72 dpi is
// 2834.6, stored as 2835, which reads back as 72. PPM has no place for it, so 300 comes back as
// the default 96. A BMP row of 3 pixels takes 9 bytes padded to 12.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(RoundTripCase{RasterFormat::Png, 1, 1, 96, 96},
                                           RoundTripCase{RasterFormat::Png, 17, 5, 300, 300},
                                           RoundTripCase{RasterFormat::Bmp, 1, 1, 96, 96},
                                           RoundTripCase{RasterFormat::Bmp, 3, 2, 72, 72},  // rows padded
                                           RoundTripCase{RasterFormat::Bmp, 17, 5, 150, 150},
                                           RoundTripCase{RasterFormat::Ppm, 1, 1, 96, 96},
                                           RoundTripCase{RasterFormat::Ppm, 17, 5, 300, 96}));

TEST(RasterFiles, WriteThenReadByContentNotName) {
    mftest::TempDir dir;
    Raster in = PatternRaster(4, 3);
    // A PNG under a .bmp name is still read as a PNG.
    const std::string path = dir.File("picture.bmp");
    ASSERT_TRUE(mfhost::WriteRasterFile(path, in, RasterFormat::Png).ok);
    Raster out;
    ASSERT_TRUE(mfhost::ReadRasterFile(path, out).ok);
    EXPECT_EQ(out.pixels, in.pixels);
    const mfhost::RasterStatus missing = mfhost::ReadRasterFile(dir.File("none.png"), out);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
    // The writer does not create missing directories; it reports failure.
    EXPECT_FALSE(mfhost::WriteRasterFile(dir.File("no/such/dir.png"), in, RasterFormat::Png).ok);
}

TEST(RasterFiles, FormatFromPath) {
    // Case is ignored, a dot in a directory name does not count, and a bare "png" without a dot
    // has no extension.
    const struct {
        const char* path;
        RasterFormat format;
    } cases[] = {{"a.png", RasterFormat::Png}, {"A.PNG", RasterFormat::Png},     {"dir.x/b.Bmp", RasterFormat::Bmp},
                 {"c.ppm", RasterFormat::Ppm}, {"d.emf", RasterFormat::Unknown}, {"png", RasterFormat::Unknown}};
    for (const auto& c : cases) EXPECT_EQ(mfhost::RasterFormatFromPath(c.path), c.format) << c.path;
}

TEST(RasterFiles, EncodeRefusesEmptyRaster) {
    Raster empty;
    Bytes bytes;
    for (RasterFormat f : {RasterFormat::Png, RasterFormat::Bmp, RasterFormat::Ppm})
        EXPECT_FALSE(mfhost::EncodeRaster(empty, f, bytes).ok);
}

// ---------------------------------------------------------------- BMP variants

struct BmpLayout {
    uint32_t headerSize = 40;  // 12: core header
    int32_t width = 2;
    int32_t height = 2;  // negative: top-down
    uint16_t bitCount = 24;
    // 0 means plain, uncompressed rows.
    uint32_t compression = 0;
    // In the file, 0 stands for the full table of that bit depth.
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> colors;  // 0x00RRGGBB
    int32_t pelsPerMetre = 0;
    Bytes bits;                // as stored, rows padded
    int64_t offBitsDelta = 0;  // added to the true offset
};

// The info header and colour table are built first because the 14-byte file header in front
// records their length. A 40-byte header, no colours and 16 pixel bytes give a file size of 70 and
// a pixel offset of 54.
Bytes BuildBmp(const BmpLayout& s) {
    Bytes h;
    PutU32(h, s.headerSize);
    // The core header has 16-bit sizes and no fields for compression, resolution or colour count,
    // so those settings have no effect here.
    if (s.headerSize == 12) {
        PutU16(h, static_cast<uint16_t>(s.width));
        PutU16(h, static_cast<uint16_t>(s.height));
        // The number of planes, which is 1 in a BMP.
        PutU16(h, 1);
        PutU16(h, s.bitCount);
    } else {
        PutI32(h, s.width);
        PutI32(h, s.height);
        PutU16(h, 1);
        PutU16(h, s.bitCount);
        PutU32(h, s.compression);
        PutU32(h, static_cast<uint32_t>(s.bits.size()));
        PutI32(h, s.pelsPerMetre);
        PutI32(h, s.pelsPerMetre);
        PutU32(h, s.colorsUsed);
        // The fields up to here fill 40 bytes; a longer header is padded with zeros, 84 of them
        // for a size of 124.
        PutU32(h, 0);
        while (h.size() < s.headerSize) h.push_back(0);
    }
    // Entries are stored blue, green, red. A fourth, zero byte follows except after a core header,
    // whose entries are 3 bytes long.
    for (uint32_t c : s.colors) {
        h.push_back(static_cast<uint8_t>(c));
        h.push_back(static_cast<uint8_t>(c >> 8));
        h.push_back(static_cast<uint8_t>(c >> 16));
        if (s.headerSize != 12) h.push_back(0);
    }
    Bytes b{'B', 'M'};
    PutU32(b, static_cast<uint32_t>(14 + h.size() + s.bits.size()));
    PutU32(b, 0);
    // A non-zero delta makes the header point away from the real pixel bytes while the bytes
    // themselves stay put.
    PutU32(b, static_cast<uint32_t>(14 + h.size() + s.offBitsDelta));
    mftest::PutBytes(b, h);
    mftest::PutBytes(b, s.bits);
    return b;
}

struct BmpCase {
    const char* name;
    BmpLayout layout;
    // Expected pixels, top row first, as 0xRRGGBB; palette size when indices are kept.
    std::vector<uint32_t> pixels;
    // 0 when the decoder should deliver RGB alone.
    size_t paletteSize;
    int32_t dpi;
};

void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

class BmpRead : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpRead, GivesTopRowFirst) {
    const BmpCase& c = GetParam();
    Raster r;
    const mfhost::RasterStatus status = mfhost::DecodeBmp(BuildBmp(c.layout), r);
    ASSERT_TRUE(status.ok) << status.error;
    // Must hold before the loops, which index the expected pixels by position.
    ASSERT_EQ(static_cast<size_t>(r.width) * r.height, c.pixels.size());
    for (int32_t y = 0; y < r.height; ++y)
        for (int32_t x = 0; x < r.width; ++x) {
            const uint32_t v = c.pixels[static_cast<size_t>(y * r.width + x)];
            EXPECT_EQ(RgbOf(r, x, y), (std::vector<uint8_t>{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                                            static_cast<uint8_t>(v)}))
                << "pixel " << x << "," << y;
        }
    EXPECT_EQ(r.palette.size(), c.paletteSize);
    if (c.paletteSize > 0) {
        EXPECT_EQ(r.indices.size(), c.pixels.size());
    }
    // Files without a resolution are expected to read as 96 dpi.
    EXPECT_EQ(r.xResolution, c.dpi);
}

// The width stays at the default 2, so the caller supplies rows of 6 bytes padded to 8.
BmpLayout Bmp24(int32_t height, Bytes bits, int32_t pelsPerMetre = 0) {
    BmpLayout s;
    s.height = height;
    s.bits = std::move(bits);
    s.pelsPerMetre = pelsPerMetre;
    return s;
}

BmpLayout BmpIndexed(uint32_t headerSize, uint16_t bitCount, std::vector<uint32_t> colors, Bytes bits) {
    BmpLayout s;
    s.headerSize = headerSize;
    s.bitCount = bitCount;
    s.colors = std::move(colors);
    // A core header has no field for the count, so 0 is kept there.
    s.colorsUsed = headerSize == 12 ? 0 : static_cast<uint32_t>(s.colors.size());
    s.bits = std::move(bits);
    return s;
}

// 2 x 2, rows padded to 8 bytes: stored rows are B,G,R triples.
const Bytes kTwoRows24 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0};

// Indices are packed with the high bits first: in palette_4 the stored byte 0x10 is colours 1 and
// 0 of the bottom row, and in palette_1 0x80 is bits 1 and 0. In core_header_8 the table length
// can come only from the gap before the pixels: the offset is 32 and the headers end at 26,
// leaving 6 bytes or two entries. 5906 pixels per metre is 150 dpi.
INSTANTIATE_TEST_SUITE_P(
    Variants, BmpRead,
    ::testing::Values(
        // Bottom-up: the first stored row is the bottom row.
        BmpCase{"bottom_up_24", Bmp24(2, kTwoRows24, 5906), {0x131211, 0x161514, 0x030201, 0x060504}, 0, 150},
        BmpCase{"top_down_24", Bmp24(-2, kTwoRows24), {0x030201, 0x060504, 0x131211, 0x161514}, 0, 96},
        BmpCase{"palette_8",
                BmpIndexed(40, 8, {0xFF0000, 0x00FF00, 0x0000FF}, {2, 0, 0, 0, 1, 2, 0, 0}),
                {0x00FF00, 0x0000FF, 0x0000FF, 0xFF0000},
                3,
                96},
        BmpCase{"palette_4",
                BmpIndexed(40, 4, {0x000000, 0xFFFFFF}, {0x10, 0, 0, 0, 0x01, 0, 0, 0}),
                {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000},
                2,
                96},
        BmpCase{"palette_1",
                BmpIndexed(40, 1, {0x102030, 0x405060}, {0x80, 0, 0, 0, 0x40, 0, 0, 0}),
                {0x102030, 0x405060, 0x405060, 0x102030},
                2,
                96},
        BmpCase{"core_header_8",
                BmpIndexed(12, 8, {0x112233, 0x445566}, {1, 1, 0, 0, 0, 1, 0, 0}),
                {0x112233, 0x445566, 0x445566, 0x445566},
                2,
                96},
        BmpCase{"v5_header_32",
                [] {
                    // Four bytes per pixel, so two pixels fill the 8 bytes without padding; the
                    // fourth byte must not affect the colour.
                    BmpLayout s = Bmp24(1, {0x01, 0x02, 0x03, 0xFF, 0x04, 0x05, 0x06, 0xFF});
                    s.headerSize = 124;
                    s.bitCount = 32;
                    return s;
                }(),
                {0x030201, 0x060504},
                0,
                96}),
    [](const ::testing::TestParamInfo<BmpCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- PNG variants

// Writes a PNG with libpng directly, in forms our writer never makes.
Bytes WritePng(int width, int height, int colorType, int bitDepth, const Bytes& samples,
               const std::vector<png_color>& palette = {}, const Bytes& paletteAlpha = {}) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports an error by jumping back here. The structs are
    // freed and an empty result tells the caller that writing failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // libpng hands over its output in portions, and the callback reaches the vector through the
    // I/O pointer set here.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency have to be set before png_write_info, which writes their chunks
    // ahead of the image data.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!paletteAlpha.empty())
        png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    // Rows come already packed, so the stride follows from the total: 2 bytes for 2 rows of three
    // 2-bit pixels is 1 byte each. The height must divide the total evenly.
    const size_t rowBytes = samples.size() / height;
    for (int y = 0; y < height; ++y) png_write_row(png, samples.data() + rowBytes * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct PngCase {
    const char* name;
    Bytes png;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first
    size_t paletteSize;
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class PngRead : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngRead, GivesRgb) {
    const PngCase& c = GetParam();
    // Empty bytes mean that WritePng failed, not that the decoder did.
    ASSERT_FALSE(c.png.empty());
    Raster r;
    const mfhost::RasterStatus status = mfhost::DecodePng(c.png, r);
    ASSERT_TRUE(status.ok) << status.error;
    ASSERT_EQ(static_cast<size_t>(r.width) * r.height, c.pixels.size());
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        const uint32_t v = c.pixels[i];
        EXPECT_EQ(RgbOf(r, static_cast<int32_t>(i % r.width), static_cast<int32_t>(i / r.width)),
                  (std::vector<uint8_t>{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                        static_cast<uint8_t>(v)}))
            << "pixel " << i;
    }
    EXPECT_EQ(r.palette.size(), c.paletteSize);
}

// The sample 0xA0 starts with bits 1, 0, 1, giving white, black, white. 16-bit samples keep their
// high byte. Black at alpha 128 over white leaves 255 - 128 = 127, or 0x7F. In palette_2bit, 0x18
// holds indices 0, 1, 2 and 0x24 holds 0, 2, 1. The transparency list of the last case covers
// entry 0 alone; entry 1 stays opaque.
INSTANTIATE_TEST_SUITE_P(
    Variants, PngRead,
    ::testing::Values(
        PngCase{"gray_8", WritePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x00, 0x80}), {0x000000, 0x808080}, 0},
        PngCase{"gray_1", WritePng(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}), {0xFFFFFF, 0x000000, 0xFFFFFF}, 0},
        PngCase{"rgb_16", WritePng(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x00, 0x34, 0x00, 0x56, 0x00}), {0x123456}, 0},
        // Alpha is composited over white: 50% black gives mid grey, 0% gives white.
        PngCase{"rgba_over_white",
                WritePng(2, 1, PNG_COLOR_TYPE_RGBA, 8, {0, 0, 0, 128, 10, 20, 30, 0}),
                {0x7F7F7F, 0xFFFFFF},
                0},
        PngCase{"palette_2bit",
                WritePng(3, 2, PNG_COLOR_TYPE_PALETTE, 2, {0x18, 0x24}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}),
                {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x0000FF, 0x00FF00},
                3},
        PngCase{"palette_transparent_entry",
                WritePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{0, 0, 0}, {10, 20, 30}}, {0}),
                {0xFFFFFF, 0x0A141E},
                2}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- PPM variants

TEST(PpmRead, HeaderCommentsAndSampleDepths) {
    // Samples are scaled to 0-255 with rounding: 0x8000 of 65535 gives 127.5 and becomes 128, and
    // 7 of 15 gives 119. Samples with zero bytes are built with an explicit length, since a plain
    // C string would end at the first one.
    const struct {
        const char* name;
        std::string text;
        std::vector<uint8_t> firstPixel;
    } cases[] = {
        {"comments", std::string("P6 # made by hand\n1 # width\n1\n255\n") + "\x10\x20\x30", {0x10, 0x20, 0x30}},
        {"two_byte", std::string("P6\n1 1\n65535\n") + std::string("\xFF\xFF\x80\x00\x00\x00", 6), {255, 128, 0}},
        {"max_15", std::string("P6\n1 1\n15\n") + std::string("\x0F\x00\x07", 3), {255, 0, 119}},
    };
    for (const auto& c : cases) {
        Raster r;
        const mfhost::RasterStatus status = mfhost::DecodePpm(Bytes(c.text.begin(), c.text.end()), r);
        ASSERT_TRUE(status.ok) << c.name << ": " << status.error;
        EXPECT_EQ(RgbOf(r, 0, 0), c.firstPixel) << c.name;
    }
}

// ---------------------------------------------------------------- malformed input

Bytes GoodPng() {
    Bytes b;
    // EXPECT rather than ASSERT, which returns without a value and so cannot be used in a function
    // that returns one.
    EXPECT_TRUE(mfhost::EncodePng(PatternRaster(8, 8), b).ok);
    return b;
}

void AppendPngChunk(Bytes& b, const char* type, const Bytes& data) {
    // The length counts the data alone, high byte first.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(data.size() >> shift));
    // Marks where the type begins, because the CRC runs from there and leaves out the length.
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    mftest::PutBytes(b, data);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = start; i < b.size(); ++i) {
        crc ^= b[i];
        // Bitwise CRC-32 with the low bit first. 0 - (crc & 1) is all ones or all zeros, so the
        // polynomial is mixed in only when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(crc >> shift));
}

// A PNG whose header claims width x height, followed by an empty IDAT: enough for the
// size to be seen, nothing to decode.
Bytes PngClaiming(uint32_t width, uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<uint8_t>(v >> shift));
    // Bit depth 8 and colour type 2 (RGB), then compression, filter and interlace methods 0. With
    // the two sizes that makes the 13 bytes of an IHDR.
    for (uint8_t v : {8, 2, 0, 0, 0}) ihdr.push_back(v);
    AppendPngChunk(b, "IHDR", ihdr);
    AppendPngChunk(b, "IDAT", {});
    return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct MalformedCase {
    const char* name;
    Bytes bytes;
    const char* errorPart;  // expected in the message
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, IsRefusedWithAReason) {
    const MalformedCase& c = GetParam();
    Raster r;
    const mfhost::RasterStatus status = mfhost::DecodeRaster(c.bytes, r);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.error.find(c.errorPart), std::string::npos) << status.error;
    // A refusal must leave no pixels behind, even when the header was good and the rows were not.
    EXPECT_TRUE(r.pixels.empty());
}

// Each input breaks one rule, and the text shows which check caught it. The oversized ones must
// say "refused" rather than "ends early", so the size is judged before the missing rows. INT32_MIN
// is there because its negation does not fit in 32 bits. bmp_index_outside_table uses colour 5
// with a table of two, and ppm_rows_cut supplies 3 of the 12 bytes needed.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Malformed,
    ::testing::Values(
        MalformedCase{"empty", {}, "not a PNG, BMP or PPM"},
        MalformedCase{"text", Text("hello"), "not a PNG, BMP or PPM"},
        MalformedCase{"bmp_header_cut", Text("BM\x10\0\0\0"), "not a BMP"},
        MalformedCase{"bmp_rows_cut",
                      [] {
                          Bytes b = BuildBmp(Bmp24(2, kTwoRows24));
                          // The byte removed is only padding of the last row, so a file of 69
                          // instead of 70 bytes is still refused.
                          b.resize(b.size() - 1);
                          return b;
                      }(),
                      "ends early"},
        MalformedCase{"bmp_offset_past_end",
                      [] {
                          BmpLayout s = Bmp24(2, kTwoRows24);
                          // Moves the pixel offset from 54 to 1054 in a file of 70 bytes.
                          s.offBitsDelta = 1000;
                          return BuildBmp(s);
                      }(),
                      "ends early"},
        MalformedCase{"bmp_huge", BuildBmp(Bmp24(-2000000, {})), "refused"},
        MalformedCase{"bmp_height_min", BuildBmp(Bmp24(INT32_MIN, {})), "refused"},
        MalformedCase{"bmp_rle",
                      [] {
                          BmpLayout s = BmpIndexed(40, 8, {0}, {0, 0, 0, 0});
                          // Compression 1 is run-length coding of 8-bit pixels.
                          s.compression = 1;
                          return BuildBmp(s);
                      }(),
                      "compressed"},
        MalformedCase{"bmp_16_bits",
                      [] {
                          BmpLayout s = Bmp24(1, {0, 0, 0, 0});
                          // Two 16-bit pixels fill the 4 bytes exactly, so the depth is the only
                          // thing to object to.
                          s.bitCount = 16;
                          return BuildBmp(s);
                      }(),
                      "16 bits"},
        MalformedCase{"bmp_index_outside_table", BuildBmp(BmpIndexed(40, 8, {0, 0}, {5, 0, 0, 0, 0, 0, 0, 0})),
                      "colour 5"},
        MalformedCase{"bmp_table_too_long",
                      [] {
                          BmpLayout s = BmpIndexed(40, 1, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0});
                          // One bit per pixel can address two colours, so a count of 3 is too
                          // many.
                          s.colorsUsed = 3;
                          return BuildBmp(s);
                      }(),
                      "colour table"},
        MalformedCase{"bmp_header_size", Text(std::string("BM") + std::string(12, '\0') + "\x07" + std::string(40, '\0')),
                      "header size"},
        MalformedCase{"ppm_no_size", Text("P6\n"), "damaged PPM header"},
        MalformedCase{"ppm_letters", Text("P6\nx 2\n255\n"), "damaged PPM header"},
        MalformedCase{"ppm_max_zero", Text("P6\n1 1\n0\n\1\2\3"), "maximum value"},
        MalformedCase{"ppm_rows_cut", Text("P6\n2 2\n255\n\1\2\3"), "ends early"},
        MalformedCase{"ppm_huge", Text("P6\n2000000 2000000\n255\n"), "refused"},
        MalformedCase{"ppm_zero", Text("P6\n0 5\n255\n"), "refused"},
        MalformedCase{"png_cut",
                      [] {
                          Bytes b = GoodPng();
                          // The signature survives the cut, so the data still reaches the PNG
                          // decoder.
                          b.resize(b.size() / 2);
                          return b;
                      }(),
                      "PNG"},
        MalformedCase{"png_bad_crc",
                      [] {
                          Bytes b = GoodPng();
                          // Signature, length and type take 16 bytes and the width 4, so this is
                          // the first byte of the height. The stored CRC no longer matches.
                          b[20] ^= 0x55;  // inside IHDR
                          return b;
                      }(),
                      "PNG"},
        MalformedCase{"png_too_large", PngClaiming(60000, 60000), "refused"},
        MalformedCase{"png_over_side_limit", PngClaiming(3000000, 1), "PNG"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

}  // namespace
