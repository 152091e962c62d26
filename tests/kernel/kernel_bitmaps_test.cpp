// Memory blocks, bitmap descriptors and storage, row numbering, fills, device contexts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "kernel_api.h"
#include "kernel_host_api.h"
#include "windows_api.h"
#ifndef _WIN32
#include "gdi_surface.h"
#endif
#include "kernel_test.h"

namespace {

// Every test here must end with as many live blocks, bitmaps and device contexts as it began with.
// TearDown compares the counts before it resets, so a test that forgets to free something fails
// even when its own checks pass.
class KernelBitmaps : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTestReset();
        blocks_ = KernelTestLiveMemoryBlocks();
        bitmaps_ = KernelTestLiveBitmaps();
        dcs_ = KernelTestLiveDCs();
    }
    void TearDown() override {
        EXPECT_EQ(KernelTestLiveMemoryBlocks(), blocks_);
        EXPECT_EQ(KernelTestLiveBitmaps(), bitmaps_);
        EXPECT_EQ(KernelTestLiveDCs(), dcs_);
        KernelTestReset();
    }
    // Counts taken at the start of the test. Tests compare against these plus what they made
    // themselves, not against absolute numbers.
    int blocks_ = 0, bitmaps_ = 0, dcs_ = 0;
};

TEST_F(KernelBitmaps, MemoryBlocksAreZeroedAndCounted) {
    auto* a = static_cast<uint8_t*>(KernelAllocMemory(136));
    // A request for no bytes still gives a block of its own: not null, different from the others,
    // counted as live, and to be freed like them.
    void* b = KernelAllocMemory(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(static_cast<void*>(a), b);
    for (int i = 0; i < 136; ++i) ASSERT_EQ(a[i], 0) << i;
    EXPECT_EQ(KernelTestLiveMemoryBlocks(), blocks_ + 2);
    EXPECT_EQ(KernelAllocMemory(-1), nullptr);
    EXPECT_EQ(KernelAllocMemory(INT32_MAX), nullptr);
    KernelFreeMemory(a);
    KernelFreeMemory(a);  // already freed: ignored
    int local = 0;
    KernelFreeMemory(&local);  // never handed out: ignored
    KernelFreeMemory(nullptr);
    // Two blocks were handed out and one was really freed. The repeated free, the stack address
    // and the null must not lower the count, and the two refused allocations must not have raised
    // it.
    EXPECT_EQ(KernelTestLiveMemoryBlocks(), blocks_ + 1);
    KernelFreeMemory(b);
}

struct InitCase {
    int32_t width, height, bitsPerPixel;
    int32_t result;        // 1 or an error
    // Width times depth in bits, rounded up to whole groups of four bytes: 33 pixels at 1 bit need
    // 33 bits, so 8 bytes; 5 pixels at 24 bits need 15 bytes, so 16.
    int32_t bytesPerLine;  // when it succeeds
};

TEST_F(KernelBitmaps, InitComputesDibRowLength) {
    // A width or height of zero is valid. Negative sides, a depth of 7 bits and a width whose row
    // length does not fit in 32 signed bits are refused.
    const InitCase cases[] = {
        {1, 1, 24, 1, 4},
        {3, 2, 24, 1, 12},
        {672, 950, 24, 1, 2016},
        {5, 1, 1, 1, 4},
        {33, 1, 1, 1, 8},
        {7, 1, 4, 1, 4},
        {9, 1, 4, 1, 8},
        {3, 1, 8, 1, 4},
        {3, 1, 16, 1, 8},
        {2, 1, 32, 1, 8},
        {0, 5, 24, 1, 0},
        {5, 0, 24, 1, 16},
        {-1, 1, 24, KERNEL_ERROR_BAD_ARGUMENT, 0},
        {1, -1, 24, KERNEL_ERROR_BAD_ARGUMENT, 0},
        {1, 1, 7, KERNEL_ERROR_BAD_ARGUMENT, 0},
        {INT32_MAX, 1, 32, KERNEL_ERROR_BAD_ARGUMENT, 0},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bitsPerPixel);
        KernelBitmap bitmap;
        // The descriptor starts as garbage, so every field checked below must have been written by
        // the call. It also means that initialising must not take leftover bytes for storage to
        // release, although it does release real storage (see ReinitialisingReleasesStorage).
        std::memset(&bitmap, 0x5A, sizeof bitmap);
        ASSERT_EQ(KernelInitBitmap(&bitmap, c.width, c.height, c.bitsPerPixel), c.result);
        if (c.result != 1) {
            EXPECT_NE(bitmap.signature, KERNEL_BITMAP_SIGNATURE);
            // After a refused initialisation the descriptor must not pass for a valid one, so
            // allocating on it is refused as well.
            EXPECT_EQ(KernelAllocateBitmap(&bitmap, 1), KERNEL_ERROR_BAD_ARGUMENT);
            continue;
        }
        EXPECT_EQ(bitmap.signature, KERNEL_BITMAP_SIGNATURE);
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        EXPECT_EQ(bitmap.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(bitmap.bytesPerLine, c.bytesPerLine);
        EXPECT_EQ(bitmap.rowOrder, 2);
        EXPECT_EQ(bitmap.pixels, nullptr);
        EXPECT_EQ(bitmap.storageKind, 0);
        EXPECT_EQ(bitmap.accessCount, 0);
    }
}

TEST_F(KernelBitmaps, AllocateRefusesWhatItCannotHold) {
    KernelBitmap bitmap{};
    EXPECT_EQ(KernelAllocateBitmap(nullptr, 1), KERNEL_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(KernelAllocateBitmap(&bitmap, 1), KERNEL_ERROR_BAD_ARGUMENT);  // never initialised
    ASSERT_EQ(KernelInitBitmap(&bitmap, 4, 4, 24), 1);
    EXPECT_EQ(KernelAllocateBitmap(&bitmap, 2), KERNEL_ERROR_BAD_ARGUMENT);  // unknown storage kind
    // Initialising only works out the row length, 300000 bytes here, and succeeds. The total of 30
    // GB is first refused when storage is asked for.
    ASSERT_EQ(KernelInitBitmap(&bitmap, 100000, 100000, 24), 1);
    EXPECT_EQ(KernelAllocateBitmap(&bitmap, 1), KERNEL_ERROR_NO_MEMORY);
    // A row is 98301 bytes, padded to 98304; times 32767 rows that is 3221127168. This is too much
    // for a signed 32-bit size but still fits an unsigned one, so a check for unsigned overflow
    // alone would let it pass.
    ASSERT_EQ(KernelInitBitmap(&bitmap, 32767, 32767, 24), 1);  // 3.2 GB
    EXPECT_EQ(KernelAllocateBitmap(&bitmap, 1), KERNEL_ERROR_NO_MEMORY);
    EXPECT_EQ(bitmap.pixels, nullptr);
    EXPECT_EQ(KernelTestLiveBitmaps(), bitmaps_);
}

TEST_F(KernelBitmaps, EmptyBitmapAllocatesAndFrees) {
    KernelBitmap bitmap{};
    ASSERT_EQ(KernelInitBitmap(&bitmap, 0, 3, 24), 1);
    ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
    EXPECT_EQ(bitmap.sizeInBytes, 0u);
    EXPECT_EQ(KernelFillBitmap(&bitmap, 0xFFFFFF), 1);
    // A DC on it exists, so that a picture without rows plays like any other.
    HDC dc = KernelCreateBitmapDC(&bitmap);
    EXPECT_NE(dc, nullptr);
    KernelDeleteBitmapDC(dc);
    // Storage of zero bytes counts as a live bitmap all the same, so it has to be freed like any
    // other.
    EXPECT_EQ(KernelTestLiveBitmaps(), bitmaps_ + 1);
    KernelFreeBitmap(&bitmap);
}

TEST_F(KernelBitmaps, FreeKeepsTheDescriptor) {
    KernelBitmap bitmap{};
    ASSERT_EQ(KernelInitBitmap(&bitmap, 5, 3, 24), 1);
    ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
    EXPECT_NE(bitmap.pixels, nullptr);
    EXPECT_EQ(bitmap.sizeInBytes, 16u * 3u);
    EXPECT_EQ(KernelTestLiveBitmaps(), bitmaps_ + 1);
    bitmap.xResolution = 300;
    KernelFreeBitmap(&bitmap);
    EXPECT_EQ(KernelTestLiveBitmaps(), bitmaps_);
    EXPECT_EQ(bitmap.pixels, nullptr);
    EXPECT_EQ(bitmap.width, 5);
    EXPECT_EQ(bitmap.height, 3);
    EXPECT_EQ(bitmap.bytesPerLine, 16);
    EXPECT_EQ(bitmap.xResolution, 300);
    KernelFreeBitmap(&bitmap);  // nothing left to free
    uint8_t row[16];
    // The descriptor still has its size and row length, but without storage there is no row to
    // copy, so the call must answer with an error.
    EXPECT_LT(KernelGetBitmapRow(&bitmap, row, 0, 16), 0);
    // Storage can be had again on the same descriptor.
    ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
    KernelFreeBitmap(&bitmap);
}

// Every size class of storage (heap, a kept heap block or mapping handed out again,
// a mapping of its own) starts zeroed however the previous picture left it; the second
// picture of a size gets the first one's storage back; mappings start on a 2 MB
// boundary, which is what lets the system hold them in huge pages.
TEST_F(KernelBitmaps, StorageOfEverySizeStartsZeroed) {
    // 27 KB, 270 KB, 203 KB (the 270 KB block again), 750 KB, 3 MB, 6.75 MB
    for (int32_t side : {95, 300, 260, 500, 1000, 1500}) {
        SCOPED_TRACE(side);
        [[maybe_unused]] const uint8_t* first = nullptr;
        // Both rounds use the same size, so the second shows whether storage that was used and
        // given back is cleared before it is handed out again.
        for (int round = 0; round < 2; ++round) {  // the second takes the kept storage
            KernelBitmap bitmap{};
            ASSERT_EQ(KernelInitBitmap(&bitmap, side, side, 24), 1);
            ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
            const size_t size = bitmap.sizeInBytes;
            size_t nonZero = 0;
            for (size_t i = 0; i < size; ++i) nonZero += bitmap.pixels[i] != 0;
            EXPECT_EQ(nonZero, 0u) << "round " << round;
#ifndef _WIN32
            // Of the sizes above, the three from 750 KB up reach this limit and are checked for
            // the boundary; the smaller ones may start anywhere.
            if (size >= (size_t{512} << 10)) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(bitmap.pixels) % (uintptr_t{2} << 20), 0u);
            }
#endif
#ifndef _WIN32
            // The address is remembered in the first round and compared in the second. The 27 KB
            // picture is below the 64 KB limit, so for it the same address is not required.
            if (round == 0) first = bitmap.pixels;
            else if (size >= (size_t{64} << 10)) EXPECT_EQ(bitmap.pixels, first);
#endif
            // Dirty the whole storage before giving it back; otherwise the second round would find
            // zeros even if nothing had cleared them.
            std::memset(bitmap.pixels, 0xA5, size);
            KernelFreeBitmap(&bitmap);
        }
    }
}

