// The union of a stroke's spans row by row: the maximal runs of the pixels they cover.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "raster/wide_pen_union.h"
#include "span_text.h"
#include "test_random.h"

namespace {

using gdi::raster::Span;
using gdi::raster::testing::Describe;

// The runs of covered pixels, row by row, from a set of pixels.
std::vector<Span> Runs(const std::vector<Span>& spans) {
    std::map<int, std::set<int>> rows;
    for (const Span& s : spans)
        for (int x = s.x0; x < s.x1; ++x) rows[s.y].insert(x);
    std::vector<Span> runs;
    for (const auto& [y, xs] : rows)
        for (int x : xs) {
            if (!runs.empty() && runs.back().y == y && runs.back().x1 == x) ++runs.back().x1;
            else runs.push_back(Span{y, x, x + 1});
        }
    return runs;
}

TEST(WidePenUnion, GivesTheRunsOfTheCoveredPixels) {
    // Few spans a row (ordered in place), many over a few columns (united on bits: long
    // spans over several words, runs up to the last column), many far apart (sorted).
    struct Regime {
        const char* name;
        int spansPerRow, rows, left, columns, maxLength;
    };
    const Regime regimes[] = {
        {"few", 20, 9, -40, 200, 30},    {"dense", 40, 5, -100, 5000, 200},    {"dense short", 90, 4, 5, 128, 6},
        {"sparse", 40, 3, 0, 60000, 20}, {"exactly 64s", 60, 3, -64, 256, 64},
    };
    mftest::TestRandom random{5};
    auto below = [&random](int n) { return random.Next(n); };
    for (const Regime& g : regimes) {
        for (int round = 0; round < 30; ++round) {
            std::vector<Span> spans;
            const int top = below(50) - 25;
            for (int i = 0; i < g.spansPerRow * g.rows; ++i) {
                const int len = 1 + below(g.maxLength);
                int x0 = g.left + below(g.columns - len + 1);
                if (g.maxLength == 64) x0 = g.left + 64 * below(g.columns / 64);  // aligned to the bit words
                spans.push_back(Span{top + below(g.rows), x0, x0 + len});
            }
            std::vector<Span> united;
            gdi::raster::UniteByRow(spans, &united);
            ASSERT_EQ(Describe(united), Describe(Runs(spans))) << g.name << " round " << round;
        }
    }
}

}  // namespace
