// The fixed-seed generator of every test's random cases: a 64-bit linear congruential
// generator whose numbers are worked out here, not by the standard library's engines and
// distributions, so the cases are the same on every machine, compiler and run.
#pragma once

#include <cstdint>

namespace mftest {

struct TestRandom {
    uint64_t state;

    uint64_t Step() { return state = state * 6364136223846793005u + 1442695040888963407u; }
    int64_t Below(int64_t n) { return static_cast<int64_t>((Step() >> 17) % static_cast<uint64_t>(n)); }  // 0 .. n-1
    int64_t Between(int64_t lo, int64_t hi) { return lo + Below(hi - lo + 1); }
    // The same, as int, for coordinates that are written into Windows structures.
    int Next(int n) { return static_cast<int>(Below(n)); }
    int Range(int lo, int hi) { return static_cast<int>(Between(lo, hi)); }
    // 32 bits of the state's best-mixed high half.
    uint32_t Bits32() { return static_cast<uint32_t>(Step() >> 32); }
};

}  // namespace mftest
