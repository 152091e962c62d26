// One checked write: anything short of the full count is a failed write.
#ifndef METAFILTER_SAVE_FILE_WRITE_H
#define METAFILTER_SAVE_FILE_WRITE_H

#include <stdint.h>

#include "kernel_api.h"

inline bool WriteFileExactly(int32_t file, const void* bytes, int32_t count) noexcept {
    return KernelWriteFile(file, bytes, count) == count;
}

#endif
