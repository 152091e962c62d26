// File services: open flags and permissions, handles, seek/read/write.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "kernel_api.h"
#include "kernel_test.h"
#include "record_builder.h"
#include "test_random.h"

namespace {

using mftest::Bytes;

// Gives each test a temporary directory and a known umask, and checks that it closes every file it
// opens. The umask belongs to the whole process, so TearDown must put the old one back or later
// tests would create files with other permissions.
class KernelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTestReset();
        oldMask_ = umask(022);
        openBefore_ = KernelTestOpenFiles();
    }
    void TearDown() override {
        umask(oldMask_);
        EXPECT_EQ(KernelTestOpenFiles(), openBefore_);
        KernelTestReset();
    }
    mftest::TempDir dir_;
    mode_t oldMask_ = 0;
    int openBefore_ = 0;
};

struct OpenCase {
    const char* name;
    bool exists;  // the file is there beforehand, holding "abcdef"
    int32_t flags;
    int32_t permission;
    bool opens;
    long sizeAfterOpen;  // checked when it opens
    int modeIfCreated;   // permission bits of a created file (umask 022), -1: not checked
};

TEST_F(KernelFiles, OpenFlagsAndPermissions) {
    // With 0x100 in the flags a missing file is created, and without it the open fails. 0x8302
    // also empties an existing file, where 0x8002 keeps its six bytes. An unknown bit (0x0010) or
    // both low bits at once (0x0003) are refused even though the file exists. A permission of 0x80
    // alone still gives 0644, a file that can be read.
    const OpenCase cases[] = {
        {"load_existing", true, 0x8000 | 0x100, 0x100, true, 6, -1},
        {"load_missing_creates", false, 0x8000 | 0x100, 0x100, true, 0, 0444},
        {"read_missing", false, 0x8000, 0x100, false, 0, -1},
        {"save_truncates", true, 0x8302, 0x80, true, 0, -1},
        {"save_creates_readable_file", false, 0x8302, 0x80, true, 0, 0644},
        {"read_write_mode_644", false, 0x8302, 0x180, true, 0, 0644},
        {"read_write_keeps", true, 0x8002, 0x180, true, 6, -1},
        {"unknown_flag_bits", true, 0x8000 | 0x0010, 0x100, false, 0, -1},
        {"both_access_bits", true, 0x0003, 0x100, false, 0, -1},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_.File(c.name);
        if (c.exists) dir_.Write(c.name, Bytes{'a', 'b', 'c', 'd', 'e', 'f'});
        int32_t handle = KernelOpenFile(path.c_str(), c.flags, c.permission);
        if (!c.opens) {
            EXPECT_LT(handle, 0);
            continue;
        }
        ASSERT_GT(handle, 0);
        // Seeking to offset 0 from the end (origin 2) returns the end position, which is the size
        // of the file.
        EXPECT_EQ(KernelSeekFile(handle, 0, 2), c.sizeAfterOpen);
        KernelCloseFile(handle);
#ifndef _WIN32  // Windows files carry no owner/group/other permission bits
        if (c.modeIfCreated >= 0) {
            struct stat st {};
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, static_cast<mode_t>(c.modeIfCreated));
        }
#endif
    }
}

TEST_F(KernelFiles, ReadOnlyHandleRefusesWrites) {
    std::string path = dir_.Write("ro", Bytes{1, 2, 3});
    int32_t handle = KernelOpenFile(path.c_str(), 0x8000, 0x100);
    ASSERT_GT(handle, 0);
    uint8_t b = 9;
    EXPECT_LT(KernelWriteFile(handle, &b, 1), 0);
    KernelCloseFile(handle);
    // The refusal must come without side effects: the file still holds its three bytes.
    EXPECT_EQ(mftest::ReadFileBytes(path), (Bytes{1, 2, 3}));
}

