/*
 * Works out how many CPUs this process may use: the hardware count, replaced on Linux by the size
 * of the affinity mask and then lowered to the tightest cgroup quota. In the quota functions 0
 * means "no limit known", so an unreadable file or unlimited group changes nothing.
 */
#include "usable_cpus.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace mfhost {

// Rounds up, so part of a CPU counts as one: 150000 per 100000 gives 2. A negative quota, the v1
// sign for unlimited, gives 0.
unsigned CpusOfQuota(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    return static_cast<unsigned>(std::max<long long>(1, (quota + period - 1) / period));
}

unsigned CpusOfCpuMax(const char* text) {
    long long quota = 0, period = 0;
    if (std::sscanf(text, "%lld %lld", &quota, &period) != 2) return 0;  // "max ..." too
    return CpusOfQuota(quota, period);
}

namespace {

#if defined(__linux__)
// Returns an empty string when the file cannot be read.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The lowest quota of the process's cgroup and the groups above it (v2), or of the v1
// CPU controller; 0 when none is set.
unsigned CgroupCpus() {
    unsigned best = 0;
    const auto take = [&best](unsigned cpus) {
        if (cpus > 0 && (best == 0 || cpus < best)) best = cpus;
    };
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        if (line.rfind("0::", 0) == 0) {
            // Walks up to the root, since a parent's quota binds its children: "/a/b", "/a", then
            // the empty path.
            for (std::string path = line.substr(3);; path = path.substr(0, path.find_last_of('/'))) {
                take(CpusOfCpuMax(FirstLine("/sys/fs/cgroup" + path + "/cpu.max").c_str()));
                if (path.empty() || path == "/") break;
            }
        }
    }
    for (const char* folder : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
        const std::string quota = FirstLine(std::string(folder) + "/cpu.cfs_quota_us");
        const std::string period = FirstLine(std::string(folder) + "/cpu.cfs_period_us");
        if (!quota.empty() && !period.empty()) take(CpusOfQuota(std::atoll(quota.c_str()), std::atoll(period.c_str())));
    }
    return best;
}
#endif

unsigned Count() {
    // hardware_concurrency may return 0 when it cannot tell.
    unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the call fails, the hardware count stands.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        cpus = static_cast<unsigned>(CPU_COUNT(&set));
    const unsigned quota = CgroupCpus();
    if (quota > 0) cpus = std::min(cpus, quota);
#endif
    return cpus;
}

}  // namespace

unsigned UsableCpus() {
    // Counted once, on first use; later changes of affinity or quota are not noticed.
    static const unsigned cpus = Count();
    return cpus;
}

}  // namespace mfhost
