// Fault injection: the nth call of a service fails in that service's own way, the calls
// around it do not, and the failure leaves nothing live.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kernel_api.h"
#include "kernel_test.h"
#include "windows_api.h"
#include "record_builder.h"

namespace {

using mftest::Bytes;

// Arms a fault on one service at a time and checks that exactly the chosen call fails, in the
// manner of that service. Each test starts with a data file of eight known bytes and with the
// counts of open files, blocks, bitmaps and DCs, which must be back to their old values at the
// end. The table test runs four calls per service around the failing one; the others look at half
// writes, failed opens and the ways to disarm a fault.
class KernelFaults : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTestReset();
        files_ = KernelTestOpenFiles();
        blocks_ = KernelTestLiveMemoryBlocks();
        bitmaps_ = KernelTestLiveBitmaps();
        dcs_ = KernelTestLiveDCs();
        path_ = dir_.Write("data", Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    }
    void TearDown() override {
        // The reset comes first so that a fault left armed by a test that ended early cannot reach
        // past it.
        KernelTestReset();
        EXPECT_EQ(KernelTestOpenFiles(), files_);
        EXPECT_EQ(KernelTestLiveMemoryBlocks(), blocks_);
        EXPECT_EQ(KernelTestLiveBitmaps(), bitmaps_);
        EXPECT_EQ(KernelTestLiveDCs(), dcs_);
    }
    // These flags open for reading and writing and keep the contents, as the cases need both kinds
    // of access to the same bytes.
    int32_t OpenData() { return KernelOpenFile(path_.c_str(), 0x8002, 0x180); }

    mftest::TempDir dir_;
    std::string path_;
    int files_ = 0, blocks_ = 0, bitmaps_ = 0, dcs_ = 0;
};

// One call of the service against a fresh resource; true when it behaved normally. When
// it fails, the case checks that it failed in the documented way and left no trace.
struct FaultCase {
    const char* name;
    KernelTestService service;
    // Each run makes exactly one call of the service under test, so the run number in the loop is
    // also the number of the call that should fail.
    std::function<bool(int32_t file)> callSucceeds;
};

TEST_F(KernelFaults, NthCallFailsOnlyThatCall) {
    // The order of the cases matters. They share one data file, and the write case overwrites its
    // first five bytes with 9, so the read case, which expects 3 and 4 at offset 2, has to run
    // before it.
    const FaultCase cases[] = {
        {"read", KERNEL_TEST_READ,
         [](int32_t file) {
             uint8_t b[2] = {};
             KernelSeekFile(file, 2, 0);
             int32_t n = KernelReadFile(file, b, 2);
             if (n == -1) {
                 EXPECT_EQ(KernelSeekFile(file, 0, 1), 2) << "a failed read moved the position";
                 return false;
             }
             return n == 2 && b[0] == 3 && b[1] == 4;
         }},
        {"seek", KERNEL_TEST_SEEK,
         [](int32_t file) {
             int32_t p = KernelSeekFile(file, 5, 0);
             uint8_t b = 0;
             // Offset 5 holds the byte 6, so reading it shows whether the seek took effect. If the
             // first call fails, the position is still 0 and the read gives 1; if the third fails,
             // the previous read left the position at 6 and the read gives 7.
             EXPECT_EQ(KernelReadFile(file, &b, 1), 1);
             if (p == -1) {
                 // A failed seek leaves the position where the previous call left it.
                 EXPECT_NE(b, 6);
                 return false;
             }
             return p == 5 && b == 6;
         }},
        {"write", KERNEL_TEST_WRITE,
         [](int32_t file) {
             const uint8_t bytes[5] = {9, 9, 9, 9, 9};
             KernelSeekFile(file, 0, 0);
             int32_t n = KernelWriteFile(file, bytes, 5);
             if (n != 5) {
                 // Half of 5 rounds down to 2, and the position moves on by those 2 bytes only.
                 EXPECT_EQ(n, 2) << "a failed write writes half";
                 EXPECT_EQ(KernelSeekFile(file, 0, 1), 2);
                 return false;
             }
             return true;
         }},
        {"alloc", KERNEL_TEST_ALLOC_MEMORY,
         [](int32_t) {
             void* p = KernelAllocMemory(64);
             if (p == nullptr) return false;
             KernelFreeMemory(p);
             return true;
         }},
        {"allocate_bitmap", KERNEL_TEST_ALLOCATE_BITMAP,
         [](int32_t) {
             KernelBitmap bitmap{};
             KernelInitBitmap(&bitmap, 4, 4, 24);
             int32_t r = KernelAllocateBitmap(&bitmap, 1);
             // A failed allocation leaves the descriptor without pixels, so this path has nothing
             // to free.
             if (r != 1) {
                 EXPECT_EQ(r, KERNEL_ERROR_NO_MEMORY);
                 EXPECT_EQ(bitmap.pixels, nullptr);
                 return false;
             }
             KernelFreeBitmap(&bitmap);
             return true;
         }},
        {"create_dc", KERNEL_TEST_CREATE_DC,
         [](int32_t) {
             KernelBitmap bitmap{};
             KernelInitBitmap(&bitmap, 4, 4, 24);
             EXPECT_EQ(KernelAllocateBitmap(&bitmap, 1), 1);
             HDC dc = KernelCreateBitmapDC(&bitmap);
             // This runs whether or not the DC was created, since deleting null is ignored. The
             // bitmap is freed on both paths too, because only the DC call is made to fail.
             KernelDeleteBitmapDC(dc);
             KernelFreeBitmap(&bitmap);
             return dc != nullptr;
         }},
    };
    for (const FaultCase& c : cases) {
        for (int n : {1, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << " failing call " << n);
            int32_t file = OpenData();
            ASSERT_GT(file, 0);
            // The reset comes after the open and before the arming: it starts the call counts
            // afresh, and done later it would disarm the fault again.
            KernelTestReset();
            KernelTestFailNth(c.service, n);
            for (int call = 1; call <= 4; ++call) EXPECT_EQ(c.callSucceeds(file), call != n) << "call " << call;
            KernelTestReset();
            KernelCloseFile(file);
        }
    }
}

