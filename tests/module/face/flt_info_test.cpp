// fltInfo over EMF and WMF fixtures, its failures, and DllMain.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dll_main.h"
#include "filter_api.h"
#include "kernel_test.h"
#include "record_builder.h"
#include "kernel_file.h"

namespace {

using mftest::Bytes;
using mftest::EmfBuilder;
using mftest::WmfBuilder;

// Repeated over an int32_t this gives a negative number that no case expects, so a field fltInfo
// leaves unwritten fails its comparison too.
constexpr uint8_t kSentinel = 0xA5;

// The frame is in hundredths of a millimetre and the device has 3.2 pixels per millimetre: 210 mm
// gives 672 pixels, and 297 mm gives 950.4, reported as 950. The resolution is 1024 * 25.4 / 320 =
// 81.28 dpi, reported as 81.
Bytes EmfA4On1024x768() {
    EmfBuilder b;
    b.header.device[0] = 1024;
    b.header.device[1] = 768;
    b.header.millimeters[0] = 320;
    b.header.millimeters[1] = 240;
    b.header.frame[0] = 0;
    b.header.frame[1] = 0;
    b.header.frame[2] = 21000;
    b.header.frame[3] = 29700;
    return b.Eof().Build();
}

// 96 dpi across, 72 down, 800 x 600 reference pixels.
Bytes Emf96By72() {
    // 1920 pixels over 508 mm (20 inches) are 96 dpi, and 57 over 20 mm are 72.4, reported as 72.
    // The picture is sized at the horizontal resolution in both directions, so its 600 lines
    // become 600 * 96 / 72 = 800.
    EmfBuilder b;
    b.header.device[0] = 1920;
    b.header.device[1] = 57;
    b.header.millimeters[0] = 508;
    b.header.millimeters[1] = 20;
    b.header.frame[0] = 0;
    b.header.frame[1] = 0;
    b.header.frame[2] = 21167;
    b.header.frame[3] = 21053;
    return b.Eof().Build();
}

// Keeps the builder's own frame and sets just the reference device, so a refusal comes from these
// four numbers. Pixels over millimetres give the resolution, so one negative value of a pair makes
// it negative.
Bytes EmfOnDevice(int32_t pixelsX, int32_t pixelsY, int32_t millimetersX, int32_t millimetersY) {
    EmfBuilder b;
    b.header.device[0] = pixelsX;
    b.header.device[1] = pixelsY;
    b.header.millimeters[0] = millimetersX;
    b.header.millimeters[1] = millimetersY;
    return b.Rectangle(5, 5, 45, 45).Eof().Build();
}

Bytes EmfWithoutWidth() {
    EmfBuilder b;
    // Right edge equal to left edge: the width is 0, which fltInfo still reports as a success,
    // with a size of 0 bytes.
    b.header.frame[2] = b.header.frame[0];
    return b.Eof().Build();
}

Bytes PlaceableWmf() {
    WmfBuilder w;
    // 1000 x 500 units at 1440 to the inch. At 96 dpi that is 66.7 x 33.3, reported as 67 x 34, so
    // a part of a pixel counts as a whole one. With no resolution asked for, one unit is one
    // pixel.
    w.SetPlaceable(0, 0, 1000, 500, 1440);
    return w.SetBkMode(1).Eof().Build();
}

class FltInfo : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTestReset();
        files_ = KernelTestOpenFiles();
        FillSentinels();
    }
    // Every byte the host owns starts as a sentinel, so a stray write shows.
    void FillSentinels() {
        std::memset(&info_, kSentinel, sizeof info_);
        std::memset(&request_, kSentinel, sizeof request_);
        // Must follow the memset above, which has just overwritten this pointer with sentinel
        // bytes.
        request_.imageInfo = &info_;
    }
    // Runs after the locals of the test body are destroyed, so a test's KernelFile is gone by now
    // and the count has to be back at the value taken in SetUp.
    void TearDown() override {
        KernelTestReset();
        EXPECT_EQ(KernelTestOpenFiles(), files_);
    }

    mftest::TempDir dir_;
    ImageInfo info_;
    InfoRequest request_;
    int files_ = 0;
};

struct InfoCase {
    const char* name;
    std::function<Bytes()> file;
    // 0 asks for the file's own resolution.
    int32_t resolutionOverride;
    int32_t formatCode, width, height;
    uint32_t sizeInBytes;
    // The resolution of the file itself, whatever was asked for: the EMF requested at 300 still
    // reports 81 here.
    int32_t xResolution, yResolution;
    // An EMF gets a requested 0 replaced by the resolution used, such as 81. A WMF keeps the 0.
    int32_t overrideAfter;
};

bool AllSentinel(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != kSentinel) return false;
    return true;
}

