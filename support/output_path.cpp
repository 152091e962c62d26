#include "output_path.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/statfs.h>
#include <unistd.h>
#endif

namespace mfsupport {

namespace {

#ifndef _WIN32
constexpr int kMaxLinks = 40;                  // as the system's own path lookup allows
constexpr long kProcFilesystem = 0x9fa0;       // /proc: its links name open descriptions
constexpr size_t kMaxTemporaryBase = 200;      // keeps the temporary's name within 255 bytes

std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link in /proc (/proc/self/fd/N, and /dev/stdout through it) leads to an open file of
// the process, which a rename would take away from under its holder.
bool InProc(const std::string& link) {
    struct statfs fs {};
    return statfs(Folder(link).c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == kProcFilesystem;
}
#endif

std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
#ifdef _WIN32
    const unsigned long long pid = 0;
#else
    const auto pid = static_cast<unsigned long long>(getpid());
#endif
    char text[64];
    std::snprintf(text, sizeof text, ".%llx-%x-%llx.part", pid, counter.fetch_add(1), now & 0xFFFFFFu);
    return text;
}

}  // namespace

bool PlanOutput(const std::string& path, OutputPlan& plan, std::string& error) {
    plan = OutputPlan{};
    plan.path = path;
#ifdef _WIN32
    plan.replace = true;
    plan.target = path;
    return true;
#else
    std::string at = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0) {
            // Not there (or not reachable): a new file, whose creation says why if it fails.
            plan.replace = true;
            plan.target = at;
            return true;
        }
        if (S_ISLNK(st.st_mode)) {
            if (hops == kMaxLinks) {
                error = "too many levels of symbolic links";
                return false;
            }
            if (InProc(at)) return true;  // written directly
            char buffer[4096];
            const ssize_t n = readlink(at.c_str(), buffer, sizeof buffer - 1);
            if (n < 0) {
                error = std::strerror(errno);
                return false;
            }
            const std::string to(buffer, static_cast<size_t>(n));
            at = to[0] == '/' ? to : Folder(at) + "/" + to;
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            plan.replace = true;
            plan.target = at;
            plan.mode = static_cast<int>(st.st_mode & 07777);
            return true;
        }
        if (S_ISDIR(st.st_mode)) {
            error = "is a folder";
            return false;
        }
        if (S_ISSOCK(st.st_mode)) {
            error = "is a socket, which cannot be written as a file";
            return false;
        }
        return true;  // a FIFO or a device: written directly
    }
#endif
}

int OpenOutput(OutputPlan& plan, std::string& error) {
#ifdef _WIN32
    if (plan.replace) plan.temporary = plan.target + ".part";
    const int fd = _open(OutputName(plan).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) error = std::strerror(errno);
    return fd;
#else
    if (!plan.replace) {
        const int fd = open(plan.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) error = std::strerror(errno);
        return fd;
    }
    const std::string folder = Folder(plan.target);
    std::string base = BaseName(plan.target);
    if (base.size() > kMaxTemporaryBase) base.resize(kMaxTemporaryBase);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Exclusive: never opens a file or a link someone else put there.
        plan.temporary = folder + "/." + base + UniqueSuffix();
        const int fd = open(plan.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (plan.mode >= 0) (void)fchmod(fd, static_cast<mode_t>(plan.mode));
            return fd;
        }
        if (errno != EEXIST) break;
    }
    error = std::strerror(errno);
    plan.temporary.clear();
    return -1;
#endif
}

bool ReserveOutput(OutputPlan& plan, std::string& error) {
    if (!plan.replace) return true;
    const int fd = OpenOutput(plan, error);
    if (fd < 0) return false;
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
    return true;
}

bool CommitOutput(OutputPlan& plan, std::string& error) {
    if (!plan.replace) return true;
#ifdef _WIN32
    std::remove(plan.target.c_str());  // a rename does not replace a file there
#endif
    // The rename replaces an earlier file in one step, so a failure keeps it.
    if (std::rename(plan.temporary.c_str(), plan.target.c_str()) != 0) {
        error = std::strerror(errno);
        AbandonOutput(plan);
        return false;
    }
    plan.temporary.clear();
    return true;
}

void AbandonOutput(OutputPlan& plan) {
    if (plan.replace && !plan.temporary.empty()) std::remove(plan.temporary.c_str());
    plan.temporary.clear();
}

}  // namespace mfsupport
