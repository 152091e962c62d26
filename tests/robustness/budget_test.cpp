// The costly fixtures, each loaded as a host loads a file: the outcome (a picture, or a
// clear failure) and what the load cost by the playback budget's own counters. The bounds
// are what the picture needs, far below what the same files cost before they were mended
// (the benchmark hostile_bench prints time and peak memory for the same fixtures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "costly_fixtures.h"
#include "filter_api.h"
#include "gdi_diagnostics.h"
#include "gdi_vector.h"
#include "host_load.h"
#include "kernel_file.h"

namespace robust {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
// What the record that spends a budget may add past it: a charge is counted before it
// is refused.
constexpr uint64_t kMaxOvershootBytes = 512 * kMiB;
constexpr uint64_t kMaxOvershootWork = uint64_t{1} << 28;

// How a costly fixture's load ends: played whole within what its picture needs, or
// stopped by the budget (the picture drawn so far delivered), or stopped before drawing
// anything (a failure, not a blank picture).
enum class Ends { Played, Stopped, StoppedBlank };

struct BudgetCase {
    const char* fixture;
    Ends ends;
    uint64_t maxBytes;  // the most held at once: regions, paths, saved states, buffers
    uint64_t maxWork;   // pixels painted and decoded, rows x edges scanned, rectangles combined
};

// Each fixture by name. A played one costs what its picture needs, far below its limits;
// a stopped one passes a limit by one record's charge at most.
const BudgetCase kCases[] = {
    {"rotated-clip", Ends::Played, 1 * kMiB, 1u << 20},        // clip scanned within the device and its margin
    {"region-saves", Ends::Played, 32 * kMiB, 1u << 20},       // 65,536 saves share one 50,000-rectangle clip
    {"path-saves", Ends::Played, 16 * kMiB, 1u << 20},         // 1,000 saves share one 500,000-point path
    {"wmf-holes-saves", Ends::Played, 32 * kMiB, 1u << 25},    // 65,535 saves share one 5,000-hole clip
    {"vast-pen", Ends::Played, 1 * kMiB, 1u << 24},            // one disc holds the picture
    {"dib-no-bits", Ends::Played, 1 * kMiB, 1u << 16},         // no bitmap made for absent bits
    {"rle-nothing", Ends::Played, 1 * kMiB, 1u << 16},         // no bitmap made for a stream that sets nothing
    {"flood-fills", Ends::Played, 1 * kMiB, 1u << 21},         // three rows of marks per fill
    {"patblts-largest", Ends::Stopped, 0, 0},                  // painting is charged by the pixel
    {"path-refills", Ends::Stopped, 0, 0},                     // each refill's scan is charged
    {"many-fonts", Ends::Stopped, 0, 0},                       // glyphs rendered are charged by their bytes
    {"glyphs-one-spot", Ends::Stopped, 0, 0},                  // glyphs blended are charged by their pixels
    {"glyphs-clip-rects", Ends::Played, 1 * kMiB, 1u << 27},   // each glyph seeks its clip band
    {"eto-clipped", Ends::Played, 1 * kMiB, 1u << 22},         // each record reads the clip's bands in its box
    {"clip-xors", Ends::Played, 1 * kMiB, 1u << 26},           // combines charged by the rectangles they read
    {"exclusions", Ends::Played, 1 * kMiB, 1u << 28},          // rectangles grow geometrically; each bounds read is charged
    {"clip-copies-largest", Ends::StoppedBlank, 0, 0},         // the copies' bytes do not grow with the picture
    {"flood-largest", Ends::Stopped, 0, 0},                    // a flood fill's search is charged
    {"flood-spans", Ends::Stopped, 0, 0},                      // its marks, spans and seeds are held bytes
    {"rle-one-pixel", Ends::StoppedBlank, 0, 0},               // the bitmap's bytes must fit beside the rest
    {"wide-pen-rings", Ends::Played, 1 * kMiB, 1u << 28},      // rings painted by runs of their visible rows
    {"styled-long-lines", Ends::Played, 1 * kMiB, 1u << 24},   // dashes cut only where they may show
    {"maskblt-vast", Ends::Played, 1 * kMiB, 1u << 20},        // the mask walked only over its bitmap
    {"palettes", Ends::StoppedBlank, 0, 0},                    // resized palettes are bytes held
    {"empty-largest", Ends::Played, 1 * kMiB, 1u << 16},       // nothing drawn costs nothing
    {"stretch-int-min", Ends::Played, 1 * kMiB, 1u << 16},     // a source height of INT32_MIN is only a number
};

GdiBudgetReport LastBudget() {
    GdiBudgetReport report{};
    EXPECT_TRUE(GdiLastPlaybackBudget(&report));
    return report;
}

class BudgetTest : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("METAFILTER_BUDGET"); }
    mftest::TempDir dir;
};

