// The WMF header probe: placeable and standard headers, the record scan, pixel sizes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "filter_api.h"
#include "kernel_test.h"
#include "probe/wmf_probe.h"
#include "record_builder.h"
#include "kernel_file.h"

// The case tables here are laid out by hand, one case to a line or two.
// clang-format off

namespace {

using mftest::Bytes;
using mftest::WmfBuilder;

// The expected flags are compared for equality with what the probe reports, so an extra bit fails
// a case just as a missing one does.
constexpr uint32_t kPlaceable = WMF_FLAG_PLACEABLE;
// Records that a viewport extent was seen, even an unusable one: viewport_x_zero expects the flag
// although its pixel size still comes from the resolution.
constexpr uint32_t kViewport = WMF_FLAG_VIEWPORT_EXT;
// Expected for map modes other than 1, 7 and 8, including 0, -1 and 9. The pixel size then stays
// equal to the logical size whatever resolution is asked for, unless a viewport extent replaces
// it.
constexpr uint32_t kFixed = WMF_FLAG_FIXED_MAPMODE;
// Expected for map mode 1, which still scales with the resolution: 800 x 600 at 192 gives 1600 x
// 1200. Flags add up over the scan, so mode 1 followed by mode 3 leaves both this one and kFixed.
constexpr uint32_t kText = WMF_FLAG_TEXT_MAPMODE;

// The tables fill this by position, so reordering the fields would silently change what the cases
// expect. It has no data length, which DataLengthCountsWords checks instead.
struct Geometry {
    // dataOffset is where the standard header starts: 22 after a placeable header, otherwise 0.
    // unitsPerInch is the placeable header's own value, even 0, and 96 without such a header.
    int32_t originX, originY, logicalWidth, logicalHeight, pixelWidth, pixelHeight, unitsPerInch, dataOffset;
    uint32_t flags;
};

struct WmfCase {
    // Also used as the file name in the test's directory, so names within one table should differ.
    const char* name;
    // Builds the bytes only when the case runs, which lets a case use loops and named builders.
    std::function<Bytes()> file;
    int32_t resolution;
    Geometry expected;
};

// Returns the builder by value so that a case can chain records straight onto the call.
WmfBuilder Placeable(int16_t l, int16_t t, int16_t r, int16_t b, uint16_t inch) {
    WmfBuilder w;
    w.SetPlaceable(l, t, r, b, inch);
    return w;
}

// A record that only fills the scan.
WmfBuilder& Filler(WmfBuilder& w, int count) {
    // The builder comes in by reference and goes back out for chaining, so callers need a named
    // one; a temporary would not bind.
    for (int i = 0; i < count; ++i) w.SetBkMode(1);
    return w;
}

class WmfProbe : public ::testing::Test {
protected:
    void SetUp() override { KernelTestReset(); }
    // Resetting after a test as well as before it keeps an armed read failure from reaching
    // whatever runs next.
    void TearDown() override { KernelTestReset(); }

    // Writes the case's bytes to a real file, probes it through the kernel handle and compares the
    // geometry field by field.
    void Check(const WmfCase& c) {
        SCOPED_TRACE(c.name);
        mftest::KernelFile file(dir_, c.name, c.file());
        WmfGeometry g{};
        // A fatal failure here returns from Check only; the caller's loop goes on to its next
        // case. The field comparisons are skipped, since they would say nothing after a failed
        // probe.
        ASSERT_EQ(ProbeWmfHeader(file.handle(), c.resolution, &g), RESULT_SUCCESS);
        const Geometry& e = c.expected;
        EXPECT_EQ(g.originX, e.originX);
        EXPECT_EQ(g.originY, e.originY);
        EXPECT_EQ(g.logicalWidth, e.logicalWidth);
        EXPECT_EQ(g.logicalHeight, e.logicalHeight);
        EXPECT_EQ(g.pixelWidth, e.pixelWidth);
        EXPECT_EQ(g.pixelHeight, e.pixelHeight);
        EXPECT_EQ(g.unitsPerInch, e.unitsPerInch);
        EXPECT_EQ(g.dataOffset, e.dataOffset);
        EXPECT_EQ(g.flags, e.flags);
    }

