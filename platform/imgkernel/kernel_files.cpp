// File services: kernel handles over the C library's descriptors.
//
// Handles are small positive numbers from one process-wide table (slot + 1, so that a
// zeroed request never names a live file); a failed open gives -1. Flags and permissions
// use the kernel's own bits, which on Windows are the C runtime's and pass straight on.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "kernel_api.h"
#include "input_limits.h"
#include "kernel_accounting.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using imgkernel::Live;

constexpr int32_t kAccessMask = 0x0003;
constexpr int32_t kOpenWriteOnly = 0x0001;
constexpr int32_t kOpenAppend = 0x0008;
constexpr int32_t kOpenExclusive = 0x0400;
constexpr int32_t kOpenText = 0x4000;
constexpr int32_t kKnownFlags = kAccessMask | kOpenAppend | KERNEL_OPEN_CREATE | KERNEL_OPEN_TRUNCATE | kOpenExclusive |
                                kOpenText | KERNEL_OPEN_BINARY;
// Far more than any host keeps open; a bound on the table, not a tuning knob.
constexpr size_t kMaxOpenFiles = mf_limits::kMaxOpenFiles;

// A file opened for reading only is read through a buffer of its own: a metafile's header
// probes read it a record head at a time (6 bytes, a seek, a tell), some fifty system calls
// a load. Its position is kept here and its reads are positioned (pread), so a seek or a
// tell costs no call; larger reads go straight to the caller. Files opened for writing,
// and what is not a regular file, keep the system's position and are never buffered.
constexpr int32_t kReadAhead = 8192;

struct OpenFile {
    std::atomic<int> fd{-1};
    bool buffered = false;
    std::mutex mutex;  // a host may share a handle between threads
    int64_t position = 0;
    std::unique_ptr<uint8_t[]> buffer;  // made at the first small read
    int64_t bufferStart = 0;
    int32_t bufferLength = 0;
};

struct FileTable {
    std::mutex mutex;
    std::vector<std::shared_ptr<OpenFile>> files;  // null marks a free slot
};

FileTable& Files() {
    static FileTable table;
    return table;
}

#ifdef _WIN32
int OsOpen(const char* name, int flags, int mode) { return _open(name, flags, mode); }
int OsRead(int fd, void* buffer, unsigned count) { return _read(fd, buffer, count); }
int OsWrite(int fd, const void* buffer, unsigned count) { return _write(fd, buffer, count); }
int64_t OsSeek(int fd, int64_t offset, int origin) { return _lseeki64(fd, offset, origin); }
void OsClose(int fd) { _close(fd); }

