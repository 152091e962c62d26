// Every file of the real-world corpus loaded in-process as a host loads it at 96 dpi,
// each picture kept within 64 megapixels: no crash, rows delivered whole and in order on
// success, and nothing left alive after any file. Skipped when the corpus is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "filter_api.h"
#include "host_load.h"

namespace {

constexpr int64_t kMaxPixels = int64_t{64} << 20;

std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path root = std::filesystem::path(METAFILTER_CORPUS_DIR) / "dev" / "files";
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CorpusLoadTest, EveryFileLoadsOrIsRefusedAndLeavesNothingAlive) {
    const std::vector<std::filesystem::path> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus under " << METAFILTER_CORPUS_DIR;
    int loaded = 0, refused = 0, lowered = 0, skipped = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const robust::Live before = robust::LiveNow();
        const robust::HostLoad load = robust::LoadLikeHost(file.string(), kMaxPixels);
        const robust::Live after = robust::LiveNow();
        EXPECT_EQ(after, before) << "before: " << robust::Describe(before) << "\nafter:  " << robust::Describe(after);
        if (load.infoResult != RESULT_SUCCESS || (load.loaded && load.loadResult != RESULT_SUCCESS)) {
            ++refused;
            continue;
        }
        if (!load.loaded) {
            ++skipped;
            continue;
        }
        ++loaded;
        if (load.reduced) ++lowered;
        EXPECT_EQ(load.rowsDelivered, std::max(load.height, 0));
        EXPECT_TRUE(load.rowsInOrder);
    }
    std::cout << files.size() << " files: " << loaded << " loaded (" << lowered << " made smaller to fit), " << refused
              << " refused, " << skipped << " too large at any resolution\n";
    EXPECT_GT(loaded, 0);
}

}  // namespace