    mftest::TempDir dir_;
};

TEST_F(WmfProbe, PlaceableHeader) {
    // Pixels are logical * resolution / inch, rounded by adding inch - 1 before a division that
    // truncates, with the sign dropped last. At 96 and 1440, 1000 gives 97439 / 1440 = 67, while
    // -1000 gives -94561 / 1440 = -65, hence 65. A negative resolution takes the same path.
    // Results too large for 32 bits are held at INT32_MAX, and a resolution or inch of 0 keeps the
    // logical size. The logical width itself keeps its sign.
    const WmfCase cases[] = {
        {"at_96", [] { return Placeable(0, 0, 1000, 500, 1440).Eof().Build(); }, 96,
         {0, 0, 1000, 500, 67, 34, 1440, 22, kPlaceable}},
        {"at_0", [] { return Placeable(0, 0, 1000, 500, 1440).Eof().Build(); }, 0,
         {0, 0, 1000, 500, 1000, 500, 1440, 22, kPlaceable}},
        {"reversed_x", [] { return Placeable(1000, 0, 0, 500, 1440).Eof().Build(); }, 96,
         {1000, 0, -1000, 500, 65, 34, 1440, 22, kPlaceable}},
        {"negative_box", [] { return Placeable(-500, -300, 500, 300, 1000).Eof().Build(); }, 96,
         {-500, -300, 1000, 600, 96, 58, 1000, 22, kPlaceable}},
        {"widest_box", [] { return Placeable(-32768, -32768, 32767, 32767, 65535).Eof().Build(); }, 0,
         {-32768, -32768, 65535, 65535, 65535, 65535, 65535, 22, kPlaceable}},
        {"window_ext_ignored", [] { return Placeable(0, 0, 1000, 500, 1440).SetWindowExt(800, 600).Eof().Build(); }, 0,
         {0, 0, 1000, 500, 1000, 500, 1440, 22, kPlaceable}},
        {"empty_box_defaults", [] { return Placeable(10, 20, 10, 20, 1440).Eof().Build(); }, 0,
         {10, 20, 640, 480, 640, 480, 1440, 22, kPlaceable}},
        {"inch_0_keeps_logical", [] { return Placeable(0, 0, 1000, 500, 0).Eof().Build(); }, 96,
         {0, 0, 1000, 500, 1000, 500, 0, 22, kPlaceable}},
        {"negative_request", [] { return Placeable(0, 0, 1000, 500, 1440).Eof().Build(); }, -96,
         {0, 0, 1000, 500, 65, 32, 1440, 22, kPlaceable}},
        {"huge_request_held", [] { return Placeable(0, 0, 30000, 20000, 1).Eof().Build(); }, 1000000,
         {0, 0, 30000, 20000, INT32_MAX, INT32_MAX, 1, 22, kPlaceable}},
        {"huge_negative_held", [] { return Placeable(30000, 0, 0, 20000, 1).Eof().Build(); }, 1000000,
         {30000, 0, -30000, 20000, INT32_MAX, INT32_MAX, 1, 22, kPlaceable}},
        {"viewport_and_twips", [] { return Placeable(0, 0, 1000, 500, 1440).SetMapMode(6).SetViewportExt(40, 30).Eof().Build(); }, 96,
         {0, 0, 1000, 500, 40, 30, 1440, 22, kPlaceable | kFixed | kViewport}},
    };
    for (const WmfCase& c : cases) Check(c);
}

TEST_F(WmfProbe, WithoutPlaceableHeader) {
    // Here the window extent supplies the logical size, without its sign, at 96 units per inch:
    // 800 at 300 gives 2500 pixels. Only a zero width brings in the 640 x 480 default; a zero
    // height with a width of 800 stays 0. A viewport extent with a nonzero width sets the pixel
    // size whatever the resolution, and may come before the window extent.
    const WmfCase cases[] = {
        {"window_ext_at_96", [] { return WmfBuilder().SetWindowExt(800, -600).Eof().Build(); }, 96,
         {0, 0, 800, 600, 800, 600, 96, 0, 0}},
        {"window_ext_at_300", [] { return WmfBuilder().SetWindowExt(800, -600).Eof().Build(); }, 300,
         {0, 0, 800, 600, 2500, 1875, 96, 0, 0}},
        {"defaults_at_192", [] { return WmfBuilder().Eof().Build(); }, 192, {0, 0, 640, 480, 1280, 960, 96, 0, 0}},
        {"window_x_zero", [] { return WmfBuilder().SetWindowExt(0, 500).Eof().Build(); }, 96,
         {0, 0, 640, 480, 640, 480, 96, 0, 0}},
        {"window_y_zero", [] { return WmfBuilder().SetWindowExt(800, 0).Eof().Build(); }, 96,
         {0, 0, 800, 0, 800, 0, 96, 0, 0}},
        {"last_window_ext_wins", [] { return WmfBuilder().SetWindowExt(10, 20).SetWindowExt(-30, 40).Eof().Build(); }, 0,
         {0, 0, 30, 40, 30, 40, 96, 0, 0}},
        {"viewport_ext", [] { return WmfBuilder().SetWindowExt(800, 600).SetViewportExt(400, -300).Eof().Build(); }, 300,
         {0, 0, 800, 600, 400, 300, 96, 0, kViewport}},
        {"viewport_x_zero", [] { return WmfBuilder().SetWindowExt(800, 600).SetViewportExt(0, 300).Eof().Build(); }, 192,
         {0, 0, 800, 600, 1600, 1200, 96, 0, kViewport}},
        {"viewport_before_window", [] { return WmfBuilder().SetViewportExt(40, 30).SetWindowExt(800, 600).Eof().Build(); }, 96,
         {0, 0, 800, 600, 40, 30, 96, 0, kViewport}},
        {"twips", [] { return WmfBuilder().SetMapMode(6).SetWindowExt(800, 600).Eof().Build(); }, 300,
         {0, 0, 800, 600, 800, 600, 96, 0, kFixed}},
        {"text", [] { return WmfBuilder().SetMapMode(1).SetWindowExt(800, 600).Eof().Build(); }, 192,
         {0, 0, 800, 600, 1600, 1200, 96, 0, kText}},
        {"anisotropic", [] { return WmfBuilder().SetMapMode(8).Eof().Build(); }, 192, {0, 0, 640, 480, 1280, 960, 96, 0, 0}},
        {"isotropic", [] { return WmfBuilder().SetMapMode(7).Eof().Build(); }, 192, {0, 0, 640, 480, 1280, 960, 96, 0, 0}},
        {"mode_zero", [] { return WmfBuilder().SetMapMode(0).Eof().Build(); }, 192, {0, 0, 640, 480, 640, 480, 96, 0, kFixed}},
        {"mode_negative", [] { return WmfBuilder().SetMapMode(-1).Eof().Build(); }, 192, {0, 0, 640, 480, 640, 480, 96, 0, kFixed}},
        {"mode_nine", [] { return WmfBuilder().SetMapMode(9).Eof().Build(); }, 192, {0, 0, 640, 480, 640, 480, 96, 0, kFixed}},
        {"lometric", [] { return WmfBuilder().SetMapMode(2).Eof().Build(); }, 192, {0, 0, 640, 480, 640, 480, 96, 0, kFixed}},
        {"two_modes", [] { return WmfBuilder().SetMapMode(1).SetMapMode(3).Eof().Build(); }, 0,
         {0, 0, 640, 480, 640, 480, 96, 0, kText | kFixed}},
        {"version_100", [] { WmfBuilder w; w.mtVersion = 0x0100; return w.Eof().Build(); }, 0, {0, 0, 640, 480, 640, 480, 96, 0, 0}},
        {"type_zero", [] { WmfBuilder w; w.mtType = 0; return w.Eof().Build(); }, 0, {0, 0, 640, 480, 640, 480, 96, 0, 0}},
        {"header_only_18_bytes", [] { WmfBuilder w; return w.Build(); }, 0, {0, 0, 640, 480, 640, 480, 96, 0, 0}},
        {"negative_resolution", [] { return WmfBuilder().SetWindowExt(-800, 600).Eof().Build(); }, -96,
         {0, 0, 800, 600, 799, 599, 96, 0, 0}},
    };
    for (const WmfCase& c : cases) Check(c);
}

TEST_F(WmfProbe, RecordScan) {
    // The scan looks at no more than ten records, so nine fillers leave room for one window extent
    // and ten leave none. A record with function 0 or size 0 ends the scan early but still
    // successfully, and so does the end of the file.
    const WmfCase cases[] = {
        {"tenth_record_seen", [] { WmfBuilder w; return Filler(w, 9).SetWindowExt(800, 600).Eof().Build(); }, 0,
         {0, 0, 800, 600, 800, 600, 96, 0, 0}},
        {"eleventh_record_unseen", [] { WmfBuilder w; return Filler(w, 10).SetWindowExt(800, 600).Eof().Build(); }, 0,
         {0, 0, 640, 480, 640, 480, 96, 0, 0}},
        {"skipped_window_ext_counts", [] {
             // The placeable box makes the probe ignore these ten window extents, yet they use up
             // the ten records. The map mode after them goes unseen: kFixed is absent and 100
             // scales to 200 at 192.
             WmfBuilder w = Placeable(0, 0, 100, 100, 96);
             for (int i = 0; i < 10; ++i) w.SetWindowExt(5, 5);
             return w.SetMapMode(6).Eof().Build();
         }, 192, {0, 0, 100, 100, 200, 200, 96, 22, kPlaceable}},
        {"function_zero_ends", [] { return WmfBuilder().RecordWithSize(3, 0, {0}).SetWindowExt(800, 600).Build(); }, 0,
         {0, 0, 640, 480, 640, 480, 96, 0, 0}},
        {"size_zero_ends", [] { return WmfBuilder().RecordWithSize(0, 0x0102, {1}).SetWindowExt(800, 600).Build(); }, 0,
         {0, 0, 640, 480, 640, 480, 96, 0, 0}},
        {"long_record_skipped_whole", [] {
             // The parameters contain 0x020C, the function number of a window extent. Stepping
             // over the record by its full size keeps them from being read as a head.
             return WmfBuilder().Record(0x0626, std::vector<uint16_t>{0x020C, 0, 0, 0x7777, 0x7777}).SetWindowExt(800, 600).Eof().Build();
         }, 0, {0, 0, 800, 600, 800, 600, 96, 0, 0}},
        // rdSize 3 is smaller than the 10 bytes read: the scan moves back 4 bytes and reads
        // the parameters as the next head, a META_SETVIEWPORTEXT of 5 words.
        {"short_size_moves_back", [] {
             WmfBuilder w;
             // Extents are stored height first, so this one is height 5, width 0, and the zero
             // width leaves the logical size at 640 x 480. The 5 and 0 then serve again as the low
             // and high words of the next record's size.
             w.RecordWithSize(3, 0x020C, {5, 0});
             w.Raw(Bytes{0x0E, 0x02, 0x2C, 0x01, 0x90, 0x01});  // 0x020E, 300, 400
             return w.Build();
         }, 0, {0, 0, 640, 480, 400, 300, 96, 0, kViewport}},
        {"end_of_file_ends", [] { return WmfBuilder().SetWindowExt(800, 600).Build(); }, 0,
         {0, 0, 800, 600, 800, 600, 96, 0, 0}},
    };
    for (const WmfCase& c : cases) Check(c);
}

struct RejectCase {
    const char* name;
    std::function<Bytes()> file;
    int32_t result;
    // Optional so that a case can leave the offset unchecked.
    std::optional<int32_t> dataOffset;  // written before the failure
};

// Works on its own copy. The size must not exceed the length, because resize would then pad the
// file instead of cutting it.
Bytes Truncated(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

TEST_F(WmfProbe, Rejections) {
    // The cuts count from an 18-byte standard header, a 6-byte record head and 2 bytes for each
    // parameter. A file of 20 bytes thus ends inside a head and is rejected, while one ending
    // exactly between records is accepted, as end_of_file_ends shows.
    const RejectCase cases[] = {
        {"empty", [] { return Bytes{}; }, RESULT_BAD_FORMAT, 0},
        {"key_in_21_bytes", [] { return Truncated(Placeable(0, 0, 100, 100, 96).Build(), 21); }, RESULT_BAD_FORMAT, 0},
        {"header_of_17", [] { return Truncated(WmfBuilder().Build(), 17); }, RESULT_BAD_FORMAT, 0},
        {"placeable_then_17", [] { return Truncated(Placeable(0, 0, 100, 100, 96).Build(), 22 + 17); }, RESULT_BAD_FORMAT, 22},
        {"twenty_bytes", [] { return Truncated(WmfBuilder().Eof().Build(), 20); }, RESULT_BAD_FORMAT, 0},
        {"header_size_10", [] { WmfBuilder w; w.mtHeaderSize = 10; return w.Eof().Build(); }, RESULT_BAD_FORMAT, 0},
        {"version_200", [] { WmfBuilder w; w.mtVersion = 0x0200; return w.Eof().Build(); }, RESULT_BAD_FORMAT, 0},
        {"window_ext_cut_after_head", [] { return Truncated(WmfBuilder().SetWindowExt(8, 6).Build(), 24); }, RESULT_BAD_FORMAT, 0},
        {"window_ext_cut_after_one", [] { return Truncated(WmfBuilder().SetWindowExt(8, 6).Build(), 26); }, RESULT_BAD_FORMAT, 0},
        {"viewport_ext_cut", [] { return Truncated(WmfBuilder().SetViewportExt(8, 6).Build(), 27); }, RESULT_BAD_FORMAT, 0},
        {"map_mode_cut", [] { return Truncated(WmfBuilder().SetMapMode(8).Build(), 25); }, RESULT_BAD_FORMAT, 0},
        {"head_of_3", [] { return Truncated(WmfBuilder().SetBkMode(1).Build(), 21); }, RESULT_BAD_FORMAT, 0},
        {"emf", [] { return mftest::EmfBuilder().Eof().Build(); }, RESULT_BAD_FORMAT, 0},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        mftest::KernelFile file(dir_, c.name, c.file());
        WmfGeometry g{};
        // A value the probe would not produce, so an expected 0 proves that the offset was written
        // before the failure.
        g.dataOffset = -5;
        EXPECT_EQ(ProbeWmfHeader(file.handle(), 96, &g), c.result);
        // Tests whether an offset was given, not whether it is nonzero, so an expected 0 is
        // compared too.
        if (c.dataOffset) {
            EXPECT_EQ(g.dataOffset, *c.dataOffset);
        }
    }
}

TEST_F(WmfProbe, ReadErrorsByWhichReadFails) {
    // Reads in order: placeable 22, standard header 18, record head, two parameters, the
    // head that finds the end of the file.
    const struct {
        int failingRead;
        // Failures in the two headers come back as read errors, those inside the records as a bad
        // format. A failure of the seventh read counts as the end of the records.
        int32_t result;
    } cases[] = {{1, RESULT_READ_ERROR}, {2, RESULT_READ_ERROR}, {3, RESULT_BAD_FORMAT}, {4, RESULT_BAD_FORMAT},
                 {5, RESULT_BAD_FORMAT}, {6, RESULT_BAD_FORMAT}, {7, RESULT_SUCCESS}};
    // No end record is added, so that the scan needs a seventh read to find the end of the file.
    Bytes bytes = Placeable(0, 0, 100, 100, 96).SetViewportExt(8, 6).Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingRead);
        mftest::KernelFile file(dir_, std::to_string(c.failingRead) + ".wmf", bytes);
        // Armed only once the file exists, so that the count starts with the probe's own reads.
        KernelTestFailNth(KERNEL_TEST_READ, c.failingRead);
        WmfGeometry g{};
        EXPECT_EQ(ProbeWmfHeader(file.handle(), 96, &g), c.result);
        // Disarms the failure before the next round creates its file.
        KernelTestReset();
    }
}

TEST_F(WmfProbe, DataLengthCountsWords) {
    const struct {
        uint32_t mtSize, dataLength;
    } cases[] = {{12, 24}, {0, 0}, {0x80000001u, 2}, {0xFFFFFFFFu, 0xFFFFFFFEu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mtSize);
        WmfBuilder w;
        w.mtSize = c.mtSize;
        mftest::KernelFile file(dir_, std::to_string(c.mtSize) + ".wmf", w.Eof().Build());
        WmfGeometry g{};
        ASSERT_EQ(ProbeWmfHeader(file.handle(), 0, &g), RESULT_SUCCESS);
        EXPECT_EQ(g.dataLength, c.dataLength);
    }
}

}  // namespace
// clang-format on
