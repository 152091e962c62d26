/*
 * Reads the size and resolution of the source bitmap's device and falls back to fixed display
 * values, so that the frame calculation has a positive pixel count to divide by.
 */
#include "windows_api.h"
#include "save/emf_device.h"

namespace {

constexpr EmfDeviceMeasures kDisplayMeasures = {SAVE_DISPLAY_HORZSIZE, SAVE_DISPLAY_VERTSIZE, SAVE_DISPLAY_HORZRES,
                                                SAVE_DISPLAY_VERTRES};

}  // namespace

EmfDeviceMeasures ReadEmfDeviceMeasures(KernelBitmap* source) noexcept {
    HDC dc = KernelCreateBitmapDC(source);
    if (dc == nullptr) return kDisplayMeasures;
    EmfDeviceMeasures reported;
    reported.horzSize = GetDeviceCaps(dc, HORZSIZE);
    reported.vertSize = GetDeviceCaps(dc, VERTSIZE);
    reported.horzRes = GetDeviceCaps(dc, HORZRES);
    reported.vertRes = GetDeviceCaps(dc, VERTRES);
    KernelDeleteBitmapDC(dc);
    return UsableEmfDeviceMeasures(reported);
}

EmfDeviceMeasures UsableEmfDeviceMeasures(EmfDeviceMeasures reported) noexcept {
    // One unusable count replaces all four measures, so sizes and pixel counts still belong
    // together.
    if (reported.horzRes <= 0 || reported.vertRes <= 0) return kDisplayMeasures;
    return reported;
}

int64_t EmfPixelSize(int32_t sizeMillimetres, int32_t pixels) noexcept {
    if (pixels == 0) return 0;  // never reached through UsableEmfDeviceMeasures
    // Multiplying first keeps the fraction: 320 x 100 / 1280 is 25, while 320 / 1280 would already
    // be 0.
    return static_cast<int64_t>(sizeMillimetres) * 100 / pixels;
}