TEST_F(KernelFiles, SeekReadWrite) {
    std::string path = dir_.File("rw");
    int32_t handle = KernelOpenFile(path.c_str(), 0x8302, 0x180);
    ASSERT_GT(handle, 0);
    const char text[] = "0123456789";
    EXPECT_EQ(KernelWriteFile(handle, text, 10), 10);
    // Offset 0 from the current position (origin 1) moves nothing and so reports where the handle
    // stands. The tests below use it in the same way.
    EXPECT_EQ(KernelSeekFile(handle, 0, 1), 10);

    struct Step {
        int32_t offset, origin, position;  // position: the expected result
    };
    // The steps build on each other and must stay in this order. From 7, five back gives 2; the
    // next two would land before the start and are refused, and the 2 after them shows that
    // neither moved the position. Going past the end is allowed (14 in a file of 10 bytes), while
    // an unknown origin such as 9 is not.
    const Step steps[] = {
        {3, 0, 3},   {0, 1, 3}, {4, 1, 7},  {-5, 1, 2}, {-3, 0, -1},
        {-3, 1, -1}, {0, 1, 2}, {0, 2, 10}, {4, 2, 14}, {2, 9, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.offset << " from " << s.origin);
        EXPECT_EQ(KernelSeekFile(handle, s.offset, s.origin), s.position);
    }

    char buffer[16] = {};
    ASSERT_EQ(KernelSeekFile(handle, 3, 0), 3);
    EXPECT_EQ(KernelReadFile(handle, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_EQ(KernelSeekFile(handle, 0, 1), 7);
    EXPECT_EQ(KernelReadFile(handle, buffer, 16), 3);  // only what is left
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(KernelReadFile(handle, buffer, 16), 0);  // end of file
    // A negative count is an error, -1, and differs from the 0 that means end of file or nothing
    // asked for.
    EXPECT_EQ(KernelReadFile(handle, buffer, -1), -1);
    EXPECT_EQ(KernelReadFile(handle, buffer, 0), 0);

    // Writing after a seek overwrites in place.
    ASSERT_EQ(KernelSeekFile(handle, 1, 0), 1);
    EXPECT_EQ(KernelWriteFile(handle, "xy", 2), 2);
    KernelCloseFile(handle);
    Bytes expected{'0', 'x', 'y', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(mftest::ReadFileBytes(path), expected);
}

// A file opened for reading only is read through a buffer: random seeks (from the start,
// from here, from the end, past the end) and reads of every size from a byte to more than
// the buffer give the file's own bytes and positions, as unbuffered reads would.
TEST_F(KernelFiles, ReadsAndSeeksOfAReadOnlyFileGiveItsBytes) {
    Bytes bytes(50000);
    // A fixed seed, so that a failing step number leads to the same sequence on the next run.
    mftest::TestRandom random{7};
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random.Bits32());
    const std::string path = dir_.Write("ro", bytes);
    const int32_t size = static_cast<int32_t>(bytes.size());
    int32_t handle = KernelOpenFile(path.c_str(), 0x8000, 0x100);
    ASSERT_GT(handle, 0);
    // The position the handle should have, worked out here independently of it. Each step below
    // updates it and the handle has to agree.
    int32_t position = 0;
    std::vector<uint8_t> buffer(40000);
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        switch (random.Next(4)) {
            case 0:
                position = random.Range(0, size + 100);
                ASSERT_EQ(KernelSeekFile(handle, position, 0), position);
                break;
            case 1: {
                // Going back by no more than the current position keeps the target at 0 or above,
                // since a seek before the start would be refused.
                const int32_t by = random.Range(-std::min(position, 9000), 9000);
                position += by;
                ASSERT_EQ(KernelSeekFile(handle, by, 1), position);
                break;
            }
            case 2: {
                const int32_t back = random.Range(-size, 10);
                position = size + back;
                ASSERT_EQ(KernelSeekFile(handle, back, 2), position);
                break;
            }
            default: {
                const int32_t count = random.Next(3) == 0 ? random.Range(0, 40000) : random.Range(0, 40);
                // What is left in the file limits the read: at 49990 a read of 40 gives 10. Past
                // the end the difference is negative, at 50060 it is -60, and the outer max turns
                // it into 0.
                const int32_t expected = std::max(0, std::min(count, size - position));
                ASSERT_EQ(KernelReadFile(handle, buffer.data(), count), expected);
                // With nothing to read the position may lie past the end of the bytes, where an
                // iterator must not even be formed, so the comparison is skipped.
                if (expected > 0)
                    ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + expected, bytes.begin() + position));
                position += expected;
                break;
            }
        }
        // Bytes read ahead into the buffer must not show: the reported position counts only what
        // the caller has read or sought.
        ASSERT_EQ(KernelSeekFile(handle, 0, 1), position);
    }
    EXPECT_EQ(KernelSeekFile(handle, -1, 0), -1);
    EXPECT_EQ(KernelSeekFile(handle, 0, 1), position);  // a refused seek does not move
    KernelCloseFile(handle);
}

