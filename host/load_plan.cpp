#include "load_plan.h"

#include <utility>

#include "filter_info_internal.h"
#include "input_limits.h"
#include "load_size.h"
#include "result_text.h"

namespace mfhost {

namespace {

// The WMF's extent along one side, when its pixel size follows the resolution: fltInfo's
// answers at `dpi` and at `second` agree with it, with the logical size's sign found by the
// rounding.
bool FollowingSide(int32_t atDpi, int32_t atSecond, int32_t magnitude, int32_t dpi, int32_t second,
                   int32_t unitsPerInch, WmfSide& side) {
    for (const int32_t logical : {magnitude, -magnitude}) {
        side = {logical, unitsPerInch};
        if (WmfPixels(side, dpi) == atDpi && WmfPixels(side, second) == atSecond) return true;
    }
    return false;
}

// Both sides of a WMF (imageInfo being fltInfo's answer at dpi), from fltInfo's answer at a
// second resolution: 0 (the logical size), or the units per inch when 0 was asked, where
// the rounding shows the sign. `follows` is false for a picture whose size does not follow
// the resolution (a viewport extent, a fixed map mode).
Outcome WmfSides(const FilterModule& module, const std::string& path, const ImageInfo& imageInfo, int32_t dpi,
                 WmfSide& across, WmfSide& down, bool& follows) {
    follows = false;
    const int32_t unitsPerInch = imageInfo.xResolution;
    if (unitsPerInch <= 0) return {};
    const int32_t second = dpi == 0 ? unitsPerInch : 0;
    ImageInfo other{};
    int32_t otherDpi = second;
    const Outcome outcome = RunInfoRequest(module, path, otherDpi, other);
    if (!outcome.ok()) return outcome;
    const ImageInfo& logical = dpi == 0 ? imageInfo : other;
    follows = FollowingSide(imageInfo.width, other.width, logical.width, dpi, second, unitsPerInch, across) &&
              FollowingSide(imageInfo.height, other.height, logical.height, dpi, second, unitsPerInch, down);
    return {};
}

// fltInfo's answer at `chosen`, taken when it agrees with the sides (they were found from
// two answers, which may agree with the rule by chance only).
Outcome TakeResolution(const FilterModule& module, const std::string& path, const WmfSide& across,
                       const WmfSide& down, int32_t chosen, ImageInfo& imageInfo, int32_t& dpi) {
    if (chosen == dpi) return {};
    ImageInfo atChosen{};
    int32_t chosenDpi = chosen;
    const Outcome outcome = RunInfoRequest(module, path, chosenDpi, atChosen);
    if (!outcome.ok()) return outcome;
    if (atChosen.width != WmfPixels(across, chosen) || atChosen.height != WmfPixels(down, chosen)) return {};
    imageInfo = atChosen;
    dpi = chosenDpi;
    return {};
}

// The smallest resolution at which the WMF of these sides is at least width x height
// pixels (a WMF's size grows with the resolution, rounded up from its logical size); the
// largest the command takes when none is. On return imageInfo and dpi describe the load.
Outcome ChooseWmfCover(const FilterModule& module, const std::string& path, const WmfSide& across,
                       const WmfSide& down, int32_t width, int32_t height, ImageInfo& imageInfo, int32_t& dpi) {
    const auto covers = [&](int32_t d) { return WmfPixels(across, d) >= width && WmfPixels(down, d) >= height; };
    int32_t low = 1, high = static_cast<int32_t>(mf_limits::kMaxCommandDpi);
    if (covers(high)) {
        while (low < high) {  // pixels never shrink as the resolution grows
            const int32_t middle = low + (high - low) / 2;
            if (covers(middle)) high = middle;
            else low = middle + 1;
        }
    }
    return TakeResolution(module, path, across, down, high, imageInfo, dpi);
}

// The size a picture of `have` pixels gets for the size asked: both sides when both are
// given, the other by the aspect otherwise, within the box when `fit`.
void SizeFor(const LoadOptions& options, int32_t haveWidth, int32_t haveHeight, int32_t& width, int32_t& height) {
    width = haveWidth;
    height = haveHeight;
    if ((options.width <= 0 && options.height <= 0) || haveWidth <= 0 || haveHeight <= 0) return;
    if (options.width > 0 && options.height > 0 && !options.fit) {
        width = options.width;
        height = options.height;
        return;
    }
    // With --fit the side that meets the box first decides.
    const bool byWidth =
        options.height <= 0 ||
        (options.width > 0 && int64_t{options.width} * haveHeight <= int64_t{options.height} * haveWidth);
    if (byWidth) {
        width = options.width;
        height = ScaleRounded(haveHeight, options.width, haveWidth);
        if (options.fit && height > options.height) height = options.height;
    } else {
        height = options.height;
        width = ScaleRounded(haveWidth, options.height, haveHeight);
        if (options.fit && width > options.width) width = options.width;
    }
}

}  // namespace

Outcome PrepareLoad(const FilterModule& module, const std::string& path, const LoadOptions& options, LoadPlan& plan) {
    if (module.load == nullptr) return {HOST_RESULT_NO_MODULE, {}};
    ImageInfo& imageInfo = plan.imageInfo;
    int32_t& dpi = plan.dpi;
    dpi = options.dpi;
    Outcome outcome = RunInfoRequest(module, path, dpi, imageInfo);
    if (!outcome.ok()) return outcome;

    const bool sizeAsked = options.width > 0 || options.height > 0;
    plan.width = plan.outWidth = imageInfo.width;
    plan.height = plan.outHeight = imageInfo.height;
    if (sizeAsked && imageInfo.formatCode == FORMAT_WMF) {
        // The size asked, by the aspect of the logical extents; drawn at the smallest
        // resolution that covers it, and resampled to it where that is larger. A picture
        // whose size does not follow the resolution is resampled from its own size.
        WmfSide across, down;
        bool follows = false;
        outcome = WmfSides(module, path, imageInfo, dpi, across, down, follows);
        if (!outcome.ok()) return outcome;
        if (follows) {
            SizeFor(options, WmfPixels(across, 0), WmfPixels(down, 0), plan.outWidth, plan.outHeight);
            outcome = ChooseWmfCover(module, path, across, down, plan.outWidth, plan.outHeight, imageInfo, dpi);
            if (!outcome.ok()) return outcome;
        } else {
            SizeFor(options, imageInfo.width, imageInfo.height, plan.outWidth, plan.outHeight);
        }
        plan.width = imageInfo.width;
        plan.height = imageInfo.height;
    } else if (sizeAsked) {
        // An EMF is drawn at the size itself.
        SizeFor(options, imageInfo.width, imageInfo.height, plan.outWidth, plan.outHeight);
        plan.width = plan.outWidth;
        plan.height = plan.outHeight;
    }
    for (const auto& [w, h] : {std::pair{plan.width, plan.height}, std::pair{plan.outWidth, plan.outHeight}}) {
        const std::string size = std::to_string(w) + " x " + std::to_string(h) + " pixels";
        if (w <= 0 || h <= 0) return {HOST_RESULT_EMPTY_PICTURE, size};
        if (!RasterSizeAllowed(w, h))
            return {HOST_RESULT_TOO_LARGE,
                    size + ", more than the limit of " + std::to_string(kMaxRasterPixels) + " pixels"};
    }
    return {};
}

}  // namespace mfhost
