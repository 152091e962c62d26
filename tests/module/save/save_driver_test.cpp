// The save driver: what is refused before anything happens, the callbacks and their
// arguments, the row order, and every failure path through the kernel's fault injection,
// each leaving nothing live.
#include <gtest/gtest.h>

#include <filesystem>

#include <numeric>

#include "kernel_test.h"
#include "save_test_host.h"
#include "saved_file.h"

namespace savetest {
namespace {

using mftest::GetU16;
using mftest::GetU32;

// The kernel test state, with its call counts and planned failures, is shared between tests. It is
// reset on both sides of a test, so a failure planned here but not reached cannot strike a later
// one.
class SaveDriverTest : public ::testing::Test {
protected:
    void SetUp() override { KernelTestReset(); }
    void TearDown() override { KernelTestReset(); }
    mftest::TempDir dir;
};

struct RefusedRequest {
    int32_t formatCode;
    int32_t bitsPerPixel;
    int32_t result;
};

// Format first, then depth; nothing opened, no callback, the flags untouched.
TEST_F(SaveDriverTest, RefusesFormatAndDepthBeforeOpening) {
    // The pair {1, 16} is wrong in both format and depth and must come back as the format error,
    // which pins the order of the two checks. The last three rows have a good format and reach the
    // depth check.
    const RefusedRequest cases[] = {
        {1, 24, RESULT_UNSUPPORTED_FORMAT},         {1, 16, RESULT_UNSUPPORTED_FORMAT},
        {0, 8, RESULT_UNSUPPORTED_FORMAT},          {117, 24, RESULT_UNSUPPORTED_FORMAT},
        {-15, 8, RESULT_UNSUPPORTED_FORMAT},        {FORMAT_EMF, 16, RESULT_UNSUPPORTED_DEPTH},
        {FORMAT_WMF, 32, RESULT_UNSUPPORTED_DEPTH}, {FORMAT_EMF, 0, RESULT_UNSUPPORTED_DEPTH},
    };
    for (const RefusedRequest& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.formatCode << ", bits " << c.bitsPerPixel);
        TestHost host;
        host.SetImage({});
        const std::string path = dir.File("refused");
        // The request is built here and passed to fltSave directly, so its flags can be preset and
        // read back without a helper in between.
        SaveRequest request = host.Request(path, c.formatCode, c.bitsPerPixel);
        request.flags = 0x5;
        host.request = &request;
        EXPECT_EQ(fltSave(&request), c.result);
        EXPECT_EQ(request.flags, 0x5u);
        // Call counts cannot be negative, so a sum of 0 means that none of the three callbacks
        // ran.
        EXPECT_EQ(host.beginCalls + host.rowCalls + host.endCalls, 0);
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_OPEN), 0);
        EXPECT_TRUE(NothingLive());
    }
}

// The file is created only once the host's blocks are checked: begin and end are called.
TEST_F(SaveDriverTest, SetsTheDepthFlagBeforeOpeningAndKeepsItWhenTheOpenFails) {
    // The 24-bit cases add 0x1000 to the flags the caller had set: 0x5 | 0x1000 = 0x1005. At 8
    // bits the 0x5 stays as it was.
    struct Case {
        int32_t format;
        int32_t bits;
        uint32_t flagsAfter;
    } const cases[] = {{FORMAT_WMF, 24, 0x1005}, {FORMAT_EMF, 24, 0x1005}, {FORMAT_EMF, 8, 0x5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", bits " << c.bits);
        // The failure planned below counts opens from the reset, so a new count is needed for each
        // case.
        KernelTestReset();
        TestHost host;
        host.SetImage({});
        const std::string path = dir.File("unopened");
        host.requestFlags = 0x5;
        SaveRequest request;
        KernelTestFailNth(KERNEL_TEST_OPEN, 1);
        EXPECT_EQ(Save(host, path, c.format, c.bits, &request), RESULT_CREATE_ERROR);
        EXPECT_EQ(request.flags, c.flagsAfter);
        EXPECT_EQ(host.beginCalls, 1);
        EXPECT_EQ(host.rowCalls, 0);
        // Once begin has been called, end must follow exactly once, even though the open failed
        // and no row was requested.
        EXPECT_EQ(host.endCalls, 1);
        EXPECT_FALSE(FileExists(path));
        EXPECT_TRUE(NothingLive());
    }
}

