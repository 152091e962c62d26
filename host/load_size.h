// Sizes for a load of a wanted width or height: an EMF's other side by its aspect, and a
// WMF's pixels at a resolution, worked out from what fltInfo reports instead of asking it
// again and again.
#ifndef METAFILTER_HOST_LOAD_SIZE_H
#define METAFILTER_HOST_LOAD_SIZE_H

#include <cstdint>

namespace mfhost {

// value x numerator / denominator rounded to nearest, held within 1..INT32_MAX.
int32_t ScaleRounded(int64_t value, int64_t numerator, int64_t denominator);

// One side of a WMF whose size follows the resolution: its signed logical extent and the
// header's units per inch (never 0 here).
struct WmfSide {
    int32_t logical = 0;
    int32_t unitsPerInch = 0;
};

// The module's pixel count for the side at `dpi` (0: the logical extent itself):
// (logical x dpi + unitsPerInch - 1) / unitsPerInch truncated toward zero, held within
// 32 bits, without its sign.
int32_t WmfPixels(const WmfSide& side, int32_t dpi);

}  // namespace mfhost

#endif
