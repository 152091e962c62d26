// PNG files: one valid stream for any shape and level, the same bytes from a compressor
// kept or fresh, and a failure anywhere fails the whole write.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "png_encode.h"
#include "raster_io.h"
#include "test_random.h"

namespace {

using Bytes = std::vector<uint8_t>;

// PNG stores its integers with the high byte first.
uint32_t Load32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// What an independent reader makes of a file: every chunk's CRC checked, the image data
// inflated by zlib (which checks the stream's own check value), the UP filter undone.
struct Inflated {
    uint32_t width = 0, height = 0;
    uint8_t colorType = 0;
    Bytes samples;
};

::testing::AssertionResult Inflate(const Bytes& png, Inflated& out) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0)
        return ::testing::AssertionFailure() << "no signature";
    Bytes idat;
    std::string last;
    for (size_t p = 8; p < png.size();) {
        // Length, type and CRC take 4 bytes each, so even an empty chunk needs 12.
        if (png.size() - p < 12) return ::testing::AssertionFailure() << "chunk cut at " << p;
        const uint32_t length = Load32(&png[p]);
        // Written as a subtraction so that a huge length cannot wrap the sum; the check above
        // keeps the left side from going below zero.
        if (png.size() - p - 12 < length) return ::testing::AssertionFailure() << "chunk overruns at " << p;
        const std::string type(reinterpret_cast<const char*>(&png[p + 4]), 4);
        // The CRC covers the 4 type bytes and the data but not the length, and is stored straight
        // after the data.
        if (crc32(0, &png[p + 4], length + 4) != Load32(&png[p + 8 + length]))
            return ::testing::AssertionFailure() << type << " CRC wrong";
        const uint8_t* data = &png[p + 8];
        if (type == "IHDR") {
            out.width = Load32(data);
            out.height = Load32(data + 4);
            // Width and height fill bytes 0 to 7 and the bit depth byte 8, which puts the colour
            // type at 9.
            out.colorType = data[9];
        } else if (type == "IDAT") {
            // The IDAT chunks together hold a single zlib stream, so their data is joined before
            // inflating.
            idat.insert(idat.end(), data, data + length);
        }
        last = type;
        p += 12 + length;
    }
    if (last != "IEND") return ::testing::AssertionFailure() << "no IEND at the end";
    const size_t channels = out.colorType == 6 ? 4 : 3;
    // A filter byte precedes the samples of each row: 3 RGB pixels take 10 bytes.
    const size_t rowBytes = 1 + out.width * channels;
    Bytes filtered(rowBytes * out.height + 1);  // one more: a longer stream shows
    uLongf size = filtered.size();
    if (uncompress(filtered.data(), &size, idat.data(), idat.size()) != Z_OK)
        return ::testing::AssertionFailure() << "image data does not inflate";
    if (size != rowBytes * out.height) return ::testing::AssertionFailure() << "image data " << size << " bytes";
    out.samples.assign(out.width * channels * out.height, 0);
    for (uint32_t y = 0; y < out.height; ++y) {
        const uint8_t* row = &filtered[y * rowBytes];
        // Filter type 2 is UP, the one kind this reader undoes.
        if (row[0] != 2) return ::testing::AssertionFailure() << "row " << y << " filter " << int{row[0]};
        uint8_t* s = &out.samples[y * (rowBytes - 1)];
        // The row above is already restored in the output, rowBytes - 1 bytes back. The first row
        // has zeros above it, and sums wrap at 256.
        for (size_t i = 0; i + 1 < rowBytes; ++i)
            s[i] = static_cast<uint8_t>(row[1 + i] + (y > 0 ? s[i - (rowBytes - 1)] : 0));
    }
    return ::testing::AssertionSuccess();
}

// Samples that change from pixel to pixel and from row to row, with flat stretches.
struct Picture {
    mfhost::PngPicture layout;
    Bytes samples;
    int32_t failAt = -1;  // a row the source cannot give
};

