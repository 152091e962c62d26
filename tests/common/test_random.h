// A small fixed-seed generator for the raster tests' random cases: the same cases on every
// machine and run, whatever the standard library.
#pragma once

#include <cstdint>

namespace gdi::raster::testing {

struct TestRandom {
    uint64_t state;

    int64_t Below(int64_t n) {  // 0 .. n-1
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<int64_t>((state >> 17) % static_cast<uint64_t>(n));
    }
    int64_t Between(int64_t lo, int64_t hi) { return lo + Below(hi - lo + 1); }
    // The same, as int, for coordinates that are written into Windows structures.
    int Next(int n) { return static_cast<int>(Below(n)); }
    int Range(int lo, int hi) { return static_cast<int>(Between(lo, hi)); }
};

}  // namespace gdi::raster::testing
