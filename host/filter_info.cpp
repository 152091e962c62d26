/*
 * Asks the module's info function about a file and turns its answer into the host's own types.
 * QueryPicture calls RunInfoRequest, which checks the path, opens a kernel file and makes the
 * call, then ToPictureInfo copies the fields out. Failures found before the call carry a detail
 * text, while the module's own result comes back with none.
 */
#include <filesystem>
#include <memory>

#include "filter_host.h"
#include "filter_info_internal.h"
#include "result_text.h"

namespace mfhost {

std::string DescribeOutcome(const Outcome& outcome) {
    std::string text = DescribeResult(outcome.result);
    if (!outcome.detail.empty()) text += ": " + outcome.detail;
    return text;
}

// dpi goes both ways: the caller's request on entry, the module's value on return. Early failures
// leave dpi and imageInfo as they were.
Outcome RunInfoRequest(const FilterModule& module, const std::string& path, int32_t& dpi, ImageInfo& imageInfo) {
    if (module.info == nullptr) return {HOST_RESULT_NO_MODULE, {}};
    // The kernel's open gives no reason for a failure, so ask the file system first.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return {RESULT_READ_ERROR, "no such file"};
    if (std::filesystem::is_directory(status)) return {RESULT_READ_ERROR, "is a directory"};

    const int32_t file =
        KernelOpenFile(path.c_str(), KERNEL_OPEN_READONLY | KERNEL_OPEN_BINARY, KERNEL_PERMISSION_READ);
    if (file < 0) return {RESULT_READ_ERROR, "cannot open the file"};
    auto request = std::make_unique<InfoRequest>();  // value-initialised: the host's bytes are zero
    // Clears whatever an earlier request left in the caller's record.
    imageInfo = ImageInfo{};
    request->fileHandle = file;
    request->imageInfo = &imageInfo;
    request->resolutionOverride = dpi;
    const int32_t result = module.info(request.get());
    // Closed before the result is looked at, so a refused file does not leave its handle open.
    KernelCloseFile(file);
    dpi = request->resolutionOverride;
    return {result, {}};
}

PictureInfo ToPictureInfo(const ImageInfo& imageInfo, int32_t dpi) {
    PictureInfo info;
    info.formatCode = imageInfo.formatCode;
    info.width = imageInfo.width;
    info.height = imageInfo.height;
    info.bitsPerPixel = imageInfo.bitsPerPixel;
    info.sizeInBytes = imageInfo.sizeInBytes;
    info.xResolution = imageInfo.xResolution;
    info.yResolution = imageInfo.yResolution;
    info.rowOrder = imageInfo.rowOrder;
    info.dpi = dpi;
    return info;
}

Outcome QueryPicture(const FilterModule& module, const std::string& path, int32_t dpi, PictureInfo& info) {
    ImageInfo imageInfo{};
    Outcome outcome = RunInfoRequest(module, path, dpi, imageInfo);
    // On failure the caller's info keeps its old contents. dpi is this function's own copy, so the
    // module's change reaches the caller through info.dpi.
    if (outcome.ok()) info = ToPictureInfo(imageInfo, dpi);
    return outcome;
}

}  // namespace mfhost