TEST_F(KernelFaults, WriteFailureWritesHalf) {
    int32_t file = KernelOpenFile(dir_.File("half").c_str(), 0x8302, 0x180);
    ASSERT_GT(file, 0);
    KernelTestFailNth(KERNEL_TEST_WRITE, 1);
    const uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Half of 9 rounds down to 4, so the result and the file agree on the first four bytes.
    EXPECT_EQ(KernelWriteFile(file, bytes, 9), 4);
    KernelCloseFile(file);
    EXPECT_EQ(mftest::ReadFileBytes(dir_.File("half")), (Bytes{1, 2, 3, 4}));
}

TEST_F(KernelFaults, OpenFailureOpensNothing) {
    KernelTestFailNth(KERNEL_TEST_OPEN, 2);
    int32_t first = OpenData();
    EXPECT_GT(first, 0);
    EXPECT_EQ(KernelOpenFile(dir_.File("created").c_str(), 0x8302, 0x180), -1);
    EXPECT_TRUE(mftest::ReadFileBytes(dir_.File("created")).empty());
    // Only the first open is live here; the failed one took no handle and, as the third shows,
    // does not spoil the next.
    EXPECT_EQ(KernelTestOpenFiles(), files_ + 1);
    int32_t third = OpenData();
    EXPECT_GT(third, 0);
    KernelCloseFile(first);
    KernelCloseFile(third);
}

TEST_F(KernelFaults, ResetAndDisarm) {
    KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 1);
    KernelTestReset();
    void* p = KernelAllocMemory(8);
    EXPECT_NE(p, nullptr);
    KernelFreeMemory(p);

    KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 1);
    // A call number of 0 disarms the service, undoing the line above.
    KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 0);
    p = KernelAllocMemory(8);
    EXPECT_NE(p, nullptr);
    KernelFreeMemory(p);

    // Arming one service leaves the others alone.
    KernelTestFailNth(KERNEL_TEST_READ, 1);
    p = KernelAllocMemory(8);
    EXPECT_NE(p, nullptr);
    KernelFreeMemory(p);
    // The three allocations after the reset are all counted. Arming and disarming in between did
    // not start the count again, and the fault armed for reads did not touch it.
    EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_ALLOC_MEMORY), 3);  // every call since the reset
}

}  // namespace
