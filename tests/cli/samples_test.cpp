#include <gtest/gtest.h>

#include "samples.h"
#include "cli_run.h"
#include "record_builder.h"

namespace {

// The committed sample files are exactly what the generator makes.
TEST(Samples, CommittedFilesMatchTheGenerator) {
    const auto samples = mfsamples::BuildSamples();
    ASSERT_FALSE(samples.empty());
    for (const auto& sample : samples)
        EXPECT_EQ(mftest::ReadFileBytes(mfclitest::SamplePath(sample.name)), sample.bytes)
            << sample.name << " differs: regenerate with make_samples examples";
}

}  // namespace
