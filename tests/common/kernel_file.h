// A fixture file opened read-only through the imaging kernel, closed when it goes.
#ifndef METAFILTER_TESTS_PROBE_KERNEL_FILE_H
#define METAFILTER_TESTS_PROBE_KERNEL_FILE_H

#include <string>

#include "kernel_api.h"
#include "record_builder.h"

namespace mftest {

// Writes the bytes into the caller's scratch directory, then opens that file and holds its handle
// for one owner; a copy would close the handle twice. Position() seeks by zero, so asking does not
// move it. Declare the TempDir first, so the handle closes before removal.
class KernelFile {
public:
    KernelFile(const TempDir& dir, const std::string& name, const Bytes& bytes)
        : handle_(KernelOpenFile(dir.Write(name, bytes).c_str(), KERNEL_OPEN_BINARY | KERNEL_OPEN_READONLY,
                                 KERNEL_PERMISSION_READ)) {}
    ~KernelFile() { KernelCloseFile(handle_); }
    KernelFile(const KernelFile&) = delete;
    KernelFile& operator=(const KernelFile&) = delete;
    int32_t handle() const { return handle_; }
    int32_t Position() const { return KernelSeekFile(handle_, 0, KERNEL_SEEK_CURRENT); }

private:
    int32_t handle_;
};

}  // namespace mftest

#endif
