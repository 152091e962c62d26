// A batch runs no more conversions at once than the machine's memory holds.
#include <gtest/gtest.h>

#include "batch_memory.h"

namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;

TEST(BatchMemory, JobsAreLoweredToWhatTheMemoryHolds) {
    const struct {
        size_t wanted;
        uint64_t perJob, available;
        size_t jobs;
    } cases[] = {
        {8, kGiB, 16 * kGiB, 8},      // room for all
        {8, kGiB, 5 * kGiB + 1, 5},   // five fit
        {8, 2 * kGiB, kGiB, 1},       // not even one: one at a time still
        {8, kGiB, 0, 8},              // unknown memory: as asked
        {1, kGiB, kGiB / 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mfcli::JobsWithinMemory(c.wanted, c.perJob, c.available), c.jobs)
            << c.wanted << " jobs of " << c.perJob << " in " << c.available;
}

// The bound holds the largest raster twice (target and picture), more for a transparent
// picture, the playback's allowance and 16 bytes per byte of the file.
TEST(BatchMemory, TheBoundGrowsWithTheFileAndTransparency) {
    const uint64_t small = mfcli::ConversionMemoryBound(1000, false);
    EXPECT_GE(small, uint64_t{2} * 384 * (uint64_t{1} << 20) + (uint64_t{256} << 20));
    EXPECT_LT(small, 2 * kGiB);
    EXPECT_GT(mfcli::ConversionMemoryBound(1000, true), small);
    EXPECT_GE(mfcli::ConversionMemoryBound(1000 + (uint64_t{1} << 20), false) - small, uint64_t{16} << 20);
}

}  // namespace