TEST_F(SaveDriverTest, OpensReadWriteCreatingAndTruncating) {
    TestHost host;
    host.SetImage({});
    // The old file is 100000 bytes long, so any of it left behind would make the result larger
    // than the size the new header declares at offset 48.
    const std::string path = dir.Write("old.emf", Bytes(100000, 0xAB));
    ASSERT_EQ(Save(host, path, FORMAT_EMF, 24), RESULT_SUCCESS);
    int32_t flags = 0, permission = 0;
    KernelTestLastOpen(&flags, &permission);
    // In the Microsoft C runtime's open flags this is 0x8000 binary + 0x200 truncate + 0x100
    // create + 0x2 read and write.
    EXPECT_EQ(flags, 0x8302);
    EXPECT_EQ(permission, 0x80);
    const Bytes file = mftest::ReadFileBytes(path);
    EXPECT_EQ(file.size(), GetU32(file, 48));  // nothing of the old content is left
}

TEST_F(SaveDriverTest, HandsTheCallbacksTheirArguments) {
    for (int32_t bits : {8, 24}) {
        TestHost host;
        // The 8-bit image carries a full 256-entry colour table and the 24-bit one none, so both
        // kinds of save pass through the same argument checks.
        host.SetImage({4, 3, bits, bits == 8 ? 256 : 0, 96});
        SaveRequest request;
        ASSERT_EQ(Save(host, dir.File("args.emf"), FORMAT_EMF, bits, &request), RESULT_SUCCESS);
        EXPECT_EQ(host.beginCalls, 1);
        EXPECT_EQ(host.rowCalls, 3);
        EXPECT_EQ(host.endCalls, 1);
        EXPECT_TRUE(host.beginArgumentsRight);
        EXPECT_TRUE(host.rowArgumentsRight);
        EXPECT_TRUE(host.endArgumentsRight);
        EXPECT_EQ(host.beginBits, bits);
        EXPECT_EQ(host.beginRowCount, 1);
        const uint32_t flags = bits == 24 ? SAVE_FLAG_24BPP : 0;
        EXPECT_EQ(host.beginFlags, flags);
        EXPECT_EQ(request.flags, flags);
        // Comparing whole vectors checks two things at once: that three rows were recorded, and
        // that the depth flag was already set at the first of them.
        EXPECT_EQ(host.rowFlags, std::vector<uint32_t>(3, flags));
    }
}

// Rows go to the file bottom row first, numbered as the source bitmap numbers them.
TEST_F(SaveDriverTest, AsksForRowsInTheSourceRowOrder) {
    // With rowOrder 2, row k from the bottom has index k. With the other values used here it has
    // sourceHeight - 1 - k, counted in the source's height and not the picture's: a picture of 3
    // rows in a source of 5 gives 4, 3, 2.
    struct Case {
        int32_t rowOrder;
        int32_t sourceHeight;
        std::vector<int32_t> rows;
    } const cases[] = {
        {2, 3, {0, 1, 2}}, {0, 3, {2, 1, 0}}, {1, 3, {2, 1, 0}}, {0, 5, {4, 3, 2}}, {2, 5, {0, 1, 2}},
    };
    for (int32_t format : {FORMAT_EMF, FORMAT_WMF}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "format " << format << ", rowOrder " << c.rowOrder << ", source height " << c.sourceHeight);
            TestHost host;
            host.SetImage({4, 3, 24, 0, 96}, c.rowOrder, c.sourceHeight);
            const std::string path = dir.File("order");
            ASSERT_EQ(Save(host, path, format, 24), RESULT_SUCCESS);
            EXPECT_EQ(host.rowIndices, c.rows);
            const Bytes file = mftest::ReadFileBytes(path);
            // The offsets are the sums of the writes before the first row. EMF: 100 + 12 + 4 x 16
            // + 80 + 40 = 296. WMF: 22 + 18 + 8 + 10 + 10 + 68 = 136. A change to any record ahead
            // of the pixels moves them.
            const size_t rowsAt = format == FORMAT_EMF ? 296 : 136;
            // The 36 bytes are 3 rows of 4 pixels at 3 bytes, which needs no padding. The rows
            // must lie one after the other in the order they were asked for, whatever indices they
            // were given.
            EXPECT_EQ(Slice(file, rowsAt, 36), ExpectedRows(host, 3));
        }
    }
}

