// Raster files written row by row from a load give the same bytes as the whole-raster
// writers, in any row order, and leave nothing behind when they do not finish.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "file_bytes.h"
#include "large_block.h"
#include "raster_io.h"
#include "raster_stream.h"
#include "raster_test_util.h"
#include "record_builder.h"

namespace {

using mfhost::Raster;
using mfhost::RasterFileWriter;
using mfhost::RasterFormat;

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

size_t FolderEntries(const std::string& folder) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.path().empty() ? 0 : 1;
    return n;
}

bool Exists(const std::string& path) {
    // Opening for reading is the test, so a file that cannot be opened counts as absent.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) std::fclose(f);
    return f != nullptr;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(mfhost::ReadWholeFile(path, 1u << 30, bytes, error)) << error;
    return bytes;
}

// The picture's rows as the module hands them over: 24-bit DIB rows, blue first.
std::vector<uint8_t> DibRow(const Raster& r, int32_t y) {
    // Exactly three bytes per pixel with no padding at the end: 903 bytes for a width of 301.
    std::vector<uint8_t> row(static_cast<size_t>(r.width) * 3);
    for (int32_t x = 0; x < r.width; ++x) {
        const uint8_t* p = mfhost::PixelAt(r, x, y);
        row[3 * x] = p[2], row[3 * x + 1] = p[1], row[3 * x + 2] = p[0];
    }
    return row;
}

Raster Picture(int32_t w, int32_t h) {
    // Flat runs longer than one code (128 pixels), single pixels and noise.
    Raster r = mfhosttest::PatternRaster(w, h);
    // Every third row becomes two flat halves. At a width of 301 they are 150 and 151 pixels long,
    // both past the 128 of one code; the rows between keep the pattern.
    for (int32_t y = 0; y < h; y += 3)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = mfhost::PixelAt(r, x, y);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(x < w / 2 ? 255 : 7);
        }
    r.xResolution = 150;
    r.yResolution = 72;
    return r;
}

// The K-th row given in each order of a picture of H rows: bottom up (as a load gives
// them), top down, bottom up for the lower half and then top down, and every other row
// bottom up, then the rest.
int32_t RowInOrder(const std::string& order, int32_t k, int32_t h) {
    if (order == "bottom up") return h - 1 - k;
    if (order == "top down") return k;
    if (order == "half bottom up") return k < h - h / 2 ? h - 1 - k : k - (h - h / 2);
    const int32_t odd = h / 2;  // rows 1, 3, 5 ... from the bottom, then 0, 2, 4 ...
    return k < odd ? 2 * (odd - 1 - k) + 1 : 2 * (k - odd);
}

TEST(RasterStream, SameBytesAsTheWholeRasterWritersInAnyRowOrder) {
    const Raster picture = Picture(301, 37);
    for (RasterFormat format : {RasterFormat::Bmp, RasterFormat::Png, RasterFormat::Ppm}) {
        for (const std::string order : {"bottom up", "top down", "half bottom up", "odd rows first"}) {
            SCOPED_TRACE(std::string(mfhost::RasterFormatName(format)) + " " + order);
            mftest::TempDir dir;
            const std::string whole = dir.File("whole"), streamed = dir.File("rows");
            ASSERT_TRUE(mfhost::WriteRasterFile(whole, picture, format).ok);
            {
                RasterFileWriter writer(streamed, format);
                ASSERT_TRUE(writer.Begin(picture.width, picture.height, 150, 72));
                std::vector<bool> given(static_cast<size_t>(picture.height));
                for (int32_t k = 0; k < picture.height; ++k) {
                    const int32_t y = RowInOrder(order, k, picture.height);
                    ASSERT_FALSE(given[static_cast<size_t>(y)]) << "order gives row " << y << " twice";
                    given[static_cast<size_t>(y)] = true;
                    ASSERT_TRUE(writer.Row(y, DibRow(picture, y).data()));
                }
                ASSERT_TRUE(writer.Finish().ok);
            }
            EXPECT_EQ(ReadAll(streamed), ReadAll(whole));
            EXPECT_EQ(FolderEntries(dir.path()), 2u);  // no temporary file left
        }
    }
}

