// The EMF header probe: acceptance, reading position, resolutions and pixel size.
#include <gtest/gtest.h>

#include <functional>

#include "filter_api.h"
#include "kernel_test.h"
#include "probe/emf_probe.h"
#include "record_builder.h"
#include "kernel_file.h"

// The case tables here are laid out by hand, one case to a line or two.
// clang-format off

namespace {

using mftest::Bytes;
using mftest::EmfBuilder;
using mftest::EmfHeaderSpec;

// One header and the geometry expected from it. Sizes follow frame / 100 * device pixels /
// millimetres, rounded to nearest; resolutions follow pixels / millimetres * 25.4, truncated. For
// a4_on_1024x768 the width is 210 * 1024 / 320 = 672 and the height 297 * 768 / 240 = 950.4, so
// 950; both resolutions are 81.28, so 81.
struct GeometryCase {
    // Also used as the file name in the temporary directory, so it must be unique in its table and
    // a valid file name.
    const char* name;
    std::function<void(EmfHeaderSpec&)> bend;
    int32_t pixelWidth, pixelHeight, xResolution, yResolution;
};

// Sets the reference device: its size in pixels first, then the same extent in millimetres.
void Device(EmfHeaderSpec& h, int32_t cx, int32_t cy, int32_t mmx, int32_t mmy) {
    h.device[0] = cx;
    h.device[1] = cy;
    h.millimeters[0] = mmx;
    h.millimeters[1] = mmy;
}

// Frame edges are in hundredths of a millimetre, so 21000 is 210 mm.
void Frame(EmfHeaderSpec& h, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    h.frame[0] = left;
    h.frame[1] = top;
    h.frame[2] = right;
    h.frame[3] = bottom;
}

// Resetting on both sides keeps an injected read failure from leaking into or out of a test.
class EmfProbe : public ::testing::Test {
protected:
    void SetUp() override { KernelTestReset(); }
    void TearDown() override { KernelTestReset(); }
    mftest::TempDir dir_;
};

TEST_F(EmfProbe, GeometryFromTheHeader) {
    // The rows pin down the fallbacks: a resolution of 0 becomes 96, while a size that cannot be
    // computed or does not fit becomes 1. That differs from a frame with no height, which gives 0
    // pixels. In division_before_product, 645 / 43 is exactly 15 and gives 381; multiplying by
    // 25.4 first would land just below and truncate to 380.
    const GeometryCase cases[] = {
        {"a4_on_1024x768", [](EmfHeaderSpec& h) { Device(h, 1024, 768, 320, 240); Frame(h, 0, 0, 21000, 29700); },
         672, 950, 81, 81},
        {"division_before_product", [](EmfHeaderSpec& h) { Device(h, 645, 768, 43, 240); Frame(h, 0, 0, 4300, 100); },
         645, 3, 381, 81},
        {"resolution_truncated_to_zero", [](EmfHeaderSpec& h) { Device(h, 1, 1, 100, 100); Frame(h, 0, 0, 1000000, 1000000); },
         100, 100, 96, 96},
        {"zero_millimetres", [](EmfHeaderSpec& h) { Device(h, 1024, 768, 0, 0); Frame(h, 0, 0, 500, 500); },
         1, 1, 96, 96},
        {"zero_millimetres_x_only", [](EmfHeaderSpec& h) { Device(h, 1024, 768, 0, 240); Frame(h, 0, 0, 500, 2400); },
         1, 77, 96, 81},
        {"half_rounds_away", [](EmfHeaderSpec& h) { Device(h, 100, 100, 100, 100); Frame(h, 0, 0, 150, 149); },
         2, 1, 25, 25},
        {"reversed_frame", [](EmfHeaderSpec& h) { Device(h, 100, 100, 100, 100); Frame(h, 150, 149, 0, 0); },
         2, 1, 25, 25},
        {"negative_frame_origin", [](EmfHeaderSpec& h) { Device(h, 100, 100, 100, 100); Frame(h, -1000, -500, 1000, 500); },
         20, 10, 25, 25},
        {"no_extent_added", [](EmfHeaderSpec& h) { Device(h, 1000, 1000, 254, 254); Frame(h, 0, 0, 2540, 0); },
         100, 0, 100, 100},
        {"size_overflow_gives_one", [](EmfHeaderSpec& h) { Device(h, 1000, 1, 1, 1); Frame(h, 0, 0, INT32_MAX, 100); },
         1, 1, 25400, 25},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmfBuilder b;
        // The bend has to come before Build, which writes the header out.
        c.bend(b.header);
        b.Eof();
        mftest::KernelFile file(dir_, c.name, b.Build());
        EmfGeometry g{};
        ASSERT_EQ(ProbeEmfHeader(file.handle(), &g), RESULT_SUCCESS);
        EXPECT_EQ(g.pixelWidth, c.pixelWidth);
        EXPECT_EQ(g.pixelHeight, c.pixelHeight);
        EXPECT_EQ(g.xResolution, c.xResolution);
        EXPECT_EQ(g.yResolution, c.yResolution);
        EXPECT_EQ(g.dataOffset, 0);
    }
}

// Reference devices of negative size, or so dense that the resolution wraps negative:
// real GDI draws nothing of such a picture at any size, so it is not one.
TEST_F(EmfProbe, RefusesDevicesThatGiveNoPicture) {
    // The first four each turn one device value negative. In the last, INT32_MAX * 25.4 is about
    // 54546084633, whose low 32 bits read as a signed value are -1288490215, so a device of
    // positive numbers is refused as well.
    const std::function<void(EmfHeaderSpec&)> bends[] = {
        [](EmfHeaderSpec& h) { Device(h, -1024, 768, 320, 240); Frame(h, 0, 0, 32000, 24000); },
        [](EmfHeaderSpec& h) { Device(h, 1024, -768, 320, 240); },
        [](EmfHeaderSpec& h) { Device(h, 1024, 768, -320, 240); },
        [](EmfHeaderSpec& h) { Device(h, 1024, 768, 320, -240); },
        [](EmfHeaderSpec& h) { Device(h, INT32_MAX, 1, 1, 1); Frame(h, 0, 0, INT32_MAX, 100); },
    };
    int n = 0;
    for (const auto& bend : bends) {
        SCOPED_TRACE(n);
        EmfBuilder b;
        bend(b.header);
        b.Eof();
        // The trace above took n before this increment, so a failure's number matches the file's
        // suffix.
        mftest::KernelFile file(dir_, "refused" + std::to_string(n++), b.Build());
        EmfGeometry g{};
        // An arbitrary marker that shows whether a refused probe still stored a length.
        g.dataLength = 77;
        EXPECT_EQ(ProbeEmfHeader(file.handle(), &g), RESULT_BAD_FORMAT);
        EXPECT_EQ(g.dataLength, 77u);  // only dataOffset is written on a failure
    }
}

struct ResolutionCase {
    int32_t pixels, millimeters, resolution;
};

TEST(EmfDeviceResolution, RoundsEachStepInDouble) {
    // Truncation goes toward zero: 9.6 gives 9 and -81.28 gives -81. Zero millimetres give 0
    // rather than a division, and the 96 fallback belongs to the probe, not to this function. For
    // 720 over 254, multiplying first would give exactly 72, so that row fixes the order of the
    // steps.
    const ResolutionCase cases[] = {
        {1024, 320, 81},  {645, 43, 381},  {1, 100, 0},          {-1024, 320, -81},   {1024, 0, 0},
        {0, 0, 0},        {-5, 0, 0},      {1920, 508, 96},      {96, 254, 9},        {1000, 254, 100},
        {720, 254, 71},  // 71.99999999999999 in double
        // Beyond 32 bits the truncated value keeps its low 32 bits.
        {INT32_MAX, 1, static_cast<int32_t>(static_cast<uint32_t>(int64_t{54546084633}))},
        {INT32_MIN, 1, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(int64_t{-54546084659})))},
    };
    for (const ResolutionCase& c : cases)
        EXPECT_EQ(EmfDeviceResolution(c.pixels, c.millimeters), c.resolution) << c.pixels << "/" << c.millimeters;
}