TEST_F(KernelBitmaps, ReinitialisingReleasesStorage) {
    KernelBitmap bitmap{};
    ASSERT_EQ(KernelInitBitmap(&bitmap, 5, 3, 24), 1);
    ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
    ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);  // replaces, does not leak
    EXPECT_EQ(KernelTestLiveBitmaps(), bitmaps_ + 1);
    // Initialising a descriptor that owns storage frees that storage, which is why this test ends
    // without a call to KernelFreeBitmap.
    ASSERT_EQ(KernelInitBitmap(&bitmap, 2, 2, 24), 1);
    EXPECT_EQ(KernelTestLiveBitmaps(), bitmaps_);
}

struct FillCase {
    int32_t width, bitsPerPixel;
    // At 24 and 32 bits this is 0x00RRGGBB, stored blue first. At 16 bits each channel keeps its
    // top five bits: 0xFF0000 becomes 0x7C00, stored as 00 7C. At 8 bits and below it is the pixel
    // value itself, repeated through the byte: 0xA at 4 bits gives 0xAA.
    uint32_t colour;
    std::vector<uint8_t> row;  // one whole row of storage, padding included
};

TEST_F(KernelBitmaps, FillWritesEveryRowInTheBitmapsDepth) {
    const FillCase cases[] = {
        {3, 24, 0x112233, {0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0, 0, 0}},
        {1, 24, 0xFFFFFF, {0xFF, 0xFF, 0xFF, 0}},
        {2, 32, 0x102030, {0x30, 0x20, 0x10, 0, 0x30, 0x20, 0x10, 0}},
        {3, 16, 0xFF0000, {0x00, 0x7C, 0x00, 0x7C, 0x00, 0x7C, 0, 0}},
        {3, 8, 0x000005, {5, 5, 5, 0}},
        {3, 4, 0x00000A, {0xAA, 0xA0, 0, 0}},
        {10, 1, 0x000001, {0xFF, 0xC0, 0, 0}},
        {10, 1, 0x000000, {0, 0, 0, 0}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px at " << c.bitsPerPixel << " bpp");
        KernelBitmap bitmap{};
        ASSERT_EQ(KernelInitBitmap(&bitmap, c.width, 3, c.bitsPerPixel), 1);
        ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
        // Start from a byte that no expected row contains. The zeros expected in the padding, and
        // in the unused bits of the last pixel byte (0xA0 for the third 4-bit pixel), can then
        // only come from the fill.
        std::memset(bitmap.pixels, 0xEE, bitmap.sizeInBytes);
        ASSERT_EQ(KernelFillBitmap(&bitmap, c.colour), 1);
        ASSERT_EQ(static_cast<size_t>(bitmap.bytesPerLine), c.row.size());
        for (int y = 0; y < 3; ++y) {
            std::vector<uint8_t> got(c.row.size());
            ASSERT_EQ(KernelGetBitmapRow(&bitmap, got.data(), y, bitmap.bytesPerLine), bitmap.bytesPerLine);
            EXPECT_EQ(got, c.row) << "row " << y;
        }
        KernelFreeBitmap(&bitmap);
    }
}

// A host's replacement colour applies to fills on its own thread until it is withdrawn.
TEST_F(KernelBitmaps, ReplacedFillColourHoldsOnTheCallingThreadOnly) {
    // Fills a small picture with the colour asked for and returns the colour that really arrived.
    // It does all its work on the thread that calls it, so the same lambda can test both threads.
    auto firstPixel = [](uint32_t asked) {
        KernelBitmap bitmap{};
        EXPECT_EQ(KernelInitBitmap(&bitmap, 2, 2, 24), 1);
        EXPECT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
        EXPECT_EQ(KernelFillBitmap(&bitmap, asked), 1);
        const uint32_t rgb = bitmap.pixels[0] | bitmap.pixels[1] << 8 | bitmap.pixels[2] << 16;
        KernelFreeBitmap(&bitmap);
        return rgb;  // stored blue, green, red: read back as 0x00RRGGBB
    };
    const uint32_t white = 0xFFFFFF, black = 0, teal = 0x008080;
    KernelReplaceFillColour(1, black);
    EXPECT_EQ(firstPixel(white), black);
    uint32_t elsewhere = 0;
    // This thread asks for white while black is set as the replacement on the main thread, and
    // must get white. Joining before the result is read keeps the two threads from touching it at
    // once.
    std::thread other([&] { elsewhere = firstPixel(white); });
    other.join();
    EXPECT_EQ(elsewhere, white);
    // A new replacement takes over from the previous one directly, without withdrawing it first.
    KernelReplaceFillColour(1, teal);
    EXPECT_EQ(firstPixel(white), teal);
    // A first argument of 0 withdraws the replacement, after which fills use the colour they ask
    // for.
    KernelReplaceFillColour(0, 0);
    EXPECT_EQ(firstPixel(white), white);
}

TEST_F(KernelBitmaps, RowsAreNumberedByRowOrder) {
    KernelBitmap bitmap{};
    ASSERT_EQ(KernelInitBitmap(&bitmap, 1, 3, 24), 1);
    ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
    // Mark each storage row with its index.
    for (int y = 0; y < 3; ++y) std::memset(bitmap.pixels + y * 4, 10 + y, 4);

    // With order 2 a row number is the index in storage; with order 0 it counts from the other
    // end, so row 0 of three is storage row 2, marked 12. The result is the number of bytes
    // copied, at most one row: asking for 99 gives 4. A count of 0 is a success that copies
    // nothing.
    struct RowCase {
        int32_t rowOrder, row, count;
        int32_t result;
        uint8_t mark;  // expected first byte when it succeeds
    };
    const RowCase cases[] = {
        {2, 0, 4, 4, 10},
        {2, 2, 4, 4, 12},
        {0, 0, 4, 4, 12},
        {0, 2, 4, 4, 10},
        {1, 1, 4, 4, 11},
        {2, 1, 2, 2, 11},
        {2, 1, 99, 4, 11},
        {2, 1, 0, 0, 0},
        {2, 3, 4, KERNEL_ERROR_BAD_ARGUMENT, 0},
        {2, -1, 4, KERNEL_ERROR_BAD_ARGUMENT, 0},
        {2, 0, -1, KERNEL_ERROR_BAD_ARGUMENT, 0},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.rowOrder << " row " << c.row << " count " << c.count);
        // Only the numbering changes with this field. The marked rows stay where they are in
        // storage, so one bitmap serves all cases.
        bitmap.rowOrder = c.rowOrder;
        // Twice as long as a row, so that the byte just behind the copied ones can be checked for
        // the longest copy too.
        uint8_t buffer[8];
        std::memset(buffer, 0, sizeof buffer);
        ASSERT_EQ(KernelGetBitmapRow(&bitmap, buffer, c.row, c.count), c.result);
        if (c.result > 0) {
            EXPECT_EQ(buffer[0], c.mark);
            EXPECT_EQ(buffer[c.result - 1], c.mark);
            EXPECT_EQ(buffer[c.result], 0) << "copied past count";
        }
    }
    EXPECT_LT(KernelGetBitmapRow(&bitmap, nullptr, 0, 4), 0);
    KernelFreeBitmap(&bitmap);
}

