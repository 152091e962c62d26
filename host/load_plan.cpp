#include "load_plan.h"

#include "filter_info_internal.h"
#include "load_size.h"
#include "result_text.h"

namespace mfhost {

namespace {

int32_t Side(const ImageInfo& info, bool byWidth) { return byWidth ? info.width : info.height; }

// A WMF's pixel size grows with the resolution (rounded up from its logical size), so the
// resolution for a wanted size follows from the logical extent, its sign and the units per
// inch. fltInfo tells them at two resolutions: the one asked for, and 0 (the logical size;
// the units per inch when 0 was asked, where the rounding shows the sign). A picture whose
// size does not follow the resolution (a viewport extent, a fixed map mode) keeps `dpi`.
// On return imageInfo and dpi describe the load.
Outcome ChooseWmfResolution(const FilterModule& module, const std::string& path, const LoadOptions& options,
                            ImageInfo& imageInfo, int32_t& dpi) {
    const bool byWidth = options.width > 0;
    const int32_t wanted = byWidth ? options.width : options.height;
    const int32_t unitsPerInch = imageInfo.xResolution;
    if (unitsPerInch <= 0) return {};
    const int32_t second = dpi == 0 ? unitsPerInch : 0;
    ImageInfo other{};
    int32_t otherDpi = second;
    Outcome outcome = RunInfoRequest(module, path, otherDpi, other);
    if (!outcome.ok()) return outcome;
    const int32_t magnitude = Side(dpi == 0 ? imageInfo : other, byWidth);
    WmfSide side;
    bool follows = false;
    for (const int32_t logical : {magnitude, -magnitude}) {
        side = {logical, unitsPerInch};
        follows = WmfPixels(side, dpi) == Side(imageInfo, byWidth) && WmfPixels(side, second) == Side(other, byWidth);
        if (follows) break;
    }
    if (!follows) return {};
    const int32_t chosen = WmfResolutionFor(side, dpi, wanted);
    if (chosen == dpi) return {};
    ImageInfo atChosen{};
    int32_t chosenDpi = chosen;
    outcome = RunInfoRequest(module, path, chosenDpi, atChosen);
    if (!outcome.ok()) return outcome;
    // The two answers agreed with a size that follows the resolution by chance only.
    if (Side(atChosen, byWidth) != WmfPixels(side, chosen)) return {};
    imageInfo = atChosen;
    dpi = chosenDpi;
    return {};
}

}  // namespace

// What a load will be: fltInfo's answer, the resolution and the raster's size.
Outcome PrepareLoad(const FilterModule& module, const std::string& path, const LoadOptions& options,
                    ImageInfo& imageInfo, int32_t& dpi, int32_t& width, int32_t& height) {
    if (module.load == nullptr) return {HOST_RESULT_NO_MODULE, {}};
    dpi = options.dpi;
    Outcome outcome = RunInfoRequest(module, path, dpi, imageInfo);
    if (!outcome.ok()) return outcome;

    const bool sizeAsked = options.width > 0 || options.height > 0;
    if (sizeAsked && imageInfo.formatCode == FORMAT_WMF) {
        outcome = ChooseWmfResolution(module, path, options, imageInfo, dpi);
        if (!outcome.ok()) return outcome;
    }

    width = imageInfo.width, height = imageInfo.height;
    if (sizeAsked && imageInfo.formatCode == FORMAT_EMF) {
        if (options.width > 0 && options.height > 0) {
            width = options.width;
            height = options.height;
        } else if (width > 0 && height > 0) {
            if (options.width > 0) {
                height = ScaleRounded(height, options.width, width);
                width = options.width;
            } else {
                width = ScaleRounded(width, options.height, height);
                height = options.height;
            }
        }
    }
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0) return {HOST_RESULT_EMPTY_PICTURE, size};
    if (!RasterSizeAllowed(width, height))
        return {HOST_RESULT_TOO_LARGE,
                size + ", more than the limit of " + std::to_string(kMaxRasterPixels) + " pixels"};
    return {};
}

}  // namespace mfhost