TEST_F(EmfProbe, PositionEndsAtTheHeadersOwnSize) {
    // The probe needs 100 bytes, yet must leave the file at the size the header states: back at 88
    // for the short form, on to 108 for the long one.
    for (uint32_t size : {88u, 100u, 108u}) {
        SCOPED_TRACE(size);
        EmfBuilder b;
        b.header.headerSize = size;
        // Far more than the file holds, so the expected dataLength shows that the field is passed
        // on without a check against the file.
        b.header.nBytes = 12345;
        b.Eof();
        mftest::KernelFile file(dir_, std::to_string(size) + ".emf", b.Build());
        KernelSeekFile(file.handle(), 7, KERNEL_SEEK_START);  // the probe starts from 0 anyway
        EmfGeometry g{};
        ASSERT_EQ(ProbeEmfHeader(file.handle(), &g), RESULT_SUCCESS);
        EXPECT_EQ(file.Position(), static_cast<int32_t>(size));
        EXPECT_EQ(g.dataOffset, 0);
        EXPECT_EQ(g.dataLength, 12345u);
        EXPECT_EQ(g.xResolution, 101);  // 1280 / 320 * 25.4
    }
}

struct AcceptCase {
    const char* name;
    std::function<Bytes()> file;
    int32_t result;
};

