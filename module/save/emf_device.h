// The device measures an EMF header records and the picture frame derived from them.
#ifndef METAFILTER_SAVE_EMF_DEVICE_H
#define METAFILTER_SAVE_EMF_DEVICE_H

#include <stdint.h>

#include "kernel_api.h"

// What a display device reports; used when the source bitmap's device gives no usable
// measures, so that the frame is still that of 25 hundredths of a millimetre per pixel.
#define SAVE_DISPLAY_HORZRES 1280
#define SAVE_DISPLAY_VERTRES 1024
#define SAVE_DISPLAY_HORZSIZE 320
#define SAVE_DISPLAY_VERTSIZE 256

struct EmfDeviceMeasures {
    int32_t horzSize;  // millimetres
    int32_t vertSize;
    int32_t horzRes;  // pixels
    int32_t vertRes;
};

// Asks a device context on the source bitmap for HORZSIZE, VERTSIZE, HORZRES and VERTRES,
// in that order, and deletes it at once. No device context gives the display measures.
EmfDeviceMeasures ReadEmfDeviceMeasures(KernelBitmap* source) noexcept;

// The reported measures, or the display's when the device reports no pixels, which would
// leave the frame without a divisor.
EmfDeviceMeasures UsableEmfDeviceMeasures(EmfDeviceMeasures reported) noexcept;

// Hundredths of a millimetre per pixel: (size x 100) / pixels, truncated toward zero, taken
// before any multiplication by the image size. 64-bit so that no device value overflows.
int64_t EmfPixelSize(int32_t sizeMillimetres, int32_t pixels) noexcept;

#endif