// The fixtures, made once for all the tests; each plays as a test of its own, so that the
// heaviest take no one test past its time.
const std::vector<mftest::CostlyFixture>& Fixtures() {
    static const std::vector<mftest::CostlyFixture> fixtures = mftest::CostlyFixtures();
    return fixtures;
}

TEST(CostlyFixtureCases, EachFixtureHasItsCase) {
    ASSERT_EQ(Fixtures().size(), std::size(kCases));
    for (size_t i = 0; i < Fixtures().size(); ++i) EXPECT_EQ(Fixtures()[i].name, kCases[i].fixture);
}

class CostlyFixtureTest : public ::testing::TestWithParam<size_t> {
protected:
    // Loads the fixture through `load` (the path, the case) and holds its outcome and
    // cost to its case.
    template <typename Load>
    void Check(Load load) {
        ASSERT_LT(GetParam(), Fixtures().size());
        const mftest::CostlyFixture& f = Fixtures()[GetParam()];
        const BudgetCase& c = kCases[GetParam()];
        ASSERT_EQ(f.name, c.fixture);
        const Live before = LiveNow();
        const HostLoad loaded = load(dir.Write(f.name, f.bytes), c);
        const GdiBudgetReport r = LastBudget();
        EXPECT_EQ(loaded.loadResult, c.ends == Ends::StoppedBlank ? RESULT_FAILURE : RESULT_SUCCESS);
        EXPECT_EQ(loaded.rowsDelivered, c.ends == Ends::StoppedBlank ? 0 : loaded.height);
        if (c.ends == Ends::Played) {
            EXPECT_EQ(r.recordsStopped, 0u);
            EXPECT_LE(r.bytesReserved, c.maxBytes);
            EXPECT_LE(r.work, c.maxWork);
        } else {
            EXPECT_GT(r.recordsStopped, 0u);
            EXPECT_TRUE(r.bytesReserved > r.bytesLimit || r.work > r.workLimit);
            EXPECT_LE(r.bytesReserved, r.bytesLimit + kMaxOvershootBytes);
            EXPECT_LE(r.work, r.workLimit + kMaxOvershootWork);
        }
        EXPECT_EQ(LiveNow(), before);
    }
    mftest::TempDir dir;
};

TEST_P(CostlyFixtureTest, CostsWhatItsPictureNeedsOrStops) {
    Check([](const std::string& path, const BudgetCase&) { return LoadLikeHost(path, int64_t{1} << 27); });
}

int KeepBytes(void* context, const uint8_t* data, size_t size) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(data), size);
    return 1;
}

// The same load drawn into a PDF beside its pixels: what the document costs beyond the
// pixels (the clip said again for each figure, the dashes laid out) is charged too, so it
// ends as its raster load does and within the same bounds, with the document whole.
TEST_P(CostlyFixtureTest, IntoADocumentEndsAsItsPixelsDo) {
    Check([](const std::string& path, const BudgetCase& c) {
        std::string document;
        const GdiVectorRequest request{GDI_VECTOR_PDF, 100, 100, FALSE, 0, KeepBytes, &document};
        EXPECT_TRUE(GdiBeginVectorCapture(&request));
        const HostLoad loaded = LoadLikeHost(path, int64_t{1} << 27);
        GdiVectorReport report{};
        const bool written = GdiEndVectorCapture(&report) != FALSE;
        if (c.ends != Ends::StoppedBlank) {
            EXPECT_TRUE(written);
            EXPECT_EQ(document.rfind("%PDF-", 0), 0u);
            EXPECT_NE(document.find("%%EOF"), std::string::npos);
        }
        return loaded;
    });
}

