// Clip rectangles combined in place give the region the general combination gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "objects/region.h"
#include "test_random.h"

namespace {

using gdi::Region;

std::string Describe(const Region& r) {
    std::string s;
    char text[64];
    for (const RECT& rc : r.rects) {
        std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", static_cast<int>(rc.left), static_cast<int>(rc.top),
                      static_cast<int>(rc.right), static_cast<int>(rc.bottom));
        s += text;
    }
    return s;
}

TEST(RegionRectOps, MatchTheGeneralCombinationOverLongSequences) {
    // Many small exclusions (as clip-heavy pictures make), some intersections, and
    // rectangles that are empty, reversed or past the coordinate limit.
    mftest::TestRandom random{12345};
    auto next = [&random](int n) { return random.Next(n); };
    for (int round = 0; round < 40; ++round) {
        Region inPlace = gdi::RegionFromRect(0, 0, 60 + next(40), 60 + next(40));
        Region general = inPlace;
        for (int step = 0; step < 60; ++step) {
            RECT rc{next(110) - 5, next(110) - 5, next(110) - 5, next(110) - 5};
            if (step % 17 == 5) rc = RECT{-(1 << 30), next(50), 1 << 30, next(50) + 3};
            if (step % 13 == 7) rc.right = rc.left;
            const int mode = next(8) == 0 ? RGN_AND : RGN_DIFF;
            if (mode == RGN_AND) rc = RECT{next(20), next(20), 60 + next(50), 60 + next(50)};
            general = gdi::CombineRegions(general, gdi::RegionFromRect(rc.left, rc.top, rc.right, rc.bottom), mode);
            gdi::CombineRegionWithRect(inPlace, rc, mode);
            const char* problem = gdi::RegionProblem(inPlace);
            ASSERT_EQ(problem, nullptr) << "round " << round << " step " << step << ": " << problem;
            ASSERT_TRUE(gdi::RegionsEqual(inPlace, general))
                << "round " << round << " step " << step << "\n in place " << Describe(inPlace) << "\n general  "
                << Describe(general);
        }
    }
}

// The intersection that reads only the bands in the rectangle's rows (text clipped to its
// box) gives the general intersection, with bands that become alike merged.
TEST(RegionRectOps, IntersectionWithARectangleReadsOnlyItsRows) {
    uint32_t seed = 777;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int round = 0; round < 200; ++round) {
        Region clip = gdi::RegionFromRect(0, 0, 80, 80);
        for (int step = 0; step < 30; ++step) {
            const int x = next(80), y = next(80);
            gdi::CombineRegionWithRect(clip, RECT{x, y, x + 1 + next(6), y + 1 + next(6)}, RGN_DIFF);
        }
        RECT box{next(100) - 10, next(100) - 10, next(100) - 10, next(100) - 10};
        if (round % 11 == 3) box = RECT{-(1 << 30), box.top, 1 << 30, box.bottom};
        const Region general =
            gdi::CombineRegions(clip, gdi::RegionFromRect(box.left, box.top, box.right, box.bottom), RGN_AND);
        const Region banded = gdi::RegionAndRect(clip, box);
        ASSERT_TRUE(gdi::RegionsEqual(banded, general))
            << "round " << round << "\n bands   " << Describe(banded) << "\n general " << Describe(general);
    }
}

TEST(RegionRectOps, EdgeCases) {
    // Empty region stays empty; an empty rectangle empties on AND and changes nothing on
    // DIFF; excluding a band's middle rows splits it in three, excluding them again is a
    // no-op, and excluding everything empties the region.
    Region r;
    gdi::CombineRegionWithRect(r, RECT{0, 0, 10, 10}, RGN_DIFF);
    EXPECT_TRUE(r.rects.empty());
    r = gdi::RegionFromRect(0, 0, 10, 10);
    gdi::CombineRegionWithRect(r, RECT{5, 5, 5, 9}, RGN_DIFF);
    EXPECT_TRUE(gdi::RegionsEqual(r, gdi::RegionFromRect(0, 0, 10, 10)));
    gdi::CombineRegionWithRect(r, RECT{2, 3, 4, 6}, RGN_DIFF);
    EXPECT_EQ(Describe(r), "(0,0,10,3)(0,3,2,6)(4,3,10,6)(0,6,10,10)");
    gdi::CombineRegionWithRect(r, RECT{2, 3, 4, 6}, RGN_DIFF);
    EXPECT_EQ(Describe(r), "(0,0,10,3)(0,3,2,6)(4,3,10,6)(0,6,10,10)");
    gdi::CombineRegionWithRect(r, RECT{4, 6, 2, 3}, RGN_AND);  // reversed corners
    EXPECT_TRUE(r.rects.empty());
    r = gdi::RegionFromRect(0, 0, 10, 10);
    gdi::CombineRegionWithRect(r, RECT{3, 3, 3, 3}, RGN_AND);
    EXPECT_TRUE(r.rects.empty());
    r = gdi::RegionFromRect(0, 0, 10, 10);
    gdi::CombineRegionWithRect(r, RECT{-1, -1, 11, 11}, RGN_DIFF);
    EXPECT_TRUE(r.rects.empty());
}

}  // namespace
