// Time and peak memory of a host's load of each costly fixture: fltInfo at 96 dpi, then
// fltLoad into a target of the size it reports. Each fixture runs in a child process of its
// own, so the peak resident size is that load's alone.
//
//     build/bench/bench/hostile_bench [--write DIR]
//
// --write DIR only writes the fixtures there (as NAME.emf / NAME.wmf) for other tools.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_module.h"
#include "costly_fixtures.h"

namespace {

std::string FileName(const mftest::CostlyFixture& f) {
    const bool emf = f.bytes.size() >= 48 && f.bytes[40] == 0x20 && f.bytes[41] == 0x45;
    return f.name + (emf ? ".emf" : ".wmf");
}

bool WriteFile(const std::string& path, const mftest::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The child: info, then load; the exit status carries the load's result.
[[noreturn]] void LoadAndExit(const std::string& path) {
    ImageInfo info{};
    int32_t result = mftest::InfoOnPath(path, 96, &info);
    if (result == RESULT_SUCCESS) result = mfbench::Load(path, 96, info.width, info.height);
    _exit(result == RESULT_SUCCESS ? 0 : 100 + (-result & 0x7F));
}

}  // namespace

int main(int argc, char** argv) {
    const auto fixtures = mftest::CostlyFixtures();
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        for (const auto& f : fixtures) {
            const std::string path = std::string(argv[2]) + "/" + FileName(f);
            if (!WriteFile(path, f.bytes)) {
                std::fprintf(stderr, "hostile_bench: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }
    char dir[] = "/tmp/hostile-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) return 1;
    std::printf("%-16s %9s %8s %10s %10s  %s\n", "fixture", "bytes", "result", "time ms", "peak MiB", "input");
    for (const auto& f : fixtures) {
        const std::string path = std::string(dir) + "/" + FileName(f);
        if (!WriteFile(path, f.bytes)) return 1;
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) LoadAndExit(path);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        int result = 0;
        if (WIFEXITED(status)) result = WEXITSTATUS(status) == 0 ? 1 : -(WEXITSTATUS(status) - 100);
        std::printf("%-16s %9zu %8d %10.1f %10.1f  %s\n", f.name.c_str(), f.bytes.size(), result, ms,
                    static_cast<double>(usage.ru_maxrss) / 1024.0, f.what.c_str());
        std::remove(path.c_str());
    }
    rmdir(dir);
    return 0;
}