TEST_F(KernelFiles, HandlesAreDistinctAndDieOnClose) {
    std::string path = dir_.Write("h", Bytes{7});
    int32_t a = KernelOpenFile(path.c_str(), 0x8000, 0x100);
    int32_t b = KernelOpenFile(path.c_str(), 0x8000, 0x100);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(KernelTestOpenFiles(), openBefore_ + 2);
    KernelCloseFile(a);
    EXPECT_EQ(KernelTestOpenFiles(), openBefore_ + 1);
    uint8_t byte = 0;
    // All three calls must refuse the closed handle, while the other handle on the same file goes
    // on working.
    EXPECT_EQ(KernelReadFile(a, &byte, 1), -1);
    EXPECT_EQ(KernelSeekFile(a, 0, 0), -1);
    EXPECT_EQ(KernelWriteFile(a, &byte, 1), -1);
    EXPECT_EQ(KernelReadFile(b, &byte, 1), 1);
    EXPECT_EQ(byte, 7);
    KernelCloseFile(b);
}

TEST_F(KernelFiles, CloseIgnoresHandlesThatAreNotOpen) {
    std::string path = dir_.Write("c", Bytes{1});
    int32_t live = KernelOpenFile(path.c_str(), 0x8000, 0x100);
    ASSERT_GT(live, 0);
    for (int32_t h : {-1, -14, 0, 99999, INT32_MAX, INT32_MIN}) KernelCloseFile(h);
    // The open fails because nothing in its flags creates the file, and its error value goes
    // straight to the close, which has to ignore it.
    KernelCloseFile(KernelOpenFile(dir_.File("missing").c_str(), 0x8000, 0x100));
    EXPECT_EQ(KernelTestOpenFiles(), openBefore_ + 1);
    uint8_t byte = 0;
    EXPECT_EQ(KernelReadFile(live, &byte, 1), 1);
    KernelCloseFile(live);
    KernelCloseFile(live);  // a second close of the same handle is ignored too
}

TEST_F(KernelFiles, ConcurrentOpensGetDistinctHandles) {
    std::string path = dir_.Write("t", Bytes{1, 2, 3, 4});
    constexpr int kThreads = 6;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    // One counter per thread, so that the threads need no lock. Failures are only counted there
    // and checked after all threads have been joined.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                int32_t h = KernelOpenFile(path.c_str(), 0x8000, 0x100);
                uint8_t got[4] = {};
                // Each handle has its own position: a shared or mixed-up handle would
                // read from the wrong place.
                if (h <= 0 || KernelReadFile(h, got, 4) != 4 || got[0] != 1 || got[3] != 4) ++failures[t];
                // Also reached when the open failed, which is harmless since closing a handle that
                // is not open is ignored.
                KernelCloseFile(h);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

TEST_F(KernelFiles, RecordsLastOpenAndLargestRead) {
    std::string path = dir_.Write("n", Bytes(100, 0));
    int32_t h = KernelOpenFile(path.c_str(), 0x8100, 0x100);
    ASSERT_GT(h, 0);
    uint8_t buffer[64];
    KernelReadFile(h, buffer, 10);
    KernelReadFile(h, buffer, 64);
    KernelReadFile(h, buffer, 5);
    KernelCloseFile(h);
    int32_t flags = 0, permission = 0;
    KernelTestLastOpen(&flags, &permission);
    EXPECT_EQ(flags, 0x8100);
    EXPECT_EQ(permission, 0x100);
    // The largest single read, not the sum of the three, which would be 79.
    EXPECT_EQ(KernelTestLargestRead(), 64);
    EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_READ), 3);
}

}  // namespace