TEST(RasterStream, RowsComeBackAsTheyWentInPlainOrCoded) {
    // The larger picture's rows take a block of their own (over half a megabyte), which the
    // coded store reaches by growing.
    for (const auto& [w, h] : {std::pair{301, 37}, std::pair{700, 400}}) {
        const Raster picture = Picture(w, h);
        for (bool coded : {false, true}) {
            SCOPED_TRACE(std::to_string(w) + (coded ? " coded" : " plain"));
            mfhost::RowStore store;
            store.Reset(picture.width, picture.height, coded);
            for (int32_t y = picture.height - 1; y >= 0; y -= 2) store.Put(y, DibRow(picture, y).data());
            for (int32_t y = 0; y < picture.height; ++y) {
                ASSERT_EQ(store.Has(y), (picture.height - 1 - y) % 2 == 0) << y;
                if (!store.Has(y)) continue;
                std::vector<uint8_t> back(static_cast<size_t>(picture.width) * 3);
                store.Get(y, back.data());
                EXPECT_EQ(back, DibRow(picture, y)) << y;
            }
            // Flat runs code into far fewer bytes than the pixels.
            if (coded) {
                EXPECT_LT(store.Bytes(), size_t((h + 1) / 2) * w * 3 * 3 / 4);
            }
        }
    }
}

#ifndef _WIN32
// A mapped block a thread frees comes back for its next block of about that size, cut
// to the size asked so that it is freed as any other; a block twice as small or larger
// than the one kept gets a mapping of its own.
TEST(RasterStream, AFreedLargeBlockServesTheThreadsNextOfAboutItsSize) {
    constexpr size_t kMB = size_t{1} << 20;
    auto* first = static_cast<uint8_t*>(mfhost::AllocateLargeBlock(7 * kMB / 2));  // 4 MB mapped
    ASSERT_NE(first, nullptr);
    mfhost::FreeLargeBlock(first, 7 * kMB / 2);
    auto* again = static_cast<uint8_t*>(mfhost::AllocateLargeBlock(3 * kMB / 2));  // 2 MB of it
    EXPECT_EQ(again, first);
    std::memset(again, 0xAB, 3 * kMB / 2);  // every page of it is there
    mfhost::FreeLargeBlock(again, 3 * kMB / 2);
    auto* larger = static_cast<uint8_t*>(mfhost::AllocateLargeBlock(3 * kMB));  // more than is kept
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, first);
    larger[3 * kMB - 1] = 1;
    auto* kept = static_cast<uint8_t*>(mfhost::AllocateLargeBlock(3 * kMB / 2));
    EXPECT_EQ(kept, first);
    mfhost::FreeLargeBlock(kept, 3 * kMB / 2);
    auto* small = static_cast<uint8_t*>(mfhost::AllocateLargeBlock(kMB / 2 + 1));  // 2 MB: the same
    EXPECT_EQ(small, first);
    mfhost::FreeLargeBlock(small, kMB / 2 + 1);
    mfhost::FreeLargeBlock(larger, 3 * kMB);
}
#endif

TEST(RasterStream, LargeBlocksStartOnA2MBBoundary) {
    // 100 KiB lies below the 512 KiB from which the boundary is checked; 600 KiB and 3 MiB lie
    // above it.
    for (size_t bytes : {size_t{100} << 10, size_t{600} << 10, size_t{3} << 20}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<uint8_t*>(mfhost::AllocateLargeBlock(bytes));
        ASSERT_NE(block, nullptr);
        block[0] = 1;
        // Touching the first and last byte shows that the whole requested length can be written.
        block[bytes - 1] = 2;
#ifndef _WIN32
        // Where huge pages exist, only blocks on their boundary can be held in them.
        if (bytes >= (size_t{512} << 10)) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (uintptr_t{2} << 20), 0u);
        }
#endif
        mfhost::FreeLargeBlock(block, bytes);
    }
}

