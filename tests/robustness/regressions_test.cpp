// Every file of fuzz/regressions, loaded as a host loads it: a documented result, the
// playback within its budget, nothing left alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "filter_api.h"
#include "gdi_diagnostics.h"
#include "host_load.h"

namespace robust {
namespace {

std::vector<std::string> RegressionFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(METAFILTER_REGRESSIONS_DIR)) {
        // The comparison is case-sensitive, so a file ending in .EMF is passed over.
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".emf" || ext == ".wmf")) files.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting keeps runs and their traces comparable.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(RegressionsTest, EveryFileLoadsWithinItsBudget) {
    const std::vector<std::string> files = RegressionFiles();
    // Without this, an empty directory would pass without testing anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const Live before = LiveNow();
        // 1 << 27 is 134217728 pixels, 32 times the default of ExpectEachSurvives.
        const HostLoad load = LoadLikeHost(path, int64_t{1} << 27);
        EXPECT_EQ(LiveNow(), before);
        // A file refused before the load stage has only the info result to judge.
        const int32_t result = load.loaded ? load.loadResult : load.infoResult;
        EXPECT_TRUE(result == RESULT_SUCCESS || result == RESULT_FAILURE || result == RESULT_BAD_FORMAT ||
                    result == RESULT_READ_ERROR)
            << result;
        if (load.loaded && load.loadResult == RESULT_SUCCESS) {
            EXPECT_EQ(load.rowsDelivered, load.height);
        }
        // A file that never reached loading has no playback of its own, so the last budget report
        // could belong to an earlier file.
        if (!load.loaded) continue;
        GdiBudgetReport r{};
        ASSERT_TRUE(GdiLastPlaybackBudget(&r));
        EXPECT_LE(r.bytesReserved, r.bytesLimit);
        EXPECT_LE(r.work, r.workLimit);
    }
}

}  // namespace
}  // namespace robust
