// The region invariant (y-x banded, bands merged, bounds right) is checked after every
// operation of long random sequences, and the check itself finds each way of breaking it.
#include <gtest/gtest.h>

#include <vector>

#include "objects/region.h"
#include "objects/region_scan.h"
#include "raster/raster.h"
#include "test_random.h"

namespace {

using gdi::Region;
using gdi::RegionProblem;

// Tests RegionProblem, which returns null for a well-formed region and a message otherwise, and
// then uses it as the judge of the region operations. The first test feeds it hand-made rectangle
// lists, each breaking one rule, so that a null result later on means something. The second keeps
// one region per round and changes it step by step, checking every result before the next step
// builds on it. The last checks the bounds that a raster target receives along with its clip.
TEST(RegionInvariant, TheCheckFindsEachBrokenForm) {
    struct Case {
        const char* what;
        std::vector<RECT> rects;
    };
    // Rectangles of a band share top and bottom and run left to right with a gap between them;
    // bands run downwards without overlapping, and bands that meet must differ in their spans. In
    // the merge cases, rows 0..5 and 5..8 with equal spans should have been one band 0..8, and the
    // final pair of bands counts too.
    const Case broken[] = {
        {"empty rectangle", {{0, 0, 0, 5}}},
        {"reversed rectangle", {{5, 0, 2, 5}}},
        {"band of two heights", {{0, 0, 2, 5}, {4, 0, 6, 6}}},
        {"touching in a band", {{0, 0, 2, 5}, {2, 0, 6, 5}}},
        {"out of order in a band", {{4, 0, 6, 5}, {0, 0, 2, 5}}},
        {"bands overlapping", {{0, 0, 2, 5}, {0, 4, 2, 8}}},
        {"bands out of order", {{0, 5, 2, 8}, {0, 0, 2, 5}}},
        {"same spans not merged", {{0, 0, 2, 5}, {3, 0, 4, 5}, {0, 5, 2, 8}, {3, 5, 4, 8}}},
        {"last bands not merged", {{0, 0, 9, 2}, {0, 2, 2, 5}, {0, 5, 2, 8}}},
        {"past the coordinate limit", {{0, 0, gdi::kRegionCoordLimit + 1, 5}}},
    };
    // The list goes straight into the Region, because the building functions would be expected to
    // tidy it first.
    for (const Case& c : broken) EXPECT_NE(RegionProblem(Region{c.rects}), nullptr) << c.what;

    // Meeting bands with different spans, and same spans with a gap, are fine.
    const Region fine{{{0, 0, 2, 5}, {0, 5, 3, 8}, {0, 9, 3, 10}, {5, 9, 6, 10}}};
    EXPECT_EQ(RegionProblem(fine), nullptr);
    EXPECT_EQ(RegionProblem(Region{}), nullptr);
    // The right edge, 6, comes from the last rectangle only, and the wrong bounds miss just the
    // bottom row.
    const RECT right{0, 0, 6, 10}, wrong{0, 0, 6, 9}, none{0, 0, 0, 0};
    EXPECT_EQ(RegionProblem(fine, &right), nullptr);
    EXPECT_NE(RegionProblem(fine, &wrong), nullptr);
    EXPECT_EQ(RegionProblem(Region{}, &none), nullptr);
}

TEST(RegionInvariant, HoldsAfterEveryOperation) {
    // A constant seed lets a failing round and step be run again.
    mftest::TestRandom random{2027};
    auto rect = [&random]() {
        // Small coordinates so pieces meet, touch and repeat; sometimes reversed or empty.
        return RECT{random.Range(-4, 40), random.Range(-4, 40), random.Range(-4, 40), random.Range(-4, 40)};
    };
    // ASSERT_EQ returns from this lambda only, so the loop has to look for the failure itself. The
    // message is streamed only on failure, when problem is not null.
    auto check = [](const Region& r, const char* op, int round, int step) {
        const RECT bounds = gdi::RegionBounds(r);
        const char* problem = RegionProblem(r, &bounds);
        ASSERT_EQ(problem, nullptr) << op << ", round " << round << " step " << step << ": " << problem;
    };
    const int modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY};
    for (int round = 0; round < 60; ++round) {
        const RECT first = rect();
        Region r = gdi::RegionFromRect(first.left, first.top, first.right, first.bottom);
        check(r, "from a rectangle", round, 0);
        for (int step = 1; step < 40; ++step) {
            switch (random.Next(5)) {
                case 0: {
                    // Zero pieces is a wanted case: data() may then be null, and the result has to
                    // be a valid empty region.
                    std::vector<RECT> pieces(static_cast<size_t>(random.Range(0, 12)));
                    for (RECT& p : pieces) p = rect();
                    const Region other = gdi::RegionFromRects(pieces.data(), pieces.size());
                    check(other, "from rectangles", round, step);
                    r = gdi::CombineRegions(r, other, modes[random.Next(5)]);
                    check(r, "combined with rectangles", round, step);
                    break;
                }
                case 1: {
                    const RECT p = rect();
                    r = gdi::CombineRegions(r, gdi::RegionFromRect(p.left, p.top, p.right, p.bottom),
                                            modes[random.Next(5)]);
                    check(r, "combined with a rectangle", round, step);
                    break;
                }
                case 2:
                    // Unlike the other combinations, this one changes r itself, and only by
                    // cutting it down.
                    gdi::CombineRegionWithRect(r, rect(), random.Next(2) ? RGN_AND : RGN_DIFF);
                    check(r, "combined in place", round, step);
                    break;
                case 3:
                    gdi::OffsetRegion(r, random.Range(-9, 9), random.Range(-9, 9));
                    check(r, "offset", round, step);
                    break;
                default: {
                    // Random points often make outlines that cross themselves, where WINDING and
                    // ALTERNATE give different regions.
                    std::vector<POINT> pts(static_cast<size_t>(random.Range(3, 9)));
                    for (POINT& p : pts) p = POINT{random.Range(-4, 40), random.Range(-4, 40)};
                    const INT count = static_cast<INT>(pts.size());
                    Region shape;
                    // A false result skips only the check of the shape alone; the shape is still
                    // combined, and r is checked afterwards.
                    if (gdi::ScanPolyPolygonRegion(pts.data(), &count, 1, random.Next(2) ? WINDING : ALTERNATE,
                                                   &shape))
                        check(shape, "polygon", round, step);
                    r = gdi::CombineRegions(r, shape, random.Next(2) ? RGN_OR : RGN_XOR);
                    check(r, "combined with a polygon", round, step);
                    break;
                }
            }
            // Stops at the first broken region, since later steps would build on it and report the
            // same damage again.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(RegionInvariant, ATargetsClipCarriesItsBounds) {
    // The bounds are (1, 1)-(12, 7), and no single rectangle has all four: the left edge comes
    // from the second, the top from the first and the right from the third.
    const Region clip{{{3, 1, 9, 4}, {1, 4, 5, 7}, {7, 4, 12, 7}}};
    gdi::raster::Target t;
    gdi::raster::ClipTarget(t, &clip);
    EXPECT_EQ(RegionProblem(clip, &t.clipBounds), nullptr);
    gdi::raster::ClipTarget(t, nullptr);
    EXPECT_EQ(t.clip, nullptr);
}

}  // namespace
