// fltInfo, and so both header probes, on any file: at the host's usual resolution, at
// none and at a high one. What it reports must be one of the two formats, and it must not
// touch the record when it refuses the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filter_api.h"
#include "fuzz_support.h"

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fltInfo: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = mffuzz::WriteScratchFile(data, size);
    int32_t file = KernelOpenFile(path.c_str(), KERNEL_OPEN_READONLY | KERNEL_OPEN_BINARY, KERNEL_PERMISSION_READ);
    Check(file >= 0, "scratch file does not open");
    for (int32_t dpi : {96, 0, 1200}) {
        ImageInfo info;
        std::memset(&info, 0xA5, sizeof info);
        ImageInfo untouched = info;
        InfoRequest request{};
        request.fileHandle = file;
        request.imageInfo = &info;
        request.resolutionOverride = dpi;
        int32_t result = fltInfo(&request);
        if (result == RESULT_SUCCESS) {
            Check(info.formatCode == FORMAT_WMF || info.formatCode == FORMAT_EMF, "unknown format");
            Check(info.bitsPerPixel == 24, "depth other than 24");
            Check(std::strcmp(info.compression, "None") == 0, "compression name");
        } else {
            Check(result == RESULT_BAD_FORMAT || result == RESULT_READ_ERROR, "unexpected result");
            Check(std::memcmp(&info, &untouched, sizeof info) == 0, "record changed on failure");
            Check(request.resolutionOverride == dpi, "request changed on failure");
        }
    }
    KernelCloseFile(file);
    mffuzz::RequireNothingLiveInKernel("fltInfo");
    return 0;
}