// A write that stops leaves no file, and an earlier file of the name as it was.
TEST(RasterStream, UnfinishedOrIncompleteFilesLeaveNothing) {
    const Raster picture = Picture(40, 6);
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
        mftest::TempDir dir;
        const std::string path = dir.File("unfinished.bmp");
        const mftest::Bytes old(300, 0x5A);
        if (earlier) dir.Write("unfinished.bmp", old);
        const size_t before = FolderEntries(dir.path());
        const auto unchanged = [&] {
            EXPECT_EQ(Exists(path), earlier);
            if (earlier) {
                EXPECT_EQ(mftest::ReadFileBytes(path), old);
            }
            EXPECT_EQ(FolderEntries(dir.path()), before);
        };
        {
            // The load stopped half way: the writer goes without Finish.
            RasterFileWriter writer(path, RasterFormat::Bmp);
            ASSERT_TRUE(writer.Begin(40, 6, 96, 96));
            ASSERT_TRUE(writer.Row(5, DibRow(picture, 5).data()));
            EXPECT_EQ(FolderEntries(dir.path()), before + 1);  // the temporary beside it
            if (earlier) {
                EXPECT_EQ(mftest::ReadFileBytes(path), old);
            }
        }
        unchanged();
        // A row missing, or one outside the picture.
        RasterFileWriter missing(path, RasterFormat::Png);
        ASSERT_TRUE(missing.Begin(40, 6, 96, 96));
        for (int32_t y : {0, 1, 3, 4, 5}) ASSERT_TRUE(missing.Row(y, DibRow(picture, y).data()));
        EXPECT_FALSE(missing.Finish().ok);
        unchanged();
        RasterFileWriter outside(path, RasterFormat::Ppm);
        ASSERT_TRUE(outside.Begin(40, 6, 96, 96));
        EXPECT_FALSE(outside.Row(6, DibRow(picture, 0).data()));
        EXPECT_FALSE(outside.Finish().ok);
        unchanged();
        // A PNG's rows are filtered as they come, so a row given again cannot replace one.
        RasterFileWriter twice(path, RasterFormat::Png);
        ASSERT_TRUE(twice.Begin(40, 6, 96, 96));
        ASSERT_TRUE(twice.Row(5, DibRow(picture, 5).data()));
        EXPECT_FALSE(twice.Row(5, DibRow(picture, 5).data()));
        EXPECT_FALSE(twice.Finish().ok);
        unchanged();
    }
}

TEST(RasterStream, AnEarlierFileGoesOnlyWhenTheNewOneIsComplete) {
    const Raster picture = Picture(12, 3);
    const std::string path = TempPath("stream_earlier.ppm");
    const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(earlier.data(), 1, earlier.size(), f), earlier.size());
    std::fclose(f);
    {
        RasterFileWriter incomplete(path, RasterFormat::Ppm);
        ASSERT_TRUE(incomplete.Begin(12, 3, 96, 96));
        ASSERT_TRUE(incomplete.Row(2, DibRow(picture, 2).data()));
        EXPECT_FALSE(incomplete.Finish().ok);
    }
    // Read after the writer is gone, so neither the failed Finish nor the destructor may have
    // touched the earlier file.
    EXPECT_EQ(ReadAll(path), earlier);
    RasterFileWriter complete(path, RasterFormat::Ppm);
    ASSERT_TRUE(complete.Begin(12, 3, 96, 96));
    for (int32_t y = 2; y >= 0; --y) ASSERT_TRUE(complete.Row(y, DibRow(picture, y).data()));
    ASSERT_TRUE(complete.Finish().ok);
    const std::vector<uint8_t> written = ReadAll(path);
    // Guards the two index reads below. A binary PPM starts with P6, which tells the new contents
    // from the earlier ones.
    ASSERT_GT(written.size(), 2u);
    EXPECT_EQ(written[0], 'P');
    EXPECT_EQ(written[1], '6');
    EXPECT_FALSE(Exists(path + ".part"));
    std::remove(path.c_str());
}

}  // namespace
