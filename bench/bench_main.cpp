// Benchmarks of the module's three calls: fltInfo and fltLoad over generated fixture
// families and a fixed sample of the real-world corpus, fltSave of a large raster.
//
//     build/bench/metafilter_bench [--benchmark_filter=REGEX]
//
// METAFILTER_BENCH_CORPUS names another corpus folder (one holding dev/files).
// METAFILTER_BENCH_KEEP names a folder that keeps a copy of every fixture, so that another
// build's player can time the same files (bench/vs_gdi.py FOLDER --before ...).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_fixtures.h"
#include "bench_module.h"

namespace {

constexpr int32_t kDpi = 96;
constexpr size_t kCorpusSample = 40;
// 64 x 1024 x 1024 pixels, so a picture of 8192 x 8192 is just within it.
constexpr int64_t kMaxPixels = int64_t{64} << 20;  // what a load may draw

// Width and height stay 0 until Measure has filled them from fltInfo.
struct Picture {
    std::string name;
    std::string path;
    int32_t width = 0;
    int32_t height = 0;
};

void BenchInfo(benchmark::State& state, const Picture& p) {
    for (auto _ : state) {
        ImageInfo info{};
        int32_t result = mftest::InfoOnPath(p.path, kDpi, &info);
        if (result != RESULT_SUCCESS) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("fltInfo failed");
            break;
        }
        benchmark::DoNotOptimize(info.width);
    }
}

// The size was taken by Measure beforehand, so only the load is timed.
void BenchLoad(benchmark::State& state, const Picture& p) {
    for (auto _ : state) {
        int32_t result = mfbench::Load(p.path, kDpi, p.width, p.height);
        if (result != RESULT_SUCCESS) {
            state.SkipWithError("fltLoad failed");
            break;
        }
    }
    // The value is the work of one iteration; the library multiplies it by the iterations and
    // divides by the time. A 1024 x 768 picture counts 0.786, so 10 ms a load shows as about 79.
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(p.width) * p.height / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// One iteration loads the whole sample. A failed load does not stop it, unlike in BenchLoad.
void BenchLoadAll(benchmark::State& state, const std::vector<Picture>& pictures) {
    for (auto _ : state) {
        for (const Picture& p : pictures) benchmark::DoNotOptimize(mfbench::Load(p.path, kDpi, p.width, p.height));
    }
    state.counters["files"] = static_cast<double>(pictures.size());
}

void BenchSave(benchmark::State& state, int32_t side, int32_t bits, int32_t format, std::string path) {
    // Built before the loop, so that filling the raster is not timed.
    mfbench::SaveSource source(side, side, bits);
    for (auto _ : state) {
        if (mfbench::Save(source, path, format) != RESULT_SUCCESS) {
            state.SkipWithError("fltSave failed");
            break;
        }
    }
    // Throughput counts the raster's bytes, not those of the written file: 4096 x 4096 at 24 bits
    // is 50,331,648 an iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.pixels.size()));
}

// What fltInfo reports at 96 dpi, when a load of it is one to time.
bool Measure(Picture& p) {
    ImageInfo info{};
    if (mftest::InfoOnPath(p.path, kDpi, &info) != RESULT_SUCCESS) return false;
    if (info.width <= 0 || info.height <= 0) return false;
    // The cast makes the product 64-bit; two large 32-bit sizes could overflow.
    if (static_cast<int64_t>(info.width) * info.height > kMaxPixels) return false;
    p.width = info.width;
    p.height = info.height;
    return true;
}

// Every kCorpusSample-th file in name order, so that the same files are timed every run.
std::vector<Picture> CorpusSample() {
    const char* overridden = std::getenv("METAFILTER_BENCH_CORPUS");
    const std::filesystem::path files = std::filesystem::path(overridden ? overridden : METAFILTER_CORPUS_DIR) / "dev" /
                                        "files";
    std::vector<Picture> all;
    std::error_code ec;
    // A missing folder gives an empty sample, which main reports and goes on without.
    if (!std::filesystem::is_directory(files, ec)) return all;
    for (const auto& source : std::filesystem::directory_iterator(files, ec)) {
        if (!source.is_directory()) continue;
        for (const auto& f : std::filesystem::directory_iterator(source.path(), ec)) {
            if (f.is_regular_file())
                all.push_back({source.path().filename().string() + "__" + f.path().filename().string(),
                               f.path().string()});
        }
    }
    // Directory order is unspecified, so the sort is what keeps the choice the same between runs.
    std::sort(all.begin(), all.end(), [](const Picture& a, const Picture& b) { return a.name < b.name; });
    std::vector<Picture> sample;
    for (size_t k = 0; k < kCorpusSample && !all.empty(); ++k) {
        // Spreads the picks evenly over the list: of 1000 files it takes 0, 25, 50 and so on up to
        // 975. A file that Measure refuses is not replaced, so the sample can be smaller.
        Picture p = all[k * all.size() / kCorpusSample];
        if (Measure(p)) sample.push_back(p);
    }
    return sample;
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so that the next call finds only unknown ones.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Must outlive the run at the end, since the benchmarks read and write files in it.
    mftest::TempDir dir;
    std::vector<Picture> fixtures;
    for (const mfbench::Fixture& f : mfbench::AllFixtures()) {
        std::string file = f.name;
        // Slashes would name subfolders: shapes/wmf/1000 becomes shapes_wmf_1000.
        std::replace(file.begin(), file.end(), '/', '_');
        Picture p{f.name, dir.Write(file, f.bytes)};
        if (const char* keep = std::getenv("METAFILTER_BENCH_KEEP")) {
            // A failed copy is ignored, as this run does not need the kept files.
            std::error_code ignored;
            const char* ext = f.name.find("/wmf/") != std::string::npos ? ".wmf" : ".emf";
            std::filesystem::copy_file(p.path, std::filesystem::path(keep) / (file + ext),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        // A fixture that cannot be measured ends the program, whereas a corpus file in that state
        // is just left out.
        if (!Measure(p)) {
            std::fprintf(stderr, "fixture %s is not loadable\n", f.name.c_str());
            return 1;
        }
        fixtures.push_back(p);
    }
    const std::vector<Picture> corpus = CorpusSample();

    // Registering only records a benchmark; nothing is timed until RunSpecifiedBenchmarks.
    for (const Picture& p : fixtures) {
        benchmark::RegisterBenchmark(("info/" + p.name).c_str(), BenchInfo, p);
        benchmark::RegisterBenchmark(("load/" + p.name).c_str(), BenchLoad, p)->Unit(benchmark::kMillisecond);
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus: corpus benchmarks left out\n");
    } else {
        benchmark::RegisterBenchmark("load/corpus/sample", BenchLoadAll, corpus)->Unit(benchmark::kMillisecond);
        for (const Picture& p : corpus)
            benchmark::RegisterBenchmark(("load/corpus/" + p.name).c_str(), BenchLoad, p)
                ->Unit(benchmark::kMillisecond);
    }
    for (int32_t format : {FORMAT_EMF, FORMAT_WMF}) {
        const char* ext = format == FORMAT_EMF ? "emf" : "wmf";
        for (int32_t bits : {24, 8}) {
            std::string name = std::string("save/") + ext + "/4096px/" + std::to_string(bits) + "bpp";
            // Both depths of a format write the same file, one after the other.
            benchmark::RegisterBenchmark(name.c_str(), BenchSave, 4096, bits, format,
                                         dir.File(std::string("saved.") + ext))
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