// A zeroed block of 100 bytes, the shortest file the probe accepts, with only the version at
// offset 44 filled in.
Bytes Hundred(uint32_t versionWord) {
    Bytes b(100, 0);
    mftest::SetU32(b, 44, versionWord);
    return b;
}

TEST_F(EmfProbe, AcceptsOnTheVersionWordAlone) {
    // Type, signature and even the header's size may be zero. The wrong versions include
    // 0x00010001, which shares its high half with the accepted 0x00010000, so the whole 32-bit
    // word has to match.
    const AcceptCase cases[] = {
        {"bare_100_bytes", [] { return Hundred(0x00010000); }, RESULT_SUCCESS},
        {"99_bytes", [] { Bytes b = Hundred(0x00010000); b.pop_back(); return b; }, RESULT_BAD_FORMAT},
        {"empty", [] { return Bytes{}; }, RESULT_BAD_FORMAT},
        {"version_0", [] { return Hundred(0); }, RESULT_BAD_FORMAT},
        {"version_10001", [] { return Hundred(0x00010001); }, RESULT_BAD_FORMAT},
        {"version_00000100", [] { return Hundred(0x00000100); }, RESULT_BAD_FORMAT},
        {"wmf", [] { return mftest::WmfBuilder().SetWindowExt(100, 100).Eof().Build(); }, RESULT_BAD_FORMAT},
        {"zero_type_and_signature", [] {
             EmfBuilder b;
             b.header.iType = 0;
             b.header.signature = 0;
             return b.Eof().Build();
         }, RESULT_SUCCESS},
    };
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(c.name);
        mftest::KernelFile file(dir_, c.name, c.file());
        EmfGeometry g{};
        // Starts at a value no probe would give, so the check below proves that dataOffset is set
        // to 0 on refusal as well as on success.
        g.dataOffset = -5;
        EXPECT_EQ(ProbeEmfHeader(file.handle(), &g), c.result);
        EXPECT_EQ(g.dataOffset, 0);
    }
}

TEST_F(EmfProbe, ReadErrorAndBadHandle) {
    EmfBuilder b;
    mftest::KernelFile file(dir_, "ok", b.Eof().Build());
    EmfGeometry g{};
    // Only the next read fails. The second probe on the same handle then succeeds, so a failed
    // attempt leaves nothing behind that spoils a retry. A failed read or a bad handle gives
    // RESULT_READ_ERROR, whereas a file that is merely too short gives RESULT_BAD_FORMAT.
    KernelTestFailNth(KERNEL_TEST_READ, 1);
    EXPECT_EQ(ProbeEmfHeader(file.handle(), &g), RESULT_READ_ERROR);
    EXPECT_EQ(ProbeEmfHeader(file.handle(), &g), RESULT_SUCCESS);
    EXPECT_EQ(ProbeEmfHeader(-1, &g), RESULT_READ_ERROR);
}

}  // namespace
// clang-format on
