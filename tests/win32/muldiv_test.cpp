// MulDiv as the probes and fltInfo rely on it: a 64-bit product, divided with the quotient
// rounded to nearest and halves away from zero; -1 for a zero divisor or an overflow.
#include <gtest/gtest.h>

#include <cstdint>

#include "windows_api.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {1, -1, 2, -1},
        {1, 1, -2, -1},
        {-1, -1, -2, -1},
        {-1, -1, 2, 1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {5, 1, -2, -3},
        {7, -1, -2, 4},
        {10, 1, 3, 3},
        {11, 1, 3, 4},
        {-11, 1, 3, -4},
        {-10, 1, 3, -3},
        {0, 5, 7, 0},
        {150, 100, 10000, 2},
        {149, 100, 10000, 1},
        {-150, 100, 10000, -2},
        {21000, 1024, 32000, 672},
        {29700, 768, 24000, 950},  // 950.4 rounds down
        {672, 300, 81, 2489},
        {950, 300, 81, 3519},
        {600, 96, 72, 800},
        // The product is formed in 64 bits.
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {65536, 65536, 65536, 65536},
        {INT32_MAX, 2, 4, 1073741824},
        {-INT32_MAX, 2, 4, -1073741824},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MulDiv, MinusOneWhenNoAnswerFits) {
    const struct {
        int number, numerator, denominator;
    } cases[] = {
        {10, 10, 0},
        {0, 0, 0},
        {-5, 3, 0},
        {INT32_MAX, 2, 1},
        {INT32_MAX, INT32_MAX, 1},
        {INT32_MIN, INT32_MIN, 1},
        {INT32_MAX, -3, 1},
        {INT32_MIN, 1, 1},
        {INT32_MIN, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), -1)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

}  // namespace