TEST_F(KernelBitmaps, AccessNests) {
    KernelBitmap bitmap{};
    ASSERT_EQ(KernelInitBitmap(&bitmap, 2, 2, 24), 1);
    EXPECT_LT(KernelAccessBitmap(&bitmap), 0);  // no storage yet
    ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
    EXPECT_EQ(KernelAccessBitmap(&bitmap), 1);
    EXPECT_EQ(KernelAccessBitmap(&bitmap), 1);
    // Each access returns 1 however deep the nesting is; the depth is kept in the descriptor, and
    // each access needs its own release.
    EXPECT_EQ(bitmap.accessCount, 2);
    EXPECT_EQ(KernelReleaseBitmap(&bitmap), 1);
    EXPECT_EQ(KernelReleaseBitmap(&bitmap), 1);
    // A release without a matching access is refused and must leave the count at 0, not take it
    // below.
    EXPECT_LT(KernelReleaseBitmap(&bitmap), 0);
    EXPECT_EQ(bitmap.accessCount, 0);
    KernelFreeBitmap(&bitmap);
}

TEST_F(KernelBitmaps, DeviceContextOnlyOnAllocated24BitStorage) {
    KernelBitmap bitmap{};
    ASSERT_EQ(KernelInitBitmap(&bitmap, 7, 5, 24), 1);
    EXPECT_EQ(KernelCreateBitmapDC(&bitmap), nullptr);  // no storage yet
    ASSERT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
    HDC dc = KernelCreateBitmapDC(&bitmap);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(KernelTestLiveDCs(), dcs_ + 1);
    KernelDeleteBitmapDC(dc);
    KernelDeleteBitmapDC(dc);  // already deleted: ignored
    KernelDeleteBitmapDC(nullptr);
    EXPECT_EQ(KernelTestLiveDCs(), dcs_);
    KernelFreeBitmap(&bitmap);

    // This bitmap has storage, so only its depth of 8 bits can be the reason for the refusal.
    KernelBitmap indexed{};
    ASSERT_EQ(KernelInitBitmap(&indexed, 7, 5, 8), 1);
    ASSERT_EQ(KernelAllocateBitmap(&indexed, 1), 1);
    EXPECT_EQ(KernelCreateBitmapDC(&indexed), nullptr);
    KernelFreeBitmap(&indexed);
    EXPECT_EQ(KernelCreateBitmapDC(nullptr), nullptr);
}

}  // namespace
