// Shared pieces of the load tests: running fltLoad with a recording row callback, and a
// snapshot of everything the kernel and the platform hold live.
#ifndef METAFILTER_TESTS_LOAD_SUPPORT_H
#define METAFILTER_TESTS_LOAD_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter_api.h"
#include "record_builder.h"

namespace loadtest {

// Counts of what is live in the kernel, the platform and GDI. Under Windows only the
// kernel counts: the platform there is the real one.
struct LiveCounts {
    int files = 0;
    int memoryBlocks = 0;
    int bitmaps = 0;
    int kernelDCs = 0;
    int globalBlocks = 0;
    int gdiDCs = 0;
    int gdiObjects = 0;
    int metafiles = 0;
    bool operator==(const LiveCounts&) const = default;
};
LiveCounts LiveNow();
std::string Describe(const LiveCounts& counts);

// Disarms every injected failure and clears call counts and the debugger output.
void ResetFaults();

#ifndef _WIN32
// Everything written to the debugger output since the last ResetFaults.
std::string DebugOutput();
#endif

struct Row {
    uint32_t flags = 0;
    int32_t index = 0;
    int32_t count = 0;
    bool argumentsMatch = false;  // image info, target bitmap and user value as requested
    std::vector<uint8_t> pixels;  // the first width * 3 bytes of the row buffer
    LiveCounts liveDuring;        // what was live while the row was handed over
};

struct LoadRun {
    // Rows at and after stopRow get stopValue from the callback.
    int32_t stopRow = -1;
    int32_t stopValue = 0;
    // How many bytes of each row to keep; the scratch width in pixels times 3.
    size_t keepBytes = 0;
};

struct LoadOutcome {
    int32_t result = 0;
    std::vector<Row> rows;
};

// Calls fltLoad on `path` with `target` and `info` as the host's records.
LoadOutcome Load(const std::string& path, int32_t resolution, KernelBitmap& target, ImageInfo& info,
                 const LoadRun& run = {});

// Loads an EMF into a target of width x height, keeping whole rows of that width.
LoadOutcome LoadEmfAtSize(const std::string& path, int32_t width, int32_t height, ImageInfo& info);

// True when every byte is 0xFF.
bool AllWhite(const std::vector<uint8_t>& pixels);

// Starts each test with no injected failure and ends it checking that the kernel and
// the platform hold exactly what they held before.
class LoadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    mftest::TempDir dir_;
    LiveCounts before_;
};

// Small fixtures.
mftest::Bytes PlaceableWmf(int16_t right, int16_t bottom, uint16_t inch);  // (0,0)-(right,bottom), EOF only
mftest::Bytes EmfWithPalette(const std::vector<uint32_t>& entries);        // palette in EMR_EOF

}  // namespace loadtest

#endif