INSTANTIATE_TEST_SUITE_P(Budget, CostlyFixtureTest, ::testing::Range<size_t>(0, std::size(kCases)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = kCases[info.param].fixture;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A save after every clip change makes a private copy of the clip each time: the copies
// are charged, and the budget stops the playback part way. The picture drawn before the
// stop (a filled rectangle) is still delivered; the report counts the records left.
TEST_F(BudgetTest, CopiesAfterEverySaveStopThePlayback) {
    mftest::EmfBuilder b;
    b.header.nHandles = 1;
    b.Rectangle(10, 10, 60, 60);
    // A clip of 2,000 one-pixel holes, then 20,000 rounds of save and exclude: each round
    // makes a clip of its own (about 34 KB), 670 MB in all.
    for (int i = 0; i < 2000; ++i) b.Record(29, {(i % 50) * 2, (i / 50) * 2, (i % 50) * 2 + 1, (i / 50) * 2 + 1});
    for (int i = 0; i < 20000; ++i) {
        b.Record(33, std::vector<uint32_t>{});
        b.Record(29, {99, 99, 100, 100});
    }
    const mftest::Bytes bytes = b.Eof().Build();
    setenv("METAFILTER_BUDGET", "0.1", 1);  // about 27 MB: the stop comes within a second
    const HostLoad load = LoadLikeHost(dir.Write("copies.emf", bytes), int64_t{1} << 27);
    ASSERT_EQ(load.loadResult, RESULT_SUCCESS);
    EXPECT_EQ(load.rowsDelivered, load.height);
    const GdiBudgetReport r = LastBudget();
    EXPECT_GT(r.recordsStopped, 0u);
    EXPECT_LT(r.recordsStopped, 40000u);
    EXPECT_GE(r.bytesReserved, r.bytesLimit);
    EXPECT_LE(r.bytesReserved, r.bytesLimit + 8 * kMiB);  // past it by one record at most
}

// The host scales the budget: a small enough one stops even a cheap fixture. One that
// stopped before anything was drawn is a failure, not a blank picture; one that stopped
// after drawing delivers what it drew.
TEST_F(BudgetTest, TheHostScalesTheBudget) {
    mftest::EmfBuilder cheap;
    cheap.header.nHandles = 1;
    cheap.Rectangle(10, 10, 14, 14);
    // A rotated clip scanned over the device: about 150 rows x 4 edges of work.
    const float c = 0.70710677f;
    mftest::Bytes xform;
    for (float v : {c, c, -c, c, 50.0f, 0.0f}) mftest::PutF32(xform, v);
    cheap.RecordBytes(35, xform).Record(30, {0, 0, 60, 60}).Rectangle(0, 0, 100, 100);
    const std::string drawnFirst = dir.Write("drawn.emf", cheap.Eof().Build());

    mftest::EmfBuilder first;
    first.header.nHandles = 1;
    first.RecordBytes(35, xform).Record(30, {0, 0, 60, 60}).Rectangle(0, 0, 100, 100);
    const std::string nothingDrawn = dir.Write("nothing.emf", first.Eof().Build());

    for (const char* scale : {"1", "4"}) {
        setenv("METAFILTER_BUDGET", scale, 1);
        EXPECT_EQ(LoadLikeHost(drawnFirst, int64_t{1} << 27).loadResult, RESULT_SUCCESS) << scale;
        EXPECT_EQ(LastBudget().recordsStopped, 0u) << scale;
    }
    // About 200 units of work: past the small square's few dozen pixels, short of the
    // rotated clip's scan.
    setenv("METAFILTER_BUDGET", "7.4e-7", 1);
    const HostLoad partial = LoadLikeHost(drawnFirst, int64_t{1} << 27);
    EXPECT_EQ(partial.loadResult, RESULT_SUCCESS);
    EXPECT_EQ(partial.rowsDelivered, partial.height);
    EXPECT_GT(LastBudget().recordsStopped, 0u);

    const HostLoad none = LoadLikeHost(nothingDrawn, int64_t{1} << 27);
    EXPECT_EQ(none.loadResult, RESULT_FAILURE);
    EXPECT_EQ(none.rowsDelivered, 0);
    EXPECT_EQ(LastBudget().recordsStopped, 2u);  // the clip that spent it and the rectangle
}

}  // namespace
}  // namespace robust