int TranslateFlags(int32_t flags) { return flags; }
int TranslatePermission(int32_t permission) { return permission & (_S_IREAD | _S_IWRITE); }
#else
int OsOpen(const char* name, int flags, int mode) {
    int fd;
    do {
        fd = open(name, flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}
int OsRead(int fd, void* buffer, unsigned count) {
    ssize_t n;
    do {
        n = read(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}
int OsWrite(int fd, const void* buffer, unsigned count) {
    ssize_t n;
    do {
        n = write(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}
int64_t OsSeek(int fd, int64_t offset, int origin) { return lseek(fd, static_cast<off_t>(offset), origin); }
void OsClose(int fd) { close(fd); }

int TranslateFlags(int32_t flags) {
    int os = 0;
    switch (flags & kAccessMask) {
        case KERNEL_OPEN_READONLY: os = O_RDONLY; break;
        case kOpenWriteOnly: os = O_WRONLY; break;
        default: os = O_RDWR; break;
    }
    if (flags & KERNEL_OPEN_CREATE) os |= O_CREAT;
    if (flags & KERNEL_OPEN_TRUNCATE) os |= O_TRUNC;
    if (flags & kOpenExclusive) os |= O_EXCL;
    if (flags & kOpenAppend) os |= O_APPEND;
    // Binary and text mode are the same thing here.
    return os;
}

// Read and write each grant the permission to owner, group and others; umask trims it.
// A writable file is readable too, as every file is on Windows: a save asks only for
// write permission and its owner must still be able to open what was saved.
int TranslatePermission(int32_t permission) {
    int mode = 0;
    if (permission & (KERNEL_PERMISSION_READ | KERNEL_PERMISSION_WRITE)) mode |= S_IRUSR | S_IRGRP | S_IROTH;
    if (permission & KERNEL_PERMISSION_WRITE) mode |= S_IWUSR | S_IWGRP | S_IWOTH;
    return mode;
}
#endif

// The open file behind a handle, or null.
std::shared_ptr<OpenFile> Lookup(int32_t file) {
    if (file <= 0) return nullptr;
    FileTable& table = Files();
    std::lock_guard<std::mutex> lock(table.mutex);
    size_t slot = static_cast<size_t>(file) - 1;
    return slot < table.files.size() ? table.files[slot] : nullptr;
}

int32_t AddFile(std::shared_ptr<OpenFile> open) {
    FileTable& table = Files();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (size_t i = 0; i < table.files.size(); ++i) {
        if (!table.files[i]) {
            table.files[i] = std::move(open);
            return static_cast<int32_t>(i + 1);
        }
    }
    if (table.files.size() >= kMaxOpenFiles) return -1;
    try {
        table.files.push_back(std::move(open));
    } catch (...) {
        return -1;
    }
    return static_cast<int32_t>(table.files.size());
}

// Removes the handle from the table and gives its file, or null when it was not open.
std::shared_ptr<OpenFile> TakeFile(int32_t file) {
    if (file <= 0) return nullptr;
    FileTable& table = Files();
    std::lock_guard<std::mutex> lock(table.mutex);
    size_t slot = static_cast<size_t>(file) - 1;
    if (slot >= table.files.size()) return nullptr;
    return std::move(table.files[slot]);
}

#ifndef _WIN32
int OsReadAt(int fd, void* buffer, unsigned count, int64_t offset) {
    ssize_t n;
    do {
        n = pread(fd, buffer, count, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

// KernelReadFile on a buffered file; its mutex is held.
int32_t ReadBuffered(OpenFile& f, uint8_t* out, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        const int64_t offset = f.position - f.bufferStart;
        if (f.buffer && offset >= 0 && offset < f.bufferLength) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(f.bufferLength - offset, count - done));
            std::memcpy(out + done, f.buffer.get() + offset, static_cast<size_t>(n));
            done += n;
            f.position += n;
            continue;
        }
        const int32_t want = count - done;
        if (want >= kReadAhead) {
            const int n = OsReadAt(f.fd, out + done, static_cast<unsigned>(want), f.position);
            if (n < 0) return done > 0 ? done : -1;
            if (n == 0) break;
            done += n;
            f.position += n;
            continue;
        }
        if (!f.buffer) {
            f.buffer.reset(new (std::nothrow) uint8_t[kReadAhead]);
            if (!f.buffer) return done > 0 ? done : -1;
        }
        const int n = OsReadAt(f.fd, f.buffer.get(), static_cast<unsigned>(kReadAhead), f.position);
        if (n < 0) return done > 0 ? done : -1;
        f.bufferStart = f.position;
        f.bufferLength = n;
        if (n == 0) break;
    }
    return done;
}
#endif

}  // namespace

extern "C" {

int32_t KernelOpenFile(const char* fileName, int32_t openFlags, int32_t permission) {
    imgkernel::NoteOpen(openFlags, permission);
    if (imgkernel::CallFails(KERNEL_TEST_OPEN)) return -1;
    if (fileName == nullptr || (openFlags & ~kKnownFlags) != 0 || (openFlags & kAccessMask) == kAccessMask) return -1;
    int fd = OsOpen(fileName, TranslateFlags(openFlags), TranslatePermission(permission));
    if (fd < 0) return -1;
    std::shared_ptr<OpenFile> open;
    try {
        open = std::make_shared<OpenFile>();
    } catch (...) {
        OsClose(fd);
        return -1;
    }
    open->fd = fd;
#ifndef _WIN32
    struct stat st;
    open->buffered = (openFlags & kAccessMask) == KERNEL_OPEN_READONLY && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
#endif
    int32_t handle = AddFile(std::move(open));
    if (handle < 0) {
        OsClose(fd);
        return -1;
    }
    imgkernel::CountLive(Live::Files, 1);
    return handle;
}

int32_t KernelReadFile(int32_t file, void* buffer, int32_t count) {
    imgkernel::NoteRead(count);
    if (imgkernel::CallFails(KERNEL_TEST_READ)) return -1;
    const std::shared_ptr<OpenFile> open = Lookup(file);
    if (!open || count < 0 || (buffer == nullptr && count > 0)) return -1;
#ifndef _WIN32
    if (open->buffered) {
        std::lock_guard<std::mutex> lock(open->mutex);
        return ReadBuffered(*open, static_cast<uint8_t*>(buffer), count);
    }
#endif
    const int fd = open->fd;
    // Regular files deliver short counts only at the end; keep asking until then.
    int32_t done = 0;
    while (done < count) {
        int n = OsRead(fd, static_cast<uint8_t*>(buffer) + done, static_cast<unsigned>(count - done));
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

int32_t KernelSeekFile(int32_t file, int32_t offset, int32_t origin) {
    if (imgkernel::CallFails(KERNEL_TEST_SEEK)) return -1;
    const std::shared_ptr<OpenFile> open = Lookup(file);
    if (!open) return -1;
    const int fd = open->fd;
#ifndef _WIN32
    if (open->buffered) {
        std::lock_guard<std::mutex> lock(open->mutex);
        int64_t base = 0;
        if (origin == KERNEL_SEEK_CURRENT) {
            base = open->position;
        } else if (origin == 2) {
            struct stat st;
            if (fstat(fd, &st) != 0) return -1;
            base = st.st_size;
        } else if (origin != KERNEL_SEEK_START) {
            return -1;
        }
        int64_t target = base + offset;
        if (target < 0 || target > INT32_MAX) return -1;
        open->position = target;
        return static_cast<int32_t>(target);
    }
#endif
    int64_t base = 0;
    if (origin == KERNEL_SEEK_CURRENT) {
        base = OsSeek(fd, 0, SEEK_CUR);
    } else if (origin == 2) {
        base = OsSeek(fd, 0, SEEK_END);
    } else if (origin != KERNEL_SEEK_START) {
        return -1;
    }
    if (base < 0) return -1;
    // Positions are 32-bit results: refuse a move that cannot be reported, without moving.
    int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX) return -1;
    int64_t now = OsSeek(fd, target, SEEK_SET);
    return now < 0 ? -1 : static_cast<int32_t>(now);
}

int32_t KernelWriteFile(int32_t file, const void* buffer, int32_t count) {
    int32_t ask = count;
    if (imgkernel::CallFails(KERNEL_TEST_WRITE)) ask = count / 2;
    const std::shared_ptr<OpenFile> open = Lookup(file);
    if (!open || count < 0 || (buffer == nullptr && count > 0)) return -1;
    const int fd = open->fd;
    int32_t done = 0;
    while (done < ask) {
        int n = OsWrite(fd, static_cast<const uint8_t*>(buffer) + done, static_cast<unsigned>(ask - done));
        if (n <= 0) return done > 0 ? done : -1;
        done += n;
    }
    return done;
}

void KernelCloseFile(int32_t file) {
    const std::shared_ptr<OpenFile> open = TakeFile(file);
    if (!open) return;
    // A read on another thread that holds the file still has its descriptor until it ends.
    std::lock_guard<std::mutex> lock(open->mutex);
    OsClose(open->fd.exchange(-1));
    imgkernel::CountLive(Live::Files, -1);
}

}  // extern "C"
