/*
 * Checks that a processor quota divided by its period is rounded up to whole processors (150000
 * over 100000 gives 2), and that 0 is the answer where no usable limit is given.
 */
#include <gtest/gtest.h>

#include "usable_cpus.h"

namespace {

TEST(UsableCpus, QuotaTextInWholeProcessors) {
    const struct {
        const char* text;
        unsigned cpus;
    } cases[] = {
        {"max 100000", 0},      {"200000 100000", 2}, {"150000 100000", 2},
        {"50000 100000", 1},    {"1 100000", 1},      {"", 0},
        {"-1 100000", 0},       {"100000 0", 0},      {"400000 100000\n", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(mfhost::CpusOfCpuMax(c.text), c.cpus) << c.text;
    EXPECT_EQ(mfhost::CpusOfQuota(-1, 100000), 0u);  // v1's "no quota"
    EXPECT_EQ(mfhost::CpusOfQuota(250000, 100000), 3u);
}

}  // namespace