Picture Make(int32_t width, int32_t height, int channels) {
    Picture p;
    p.layout = mfhost::PngPicture{width, height, channels, 150, 72};
    p.samples.resize(static_cast<size_t>(width) * channels * height);
    mftest::TestRandom random{12345};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width * channels; ++x) {
            const uint8_t noise = static_cast<uint8_t>(random.Bits32() >> 24);
            const bool flat = (y / 7 + x / 50) % 3 == 0;
            p.samples[static_cast<size_t>(y) * width * channels + x] = flat ? static_cast<uint8_t>(y % 5) : noise;
        }
    return p;
}

// Row source for the encoder. It only reads the Picture, so calls from several threads need no
// lock.
bool Rows(void* context, int32_t y, uint8_t* samples) {
    const Picture& p = *static_cast<const Picture*>(context);
    if (y == p.failAt) return false;
    const size_t n = static_cast<size_t>(p.layout.width) * p.layout.channels;
    std::memcpy(samples, p.samples.data() + n * y, n);
    return true;
}

// Sink for the encoder. It appends without a lock, so calls must come one at a time and in file
// order.
bool Append(void* context, const uint8_t* bytes, size_t count) {
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), bytes, bytes + count);
    return true;
}

mfhost::RasterStatus Encode(const Picture& p, Bytes& out) {
    out.clear();
    return mfhost::EncodePngImage(p.layout, Rows, const_cast<Picture*>(&p), Append, &out);
}

struct ShapeCase {
    const char* name;
    int32_t width;
    int32_t height;
    int channels;
};

class PngShapes : public ::testing::TestWithParam<ShapeCase> {};

