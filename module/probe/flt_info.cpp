// fltInfo: what a load of the host's file will give, from the EMF probe or else the WMF
// probe. The host's records are written only once a probe has accepted the file.
#include "filter_api.h"
#include "filter_layout.h"
#include "image_size.h"
#include "windows_api.h"
#include "probe/emf_probe.h"
#include "probe/wmf_probe.h"

namespace {

constexpr int32_t kBitsPerPixel = 24;
constexpr int32_t kRowOrderBottomUp = 2;
constexpr int32_t kLayoutCode = 1;

void FillRasterFields(ImageInfo* info, int32_t formatCode, int32_t width, int32_t height) noexcept {
    info->formatCode = formatCode;
    info->rowOrder = kRowOrderBottomUp;
    info->layoutCode = kLayoutCode;
    info->width = width;
    info->height = height;
}

void FillDepthFields(ImageInfo* info) noexcept {
    info->bitsPerPixel = kBitsPerPixel;
    info->sizeInBytes = RasterSizeInBytes(info->width, info->height, info->bitsPerPixel);
    lstrcpyA(info->compression, "None");
}

}  // namespace

extern "C" int32_t fltInfo(InfoRequest* request) {
    // No record to fill is a host error; nothing is read or written then.
    if (request == nullptr || request->imageInfo == nullptr) return RESULT_FAILURE;
    EmfGeometry emf;
    if (ProbeEmfHeader(request->fileHandle, &emf) == RESULT_SUCCESS) {
        int32_t resolution = request->resolutionOverride != 0 ? request->resolutionOverride : emf.xResolution;
        int32_t width = MulDiv(emf.pixelWidth, resolution, emf.xResolution);
        int32_t height = MulDiv(emf.pixelHeight, resolution, emf.yResolution);
        // A negative size (a negative resolution asked for, or a quotient beyond 32 bits) is
        // no raster a load could give; the request is left as it came.
        if (width < 0 || height < 0) return RESULT_BAD_FORMAT;
        request->resolutionOverride = resolution;
        ImageInfo* info = request->imageInfo;
        FillRasterFields(info, FORMAT_EMF, width, height);
        // The recording device's resolutions, not the one asked for.
        info->xResolution = emf.xResolution;
        info->yResolution = emf.yResolution;
        FillDepthFields(info);
        return RESULT_SUCCESS;
    }

    // Whatever made the EMF probe refuse, the WMF probe's verdict is the one reported.
    WmfGeometry wmf;
    int32_t result = ProbeWmfHeader(request->fileHandle, request->resolutionOverride, &wmf);
    if (result != RESULT_SUCCESS) return result;
    ImageInfo* info = request->imageInfo;
    FillRasterFields(info, FORMAT_WMF, wmf.pixelWidth, wmf.pixelHeight);
    info->xResolution = wmf.unitsPerInch;
    info->yResolution = wmf.unitsPerInch;
    FillDepthFields(info);
    return RESULT_SUCCESS;
}