// Both heights are read again before every row: the descriptor's bounds the loop, the
// source's numbers the rows.
TEST_F(SaveDriverTest, ReadsTheHeightsAgainBeforeEveryRow) {
    struct Case {
        const char* name;
        int32_t rowOrder;
        int32_t height;
        // The hook gets the 0-based number of the row call. A change made during call 0 comes too
        // late for that row's index, which is already fixed, and shows from the second row on.
        std::function<void(TestHost&, int)> change;
        std::vector<int32_t> rows;
    } const cases[] = {
        {"descriptor shrinks",
         2,
         4,
         [](TestHost& h, int call) {
             // The loop was to run 4 times; with the height now 2 it ends after rows 0 and 1.
             if (call == 0) h.descriptor.height = 2;
         },
         {0, 1}},
        {"descriptor grows",
         2,
         1,
         [](TestHost& h, int call) {
             // A bound read once before the loop would stop after the single row 0; read again, it
             // lets rows 1 and 2 follow.
             if (call == 0) h.descriptor.height = 3;
         },
         {0, 1, 2}},
        {"source grows",
         0,
         3,
         [](TestHost& h, int call) {
             // The first index is 3 - 1 - 0 = 2. With the height now 10 the next two are 10 - 1 -
             // 1 = 8 and 10 - 1 - 2 = 7, while the descriptor still ends the loop after three
             // rows.
             if (call == 0) h.source.height = 10;
         },
         {2, 8, 7}},
        {"source turns",
         0,
         3,
         [](TestHost& h, int call) {
             // Row 0 was numbered from the top as 2; after the turn, rows 1 and 2 are numbered by
             // k itself, so index 2 comes up twice.
             if (call == 0) h.source.rowOrder = 2;
         },
         {2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        host.SetImage({4, c.height, 24, 0, 96}, c.rowOrder);
        host.beforeRow = c.change;
        EXPECT_EQ(Save(host, dir.File("heights.emf"), FORMAT_EMF, 24), RESULT_SUCCESS);
        EXPECT_EQ(host.rowIndices, c.rows);
        EXPECT_TRUE(NothingLive());
    }
}

// A begin result below 1 ends the save and is returned unchanged, 0 and INT32_MIN included.
// Anything from 1 up means go on, and the save then returns its own success value: 2 and 7 both
// become 1.
TEST_F(SaveDriverTest, PassesOnTheBeginResult) {
    struct Case {
        int32_t begin;
        int32_t result;
    } const cases[] = {{0, 0}, {-3, -3}, {-1000, -1000}, {INT32_MIN, INT32_MIN}, {2, 1}, {7, 1}};
    for (int32_t format : {FORMAT_EMF, FORMAT_WMF}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", begin " << c.begin);
            TestHost host;
            host.SetImage({});
            host.beginResult = c.begin;
            // The name holds both format and begin result. With a shared name, the file from one
            // successful case would still be there when a later case checks whether its own was
            // created.
            const std::string path = dir.File("begin" + std::to_string(format) + "_" + std::to_string(c.begin));
            EXPECT_EQ(Save(host, path, format, 24), c.result);
            EXPECT_EQ(host.beginCalls, 1);
            EXPECT_EQ(host.endCalls, 1);
            const bool ready = c.begin >= 1;
            EXPECT_EQ(host.rowCalls, ready ? 3 : 0);
            EXPECT_EQ(FileExists(path), ready);
            EXPECT_TRUE(NothingLive());
        }
    }
}

