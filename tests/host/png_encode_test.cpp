// PNG files written in pieces on several threads: one valid stream whatever the split,
// the same bytes on one thread or many, and a failure anywhere fails the whole write.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "png_encode.h"
#include "raster_io.h"
#include "test_random.h"

namespace {

using Bytes = std::vector<uint8_t>;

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
        if (png.size() - p < 12) return ::testing::AssertionFailure() << "chunk cut at " << p;
        const uint32_t length = Load32(&png[p]);
        if (png.size() - p - 12 < length) return ::testing::AssertionFailure() << "chunk overruns at " << p;
        const std::string type(reinterpret_cast<const char*>(&png[p + 4]), 4);
        if (crc32(0, &png[p + 4], length + 4) != Load32(&png[p + 8 + length]))
            return ::testing::AssertionFailure() << type << " CRC wrong";
        const uint8_t* data = &png[p + 8];
        if (type == "IHDR") {
            out.width = Load32(data);
            out.height = Load32(data + 4);
            out.colorType = data[9];
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
        }
        last = type;
        p += 12 + length;
    }
    if (last != "IEND") return ::testing::AssertionFailure() << "no IEND at the end";
    const size_t channels = out.colorType == 6 ? 4 : 3;
    const size_t rowBytes = 1 + out.width * channels;
    Bytes filtered(rowBytes * out.height + 1);  // one more: a longer stream shows
    uLongf size = filtered.size();
    if (uncompress(filtered.data(), &size, idat.data(), idat.size()) != Z_OK)
        return ::testing::AssertionFailure() << "image data does not inflate";
    if (size != rowBytes * out.height) return ::testing::AssertionFailure() << "image data " << size << " bytes";
    out.samples.assign(out.width * channels * out.height, 0);
    for (uint32_t y = 0; y < out.height; ++y) {
        const uint8_t* row = &filtered[y * rowBytes];
        if (row[0] != 2) return ::testing::AssertionFailure() << "row " << y << " filter " << int{row[0]};
        uint8_t* s = &out.samples[y * (rowBytes - 1)];
        for (size_t i = 0; i + 1 < rowBytes; ++i)
            s[i] = static_cast<uint8_t>(row[1 + i] + (y > 0 ? s[i - (rowBytes - 1)] : 0));
    }
    return ::testing::AssertionSuccess();
}

// Samples that change from pixel to pixel and from row to row, with flat stretches, so
// the deflate stream refers back across pieces.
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

bool Rows(void* context, int32_t y, uint8_t* samples) {
    const Picture& p = *static_cast<const Picture*>(context);
    if (y == p.failAt) return false;
    const size_t n = static_cast<size_t>(p.layout.width) * p.layout.channels;
    std::memcpy(samples, p.samples.data() + n * y, n);
    return true;
}

bool Append(void* context, const uint8_t* bytes, size_t count) {
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), bytes, bytes + count);
    return true;
}

mfhost::RasterStatus Encode(const Picture& p, Bytes& out, unsigned threads) {
    out.clear();
    return mfhost::EncodePngPieces(p.layout, Rows, const_cast<Picture*>(&p), Append, &out, threads);
}

struct SplitCase {
    const char* name;
    int32_t width;
    int32_t height;  // 0: exactly one piece; < 0: that many rows more than one piece
    int channels;
};

