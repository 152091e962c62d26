// fltInfo on damaged headers: whatever the bytes, it answers with one of its three results,
// reads nothing outside its buffers (run under the sanitizers) and leaves the host's
// records alone unless it succeeds.
#include <gtest/gtest.h>

#include <cstring>

#include "filter_api.h"
#include "kernel_test.h"
#include "record_builder.h"
#include "kernel_file.h"
#include "test_random.h"

namespace {

using mftest::Bytes;

// Three well-formed starting files: an EMF, a WMF with a placeable header and a WMF without one.
// Damaging valid files lets many inputs get past the first checks and reach the code behind them.
Bytes Seeds(int which) {
    switch (which) {
        case 0: {
            mftest::EmfBuilder b;
            return b.SetMapMode(8).SetWindowExtEx(100, 100).Eof().Build();
        }
        case 1: {
            mftest::WmfBuilder w;
            w.SetPlaceable(-100, -50, 900, 450, 1440);
            return w.SetMapMode(8).SetWindowExt(1000, 500).SetViewportExt(300, 200).Eof().Build();
        }
        default: return mftest::WmfBuilder().SetMapMode(1).SetWindowExt(800, -600).SetBkMode(1).Eof().Build();
    }
}

TEST(FltInfoRobustness, DamagedHeadersNeverFault) {
    mftest::TempDir dir;
    mftest::TestRandom random{20240601u};  // fixed: the same files on every run
    const uint8_t interesting[] = {0x00, 0x01, 0x02, 0x03, 0x07, 0x08, 0x09, 0x0C, 0x0E, 0x7F, 0x80, 0xFF};
    for (int round = 0; round < 600; ++round) {
        Bytes bytes = Seeds(round % 3);
        int edits = 1 + static_cast<int>(random.Bits32() % 6);
        for (int e = 0; e < edits; ++e) {
            size_t at = random.Bits32() % bytes.size();
            // Half of the edits take a value from the list above, the others any byte at all.
            bytes[at] = (random.Bits32() % 2) ? interesting[random.Bits32() % sizeof interesting] : static_cast<uint8_t>(random.Bits32());
        }
        // About one file in four is cut to a length between 0 and its full size. This must come
        // after the edits, which divide by the length and so need at least one byte.
        if (random.Bits32() % 4 == 0) bytes.resize(random.Bits32() % (bytes.size() + 1));
        SCOPED_TRACE(testing::Message() << "round " << round);
        mftest::KernelFile file(dir, "damaged", bytes);

        ImageInfo info;
        // A fixed pattern and a copy of it show any write to the record when the call does not
        // succeed.
        std::memset(&info, 0x5A, sizeof info);
        ImageInfo before = info;
        InfoRequest request;
        std::memset(&request, 0, sizeof request);
        request.fileHandle = file.handle();
        request.imageInfo = &info;
        // Gives -150, 0, 150 or 300. The cast comes before the subtraction so that the negative
        // value is computed in signed arithmetic.
        request.resolutionOverride = static_cast<int32_t>(random.Bits32() % 4) * 150 - 150;
        int32_t result = fltInfo(&request);
        ASSERT_TRUE(result == RESULT_SUCCESS || result == RESULT_BAD_FORMAT || result == RESULT_READ_ERROR) << result;
        if (result != RESULT_SUCCESS) {
            ASSERT_EQ(std::memcmp(&info, &before, sizeof info), 0);
        } else {
            ASSERT_TRUE(info.formatCode == FORMAT_EMF || info.formatCode == FORMAT_WMF);
            ASSERT_STREQ(info.compression, "None");
            ASSERT_GE(info.width, 0);
            ASSERT_GE(info.height, 0);
            // Must hold for every override passed above, the zero and the negative one included.
            ASSERT_GT(info.xResolution, 0);
            ASSERT_GT(info.yResolution, 0);
        }
    }
}

}  // namespace