TEST_F(SaveDriverTest, NoRecordBufferEndsTheSaveWithoutAFile) {
    for (int32_t format : {FORMAT_EMF, FORMAT_WMF}) {
        KernelTestReset();
        TestHost host;
        host.SetImage({});
        const std::string path = dir.File("nobuffer");
        // The record buffer is a save's first allocation. It comes after begin and before the
        // open, which is why end is still called below while the open count stays 0.
        KernelTestFailNth(KERNEL_TEST_ALLOC_MEMORY, 1);
        EXPECT_EQ(Save(host, path, format, 24), RESULT_FAILURE);
        EXPECT_EQ(host.beginCalls, 1);
        EXPECT_EQ(host.rowCalls, 0);
        EXPECT_EQ(host.endCalls, 1);
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_OPEN), 0);
        EXPECT_TRUE(NothingLive());
    }
}

// Every write of a save, in order: the sizes asked for.
struct WriteSequence {
    const char* name;
    int32_t format;
    int32_t bits;
    int32_t colors;
    // The last entry is the header written a second time over the first, so it counts as a write
    // but adds nothing to the file's size.
    std::vector<int32_t> writes;
    int firstRowWrite;  // 0-based index of the first row's write
    bool emf;
};

// A 4 x 3 image: rows of 12 bytes at 24 bits, 4 bytes at 8.
const WriteSequence kSequences[] = {
    {"Emf24", FORMAT_EMF, 24, 0, {100, 12, 16, 16, 16, 16, 80, 40, 12, 12, 12, 20, 100}, 8, true},
    {"Emf8", FORMAT_EMF, 8, 256, {100, 12, 16, 16, 16, 16, 80, 1064, 4, 4, 4, 16, 1024, 4, 100}, 8, true},
    {"Wmf24", FORMAT_WMF, 24, 0, {22, 18, 8, 10, 10, 68, 12, 12, 12, 6, 18}, 6, false},
    {"Wmf8", FORMAT_WMF, 8, 256, {22, 18, 8, 10, 10, 1034, 8, 6, 1092, 4, 4, 4, 6, 18}, 9, false},
};

TEST_F(SaveDriverTest, WritesExactlyTheDeclaredSequence) {
    for (const WriteSequence& s : kSequences) {
        SCOPED_TRACE(s.name);
        KernelTestReset();
        TestHost host;
        host.SetImage({4, 3, s.bits, s.colors, 96});
        const std::string path = dir.File("sequence");
        ASSERT_EQ(Save(host, path, s.format, s.bits), RESULT_SUCCESS);
        // An added, dropped or split write changes this count, and the table must then change with
        // it, because the short-write test below uses the same table to choose its failure points.
        EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_WRITE), static_cast<int>(s.writes.size()));
        // The rewrite goes over the header, so the file is all but the last write.
        const int64_t total = std::accumulate(s.writes.begin(), s.writes.end() - 1, int64_t{0});
        EXPECT_EQ(static_cast<int64_t>(mftest::ReadFileBytes(path).size()), total);
    }
}

// A short write anywhere ends the save at once with -5: no further row is asked for, what
// was written is removed, and nothing is left live.
TEST_F(SaveDriverTest, ShortWriteAnywhereEndsTheSave) {
    for (const WriteSequence& s : kSequences) {
        for (size_t failing = 0; failing < s.writes.size(); ++failing) {
            SCOPED_TRACE(testing::Message() << s.name << ", write " << failing);
            KernelTestReset();
            TestHost host;
            host.SetImage({4, 3, s.bits, s.colors, 96});
            const std::string path = dir.File("short");
            // The index is 0-based and the fault injection counts from 1, hence the + 1.
            KernelTestFailNth(KERNEL_TEST_WRITE, static_cast<int>(failing) + 1);
            EXPECT_EQ(Save(host, path, s.format, s.bits), RESULT_WRITE_ERROR);
            // The failing write must be the last one tried: after it there is no further data and
            // no header rewrite.
            EXPECT_EQ(KernelTestCallCount(KERNEL_TEST_WRITE), static_cast<int>(failing) + 1);
            // A row is asked for before it is written, so the row whose write fails counts as
            // asked. For Emf24, with its first row at write 8, failing at 7 gives 0 rows, at 8
            // gives 1, at 10 gives 3, and at the final 12 the 5 is clamped to 3.
            const int rowsAsked = std::clamp(static_cast<int>(failing) - s.firstRowWrite + 1, 0, 3);
            EXPECT_EQ(host.rowCalls, rowsAsked);
            EXPECT_EQ(host.beginCalls, 1);
            EXPECT_EQ(host.endCalls, 1);
            EXPECT_TRUE(NothingLive());

            // This holds for the last write too: a file with its rows complete but its header
            // rewrite failed is also removed.
            EXPECT_FALSE(FileExists(path));
        }
    }
}