// Each shape reads back as it was given, by zlib and by libpng; a compressor kept from an
// earlier picture (on this thread) and a fresh one (on another) give the same file.
TEST_P(PngShapes, ReadBackAsGivenWithAKeptOrAFreshCompressor) {
    const ShapeCase& c = GetParam();
    const Picture p = Make(c.width, c.height, c.channels);
    Bytes first, again, fresh;
    ASSERT_TRUE(Encode(p, first).ok);
    const Picture other = Make(c.height % 300 + 1, c.width % 300 + 1, c.channels);
    Bytes between;
    ASSERT_TRUE(Encode(other, between).ok);
    ASSERT_TRUE(Encode(p, again).ok);
    std::thread([&] { ASSERT_TRUE(Encode(p, fresh).ok); }).join();
    EXPECT_TRUE(first == again) << "a kept compressor changed the file";
    EXPECT_TRUE(first == fresh) << "a fresh compressor changed the file";
    Inflated back;
    ASSERT_TRUE(Inflate(first, back));
    EXPECT_EQ(back.width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(back.height, static_cast<uint32_t>(c.height));
    EXPECT_EQ(back.colorType, c.channels == 4 ? 6 : 2);
    EXPECT_TRUE(back.samples == p.samples);
    if (c.channels == 3) {  // and libpng reads it as well
        mfhost::Raster r;
        const mfhost::RasterStatus status = mfhost::DecodePng(first, r);
        ASSERT_TRUE(status.ok) << status.error;
        EXPECT_TRUE(r.pixels == p.samples);
        EXPECT_EQ(r.xResolution, 150);
        EXPECT_EQ(r.yResolution, 72);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PngShapes,
    ::testing::Values(ShapeCase{"one_pixel", 1, 1, 3}, ShapeCase{"one_column", 1, 100000, 3},
                      ShapeCase{"one_wide_row", 70000, 1, 3}, ShapeCase{"wide_rows", 50000, 5, 3},
                      ShapeCase{"width_5", 5, 30000, 3}, ShapeCase{"width_17", 17, 9000, 3},
                      ShapeCase{"width_700", 700, 400, 3}, ShapeCase{"over_2_mb", 1000, 1000, 3},
                      ShapeCase{"with_alpha", 129, 800, 4}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The first IDAT chunk's data: the zlib stream's header first.
const uint8_t* FirstImageData(const Bytes& png) {
    for (size_t p = 8; p + 12 <= png.size(); p += 12 + Load32(&png[p]))
        if (std::memcmp(&png[p + 4], "IDAT", 4) == 0) return &png[p + 8];
    return nullptr;
}

// Every level gives the same rows: 0 stores them, a higher level is no larger, and the
// stream's header names the level's class. Others are refused.
TEST(PngEncode, CompressionLevels) {
    const uint8_t classes[10] = {0x01, 0x01, 0x5E, 0x5E, 0x5E, 0x5E, 0x9C, 0x9C, 0xDA, 0xDA};
    for (const int32_t height : {400, 3200}) {
        Picture p = Make(700, height, 3);
        size_t sizes[10] = {};
        for (int level : {0, 1, 2, 6, 7, 9}) {
            SCOPED_TRACE(testing::Message() << height << " rows, level " << level);
            p.layout.compression = level;
            Bytes out;
            ASSERT_TRUE(Encode(p, out).ok);
            Inflated back;
            ASSERT_TRUE(Inflate(out, back));
            EXPECT_TRUE(back.samples == p.samples);
            const uint8_t* head = FirstImageData(out);
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head[0], 0x78);
            EXPECT_EQ(head[1], classes[level]);
            sizes[level] = out.size();
        }
        EXPECT_GT(sizes[0], p.samples.size());  // every byte stored, with the filter bytes
        EXPECT_LT(sizes[1], sizes[0]);
        EXPECT_LE(sizes[6], sizes[1]);
        EXPECT_LE(sizes[9], sizes[1]);
        for (int level : {-1, 10}) {
            p.layout.compression = level;
            Bytes out;
            EXPECT_FALSE(Encode(p, out).ok) << level;
        }
    }
}

TEST(PngEncode, AFailedRowOrWriteFailsTheWhole) {
    const Picture base = Make(300, 500, 3);
    for (int32_t row : {0, base.layout.height / 2, base.layout.height - 1}) {
        Picture p = base;
        p.failAt = row;
        Bytes out;
        const mfhost::RasterStatus status = Encode(p, out);
        EXPECT_FALSE(status.ok) << "row " << row;
        EXPECT_NE(status.error.find("PNG"), std::string::npos) << status.error;
    }
    // A sink that fails part-way: at the head, the image data or the end.
    struct Limited {
        Bytes bytes;
        size_t calls = 0;
        size_t limit = 0;
    };
    auto limited = [](void* context, const uint8_t* bytes, size_t count) {
        auto* l = static_cast<Limited*>(context);
        if (++l->calls > l->limit) return false;
        l->bytes.insert(l->bytes.end(), bytes, bytes + count);
        return true;
    };
    for (size_t limit : {0u, 2u, 4u}) {
        Limited sink;
        sink.limit = limit;
        const mfhost::RasterStatus status =
            mfhost::EncodePngImage(base.layout, Rows, const_cast<Picture*>(&base), limited, &sink);
        EXPECT_FALSE(status.ok) << limit;
        EXPECT_EQ(status.error, "write error");
    }
}

// A raster with coverage goes out as RGBA, its coverage the fourth sample.
TEST(PngEncode, ARasterWithCoverageKeepsItAsAlpha) {
    mfhost::Raster r;
    mfhost::ResizeRaster(r, 3, 2);
    for (size_t i = 0; i < r.pixels.size(); ++i) r.pixels[i] = static_cast<uint8_t>(i * 13);
    r.alpha = {0, 255, 128, 7, 64, 200};
    Bytes png;
    ASSERT_TRUE(mfhost::EncodePng(r, png).ok);
    Inflated back;
    ASSERT_TRUE(Inflate(png, back));
    ASSERT_EQ(back.colorType, 6);
    ASSERT_EQ(back.samples.size(), 24u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(0, std::memcmp(&back.samples[4 * i], &r.pixels[3 * i], 3)) << i;
        EXPECT_EQ(back.samples[4 * i + 3], r.alpha[i]) << i;
    }
}

}  // namespace