// The EMF is scaled from its rounded numbers: at 300 the width is 672 * 300 / 81 = 2488.9, so
// 2489, and the height 950 * 300 / 81 = 3518.5, so 3519. A row of 2489 pixels takes 7467 bytes,
// padded to 7468, and 7468 * 3519 = 26279892.
TEST_F(FltInfo, ReportsWhatALoadWillGive) {
    const InfoCase cases[] = {
        {"emf_at_own_resolution", EmfA4On1024x768, 0, FORMAT_EMF, 672, 950, 1915200u, 81, 81, 81},
        {"emf_at_300", EmfA4On1024x768, 300, FORMAT_EMF, 2489, 3519, 26279892u, 81, 81, 300},
        {"emf_unequal_resolutions", Emf96By72, 0, FORMAT_EMF, 800, 800, 2400u * 800u, 96, 72, 96},
        {"emf_zero_width", EmfWithoutWidth, 0, FORMAT_EMF, 0, 106, 0u, 101, 101, 101},
        {"wmf_at_96", PlaceableWmf, 96, FORMAT_WMF, 67, 34, 6936u, 1440, 1440, 96},
        {"wmf_at_0", PlaceableWmf, 0, FORMAT_WMF, 1000, 500, 1500000u, 1440, 1440, 0},
        {"wmf_one_pixel_wide", [] { return WmfBuilder().SetViewportExt(1, 5).Eof().Build(); }, 96, FORMAT_WMF, 1, 5,
         20u, 96, 96, 96},
        {"wmf_without_height", [] { return WmfBuilder().SetWindowExt(800, 0).Eof().Build(); }, 96, FORMAT_WMF, 800, 0,
         0u, 96, 96, 96},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has written its results here, and they could hide a field that this
        // call leaves out.
        FillSentinels();
        mftest::KernelFile file(dir_, c.name, c.file());
        request_.fileHandle = file.handle();
        request_.resolutionOverride = c.resolutionOverride;
        ASSERT_EQ(fltInfo(&request_), RESULT_SUCCESS);
        EXPECT_EQ(info_.formatCode, c.formatCode);
        EXPECT_EQ(info_.width, c.width);
        EXPECT_EQ(info_.height, c.height);
        EXPECT_EQ(info_.bitsPerPixel, 24);
        EXPECT_EQ(info_.sizeInBytes, c.sizeInBytes);
        EXPECT_STREQ(info_.compression, "None");
        EXPECT_EQ(info_.rowOrder, 2);
        EXPECT_EQ(info_.layoutCode, 1);
        EXPECT_EQ(info_.xResolution, c.xResolution);
        EXPECT_EQ(info_.yResolution, c.yResolution);
        EXPECT_EQ(request_.resolutionOverride, c.overrideAfter);
        EXPECT_EQ(request_.fileHandle, file.handle());
        // The host's own bytes are never touched.
        EXPECT_TRUE(AllSentinel(info_.hostReserved4, sizeof info_.hostReserved4));
        EXPECT_TRUE(AllSentinel(info_.hostReserved32, sizeof info_.hostReserved32));
        EXPECT_TRUE(AllSentinel(info_.hostReserved68, sizeof info_.hostReserved68));
        EXPECT_TRUE(AllSentinel(info_.hostReserved84, sizeof info_.hostReserved84));
        // "None" and its terminating zero take 5 bytes. The rest of the array must keep the
        // sentinels, so the text may not be padded with zeros to the full length.
        EXPECT_TRUE(AllSentinel(reinterpret_cast<const uint8_t*>(info_.compression) + 5, sizeof info_.compression - 5));
        EXPECT_TRUE(AllSentinel(request_.hostReserved12, sizeof request_.hostReserved12));
    }
}

struct FailureCase {
    const char* name;
    std::function<Bytes()> file;
    int failingRead;  // 0: none
    int32_t result;
};