// A row result other than 1 stops the save with that result, and what was written before
// it is removed.
TEST_F(SaveDriverTest, RowResultOtherThanOneStopsTheSave) {
    struct Case {
        int32_t format;
        // The call number is 0-based, so stopping at call 2 means that three rows were asked for.
        int stopAtCall;
        int32_t stopResult;
    } const cases[] = {{FORMAT_EMF, 1, 0}, {FORMAT_EMF, 2, -2}, {FORMAT_EMF, 0, 7},
                       {FORMAT_WMF, 1, 0}, {FORMAT_WMF, 2, -2}, {FORMAT_WMF, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", stop at " << c.stopAtCall);
        TestHost host;
        host.SetImage({4, 3, 24, 0, 96});
        host.stopAtCall = c.stopAtCall;
        host.rowStopResult = c.stopResult;
        const std::string path = dir.File("stopped");
        // Unlike begin's result, a row result above 1 is not taken as success: 7 stops the save
        // and is returned as it is.
        EXPECT_EQ(Save(host, path, c.format, 24), c.stopResult);
        EXPECT_EQ(host.rowCalls, c.stopAtCall + 1);
        EXPECT_EQ(host.endCalls, 1);
        EXPECT_FALSE(FileExists(path));
        EXPECT_TRUE(NothingLive());
    }
}

// A save that is refused or fails half way leaves an earlier file of the name as it was
// and nothing beside it; one that succeeds replaces it whole.
TEST_F(SaveDriverTest, AFailedSaveLeavesNoPartialFile) {
    // The 5000 bytes match neither of the sizes a successful save gives below, so an old file and
    // a new one cannot be confused.
    const Bytes old(5000, 0xAB);
    enum class After { Kept, Replaced };
    struct Case {
        const char* name;
        std::function<void(TestHost&)> bend;
        int32_t result;
        After after;
    } const cases[] = {
        {"refused", [](TestHost& h) { h.descriptor.colorCount = 300; }, RESULT_UNSUPPORTED_IMAGE, After::Kept},
        {"row fails", [](TestHost& h) { h.stopAtCall = 1; }, 0, After::Kept},
        {"write fails", [](TestHost&) { KernelTestFailNth(KERNEL_TEST_WRITE, 9); }, RESULT_WRITE_ERROR, After::Kept},
        {"succeeds", [](TestHost&) {}, RESULT_SUCCESS, After::Replaced},
    };
    for (int32_t format : {FORMAT_EMF, FORMAT_WMF}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", format " << format);
            KernelTestReset();
            TestHost host;
            host.SetImage({4, 3, 24, 0, 96});
            const std::string path = dir.Write("kept", old);
            // The case is applied last, after the reset and SetImage, which would otherwise undo
            // the planned write failure or the changed descriptor. The ninth write is the first
            // row's in the EMF and the third row's in the WMF, so both fail among the pixels.
            c.bend(host);
            EXPECT_EQ(Save(host, path, format, 24), c.result);
            const Bytes file = mftest::ReadFileBytes(path);
            // The new sizes are the sums of the 24-bit write sequences without the header rewrite:
            // 296 + 36 + 20 = 352 for EMF and 136 + 36 + 6 = 178 for WMF.
            if (c.after == After::Kept) EXPECT_EQ(file, old);
            else EXPECT_EQ(file.size(), format == FORMAT_EMF ? 352u : 178u);
            // The empty braces make a default directory iterator, which is the end position, so
            // the distance is the number of entries. A working file left behind under another name
            // would make it 2.
            const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
            EXPECT_EQ(entries, 1) << "nothing beside the file";
            EXPECT_TRUE(NothingLive());
        }
    }
}

}  // namespace
}  // namespace savetest
