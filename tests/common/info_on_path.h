// fltInfo on a file named by its path, as a host asks it: the file opened read-only
// through the imaging kernel and closed again whatever the answer. For the tests, the
// benchmarks and the fuzz targets alike, so it needs nothing but the module's headers.
#ifndef METAFILTER_TESTS_COMMON_INFO_ON_PATH_H
#define METAFILTER_TESTS_COMMON_INFO_ON_PATH_H

#include <cstdint>
#include <string>

#include "filter_api.h"
#include "kernel_api.h"

namespace mftest {

// `dpi` 0 asks for the file's own resolution. A file that does not open is a read error.
inline int32_t InfoOnPath(const std::string& path, int32_t dpi, ImageInfo* info) {
    const int32_t file =
        KernelOpenFile(path.c_str(), KERNEL_OPEN_READONLY | KERNEL_OPEN_BINARY, KERNEL_PERMISSION_READ);
    if (file < 0) return RESULT_READ_ERROR;
    InfoRequest request{};
    request.fileHandle = file;
    request.imageInfo = info;
    request.resolutionOverride = dpi;
    const int32_t result = fltInfo(&request);
    KernelCloseFile(file);
    return result;
}

}  // namespace mftest

#endif