// Read 1 belongs to the EMF probe and read 2 to the WMF probe, whose result is the one returned.
// That is why the same junk gives RESULT_BAD_FORMAT when it is read and RESULT_READ_ERROR when
// read 2 fails.
TEST_F(FltInfo, FailureChangesNothing) {
    const FailureCase cases[] = {
        {"junk", [] { return Bytes(50, 0x33); }, 0, RESULT_BAD_FORMAT},
        {"empty", [] { return Bytes{}; }, 0, RESULT_BAD_FORMAT},
        {"wmf_read_error", [] { return Bytes(50, 0x33); }, 2, RESULT_READ_ERROR},
        // The EMF probe's read error is dropped: the WMF probe then rejects the EMF bytes.
        {"emf_read_error", EmfA4On1024x768, 1, RESULT_BAD_FORMAT},
        {"truncated_emf",
         [] {
             Bytes b = EmfA4On1024x768();
             b.resize(99);
             return b;
         },
         0, RESULT_BAD_FORMAT},
        // Reference devices real GDI draws nothing of: negative sizes, and a resolution that
        // wraps to a negative 32-bit value. They would give negative pictures.
        {"negative_device", [] { return EmfOnDevice(-1024, 768, 320, 240); }, 0, RESULT_BAD_FORMAT},
        {"negative_millimetres", [] { return EmfOnDevice(1024, 768, 320, -240); }, 0, RESULT_BAD_FORMAT},
        {"resolution_wraps", [] { return EmfOnDevice(INT32_MAX, 768, 1, 240); }, 0, RESULT_BAD_FORMAT},
        // 25,400 dpi across, 25 down: the height at the file's own resolution is beyond 32
        // bits. Refused, and the resolution asked for (0) is not replaced by the file's.
        {"height_beyond_32_bits",
         [] {
             // The frame is about 21.5 million millimetres high, as many pixels at 1 pixel per
             // millimetre. Scaling by 25400 / 25 = 1016 takes that to about 21.8 thousand million,
             // far above INT32_MAX.
             EmfBuilder b;
             b.header.device[0] = 1000;
             b.header.device[1] = 1;
             b.header.millimeters[0] = 1;
             b.header.millimeters[1] = 1;
             b.header.frame[2] = 100;
             b.header.frame[3] = INT32_MAX;
             return b.Eof().Build();
         },
         0, RESULT_BAD_FORMAT},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        FillSentinels();
        mftest::KernelFile file(dir_, c.name, c.file());
        request_.fileHandle = file.handle();
        request_.resolutionOverride = 0;
        // Copied once the handle and the resolution are set, so the comparison after the call
        // covers those two as well as the sentinels in the host's bytes.
        InfoRequest requestBefore = request_;
        if (c.failingRead > 0) KernelTestFailNth(KERNEL_TEST_READ, c.failingRead);
        EXPECT_EQ(fltInfo(&request_), c.result);
        EXPECT_TRUE(AllSentinel(reinterpret_cast<const uint8_t*>(&info_), sizeof info_));
        EXPECT_EQ(std::memcmp(&request_, &requestBefore, sizeof request_), 0);
        // Disarms the failure before the next case, since TearDown runs once for the whole loop.
        KernelTestReset();
    }
}

// A negative resolution asked for would make the EMF's size negative: refused, and the
// request left alone.
TEST_F(FltInfo, NegativeSizeIsNeverReported) {
    mftest::KernelFile file(dir_, "negative", EmfA4On1024x768());
    request_.fileHandle = file.handle();
    // 672 * -96 / 81 would be a width of about -796.
    request_.resolutionOverride = -96;
    EXPECT_EQ(fltInfo(&request_), RESULT_BAD_FORMAT);
    EXPECT_TRUE(AllSentinel(reinterpret_cast<const uint8_t*>(&info_), sizeof info_));
    EXPECT_EQ(request_.resolutionOverride, -96);
}

// The counterpart of the emf_read_error case: the same failed first read, but the bytes are a WMF,
// so the second probe reads them for itself and succeeds.
TEST_F(FltInfo, EmfReadErrorFallsThroughToTheWmfProbe) {
    mftest::KernelFile file(dir_, "wmf", PlaceableWmf());
    request_.fileHandle = file.handle();
    request_.resolutionOverride = 0;
    KernelTestFailNth(KERNEL_TEST_READ, 1);
    ASSERT_EQ(fltInfo(&request_), RESULT_SUCCESS);
    EXPECT_EQ(info_.formatCode, FORMAT_WMF);
    EXPECT_EQ(info_.width, 1000);
    EXPECT_EQ(request_.resolutionOverride, 0);
}

TEST_F(FltInfo, ClosedHandleIsAReadError) {
    // No read can succeed on this handle. The EMF probe's error is dropped as in the cases above,
    // and the WMF probe's own error is the result.
    request_.fileHandle = -1;
    request_.resolutionOverride = 0;
    EXPECT_EQ(fltInfo(&request_), RESULT_READ_ERROR);
    EXPECT_TRUE(AllSentinel(reinterpret_cast<const uint8_t*>(&info_), sizeof info_));
}

TEST_F(FltInfo, StartsFromTheTopWhereverTheHandleIs) {
    mftest::KernelFile file(dir_, "emf", EmfA4On1024x768());
    // Leaves the handle in the middle of the file. Read from there, the bytes would not begin with
    // an EMF header, so fltInfo has to go back to the start itself.
    KernelSeekFile(file.handle(), 57, KERNEL_SEEK_START);
    request_.fileHandle = file.handle();
    request_.resolutionOverride = 0;
    ASSERT_EQ(fltInfo(&request_), RESULT_SUCCESS);
    EXPECT_EQ(info_.width, 672);
}

// Windows gives up loading a DLL whose DllMain returns FALSE for DLL_PROCESS_ATTACH, and ignores
// the value for the other reasons.
TEST(DllMain, TrueForEveryReason) {
    for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH})
        EXPECT_EQ(DllMain(nullptr, reason, nullptr), TRUE) << reason;
}

}  // namespace
