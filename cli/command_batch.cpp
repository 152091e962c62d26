// metafilter convert IN... --output-dir DIR: each input converted into DIR by a pool of
// workers, each conversion exactly as a single one; one line per failure, a summary.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "batch_memory.h"
#include "batch_plan.h"
#include "commands.h"
#include "convert_file.h"
#include "convert_output.h"
#include "json_text.h"
#include "progress_bar.h"
#include "usable_cpus.h"

namespace mfcli {
namespace {

// The jobs the machine's memory holds for the batch's largest file, said when fewer than
// asked.
size_t JobsForMemory(const BatchPlan& plan, size_t wanted, bool transparent) {
    uint64_t largest = 0;
    for (const BatchItem& item : plan.items) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(item.in, ec);
        if (!ec && size > largest) largest = size;
    }
    const uint64_t perJob = ConversionMemoryBound(largest, transparent), available = AvailableMemory();
    const size_t jobs = JobsWithinMemory(wanted, perJob, available);
    if (jobs < wanted)
        std::fprintf(stderr,
                     "metafilter: %zu conversions at a time, not %zu: each may hold up to %llu MiB and %llu MiB are "
                     "available\n",
                     jobs, wanted, static_cast<unsigned long long>(perJob >> 20),
                     static_cast<unsigned long long>(available >> 20));
    return jobs;
}

// The order the workers take the files in: with more than one, the pictures with the
// most pixels first (as the module's look at each header says, the workers sharing the
// looks), so that the largest, which take longest, do not start last and leave the
// other workers idle at the end; one worker keeps the order of the names.
std::vector<size_t> ConversionOrder(const BatchPlan& plan, ModuleSource& modules, const Options& options,
                                    const OutputKind& kind, size_t workers) {
    std::vector<size_t> order(plan.items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (workers < 2 || order.size() < 2 || kind.metafile != 0) return order;
    std::vector<uint64_t> pixels(order.size(), 0);
    std::atomic<size_t> next{0};
    const auto look = [&] {
        for (size_t i = next++; i < order.size(); i = next++) pixels[i] = PixelsToPlay(modules, options, plan.items[i].in);
    };
    std::vector<std::thread> lookers;
    for (size_t w = 1; w < workers; ++w) lookers.emplace_back(look);
    look();
    for (std::thread& t : lookers) t.join();
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pixels[a] > pixels[b]; });
    return order;
}

}  // namespace

int RunBatch(const Options& options) {
    const OutputKind kind = OutputKindFor(options.format.empty() ? "png" : options.format, "");
    if (!OutputOptionsFit(options, kind)) return kExitUsage;
    const BatchPlan plan = PlanBatch(options.files, options.outputDir, kind);
    std::error_code ec;
    std::filesystem::create_directories(options.outputDir, ec);
    if (ec) {
        PrintError(options.outputDir + ": cannot create the folder: " + ec.message());
        return kExitFailure;
    }

    ModuleSource modules(options.module);
    std::mutex printing;
    ProgressBar bar(plan.items.size());
    size_t done = 0, failed = plan.missing.size();
    for (const std::string& missing : plan.missing) {
        const std::string line = "metafilter: " + missing + ": no such file or folder\n";
        bar.Show(0, line);
        if (options.json)
            std::printf("{\"file\":%s,\"ok\":false,\"result\":%d,\"error\":\"no such file or folder\"}\n",
                        JsonString(missing).c_str(), RESULT_READ_ERROR);
    }

    const unsigned cores = mfhost::UsableCpus();
    const size_t wanted =
        std::min<size_t>(options.jobs > 0 ? options.jobs : cores, std::max<size_t>(plan.items.size(), 1));
    const size_t workers = JobsForMemory(plan, wanted, options.transparent);
    const std::vector<size_t> order = ConversionOrder(plan, modules, options, kind, workers);

    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t k = next++; k < order.size(); k = next++) {
            const BatchItem& item = plan.items[order[k]];
            std::error_code folderError;  // a folder that cannot be made fails the write, which says why
            std::filesystem::create_directories(std::filesystem::path(item.out).parent_path(), folderError);
            ConvertResult result = ConvertFile(modules, options, item.in, item.out, kind);
            if (result.status == kExitUsage)
                result.status = kExitFailure;  // a mismatch of one file, not of the command
            const ConvertOutput text = DescribeConversion(options, item.in, item.out, result);
            std::lock_guard<std::mutex> hold(printing);
            if (result.status != kExitSuccess) ++failed;
            bar.Show(++done, text.err);
            if (options.json) std::fputs(text.json.c_str(), stdout), std::fflush(stdout);
        }
    };
    std::vector<std::thread> pool;
    for (size_t w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    bar.Finish();

    const size_t total = plan.items.size() + plan.missing.size();
    if (failed > 0 || options.verbose)
        std::fprintf(stderr, "metafilter: %zu of %zu files converted into %s (%zu at a time), %zu failed\n",
                     total - failed, total, options.outputDir.c_str(), workers, failed);
    return failed == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace mfcli
