/*
 * Copies bytes into an anonymous file and names it through /proc/self/fd, a name that works only
 * while this object keeps the descriptor open.
 */
#include "memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mfloader {

MemoryFile::~MemoryFile() {
    if (fd_ >= 0) close(fd_);
}

bool MemoryFile::Fill(const std::string& bytes, std::string& why) {
    fd_ = memfd_create("metafilter", MFD_CLOEXEC);
    if (fd_ < 0) {
        why = std::string("cannot make a memory file: ") + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = std::string("cannot fill a memory file: ") + std::strerror(errno);
            return false;
        }
        // A write may take fewer bytes than asked, so the loop goes on from there.
        done += static_cast<size_t>(n);
    }
    // Set only once all bytes are in.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    return true;
}

}  // namespace mfloader