class PngPieces : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PngPieces, OneStreamTheSameOnAnyNumberOfThreads) {
    const SplitCase& c = GetParam();
    const int32_t pieceRows = mfhost::PngPieceRows(c.width, c.channels);
    const int32_t height = c.height > 0 ? c.height : pieceRows - c.height;
    const Picture p = Make(c.width, height, c.channels);
    Bytes one, many;
    ASSERT_TRUE(Encode(p, one, 1).ok);
    ASSERT_TRUE(Encode(p, many, 4).ok);
    EXPECT_TRUE(one == many) << "the threads changed the file";
    Inflated back;
    ASSERT_TRUE(Inflate(many, back));
    EXPECT_EQ(back.width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(back.height, static_cast<uint32_t>(height));
    EXPECT_EQ(back.colorType, c.channels == 4 ? 6 : 2);
    EXPECT_TRUE(back.samples == p.samples);
    if (c.channels == 3) {  // and libpng reads it as well
        mfhost::Raster r;
        const mfhost::RasterStatus status = mfhost::DecodePng(many, r);
        ASSERT_TRUE(status.ok) << status.error;
        EXPECT_TRUE(r.pixels == p.samples);
        EXPECT_EQ(r.xResolution, 150);
        EXPECT_EQ(r.yResolution, 72);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Splits, PngPieces,
    ::testing::Values(SplitCase{"one_pixel", 1, 1, 3}, SplitCase{"one_column", 1, 100000, 3},
                      SplitCase{"one_wide_row", 70000, 1, 3}, SplitCase{"rows_wider_than_a_piece", 50000, 5, 3},
                      SplitCase{"exactly_one_piece", 21, 0, 3}, SplitCase{"one_row_into_the_second", 21, -1, 3},
                      SplitCase{"width_5", 5, 30000, 3}, SplitCase{"width_16", 16, 9000, 3},
                      SplitCase{"width_17", 17, 9000, 3}, SplitCase{"width_33", 33, 5000, 3},
                      SplitCase{"width_700", 700, 400, 3}, SplitCase{"with_alpha", 129, 800, 4}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// The first IDAT chunk's data: the zlib stream's header first.
const uint8_t* FirstImageData(const Bytes& png) {
    for (size_t p = 8; p + 12 <= png.size(); p += 12 + Load32(&png[p]))
        if (std::memcmp(&png[p + 4], "IDAT", 4) == 0) return &png[p + 8];
    return nullptr;
}

// Every level gives the same rows on any number of threads, in one stream (a picture of a
// few pieces) or in pieces: 0 stores them, a higher level is no larger, and the stream's
// header names the level's class. Others are refused.
TEST(PngPieces, CompressionLevels) {
    const uint8_t classes[10] = {0x01, 0x01, 0x5E, 0x5E, 0x5E, 0x5E, 0x9C, 0x9C, 0xDA, 0xDA};
    for (const int32_t height : {400, 3200}) {  // 7 pieces' worth, 52
        Picture p = Make(700, height, 3);
        size_t sizes[10] = {};
        for (int level : {0, 1, 2, 6, 7, 9}) {
            SCOPED_TRACE(testing::Message() << height << " rows, level " << level);
            p.layout.compression = level;
            Bytes one, many;
            ASSERT_TRUE(Encode(p, one, 1).ok);
            ASSERT_TRUE(Encode(p, many, 4).ok);
            EXPECT_TRUE(one == many);
            Inflated back;
            ASSERT_TRUE(Inflate(many, back));
            EXPECT_TRUE(back.samples == p.samples);
            const uint8_t* head = FirstImageData(many);
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head[0], 0x78);
            EXPECT_EQ(head[1], classes[level]);
            sizes[level] = many.size();
        }
        EXPECT_GT(sizes[0], p.samples.size());  // every byte stored, with the filter bytes
        EXPECT_LT(sizes[1], sizes[0]);
        EXPECT_LE(sizes[6], sizes[1]);
        EXPECT_LE(sizes[9], sizes[1]);
        for (int level : {-1, 10}) {
            p.layout.compression = level;
            Bytes out;
            EXPECT_FALSE(Encode(p, out, 1).ok) << level;
        }
    }
}

// Each piece starts from the data before it, so the split costs a few bytes per piece
// against one unbroken stream, even where every match reaches back across a piece.
TEST(PngPieces, LaterPiecesReferBackToEarlierOnes) {
    const int32_t width = 100, period = 8, pieces = 4;
    const int32_t height = pieces * mfhost::PngPieceRows(width, 3);
    Picture p = Make(width, period, 3);
    const size_t row = static_cast<size_t>(width) * 3;
    p.layout.height = height;
    p.samples.resize(row * height);
    for (int32_t y = period; y < height; ++y)
        std::memcpy(&p.samples[row * y], &p.samples[row * (y % period)], row);
    Bytes out;
    ASSERT_TRUE(Encode(p, out, 4).ok);
    Inflated back;
    ASSERT_TRUE(Inflate(out, back));
    EXPECT_TRUE(back.samples == p.samples);

    Bytes filtered;
    for (int32_t y = 0; y < height; ++y) {
        filtered.push_back(2);
        for (size_t i = 0; i < row; ++i)
            filtered.push_back(static_cast<uint8_t>(p.samples[row * y + i] - (y > 0 ? p.samples[row * (y - 1) + i] : 0)));
    }
    Bytes whole(compressBound(filtered.size()));
    uLongf wholeSize = whole.size();
    ASSERT_EQ(compress2(whole.data(), &wholeSize, filtered.data(), filtered.size(), 3), Z_OK);
    const size_t chunks = 12 * (pieces + 2) + 9 + 12 + 8;  // signature, IHDR, pHYs, IDATs, IEND
    EXPECT_LT(out.size(), wholeSize + chunks + pieces * 64) << "one unbroken stream: " << wholeSize;
}

TEST(PngPieces, AFailureInAnyPieceFailsTheWrite) {
    // One stream (4 pieces' worth) and pieces (40).
    for (const int32_t pieces : {4, 40}) {
        const Picture base = Make(300, pieces * mfhost::PngPieceRows(300, 3), 3);
        for (unsigned threads : {1u, 4u})
            for (int32_t row : {0, base.layout.height / 2, base.layout.height - 1}) {
                Picture p = base;
                p.failAt = row;
                Bytes out;
                const mfhost::RasterStatus status = Encode(p, out, threads);
                EXPECT_FALSE(status.ok) << "row " << row << ", " << threads << " threads";
                EXPECT_NE(status.error.find("PNG"), std::string::npos) << status.error;
            }
        // A sink that fails part-way: after the head, or a few pieces in.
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
        for (unsigned threads : {1u, 4u}) {
            Limited sink;
            sink.limit = pieces == 4 ? 1 : 3;
            const mfhost::RasterStatus status =
                mfhost::EncodePngPieces(base.layout, Rows, const_cast<Picture*>(&base), limited, &sink, threads);
            EXPECT_FALSE(status.ok);
            EXPECT_EQ(status.error, "write error");
        }
    }
}

// A raster with coverage goes out as RGBA, its coverage the fourth sample.
TEST(PngPieces, ARasterWithCoverageKeepsItAsAlpha) {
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
