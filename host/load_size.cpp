#include "load_size.h"

#include "wmf_size.h"

namespace mfhost {

int32_t ScaleRounded(int64_t value, int64_t numerator, int64_t denominator) {
    // Adding half the denominator rounds to nearest: 7 * 1 / 2 becomes (14 + 2) / 4 = 4.
    const int64_t scaled = (2 * value * numerator + denominator) / (2 * denominator);
    return static_cast<int32_t>(scaled < 1 ? 1 : (scaled > 0x7FFFFFFF ? 0x7FFFFFFF : scaled));
}

int32_t WmfPixels(const WmfSide& side, int32_t dpi) {
    // At resolution 0 the logical extent is the size; the rule's bounds hold it all the same.
    const int32_t pixels = mfsupport::WmfScaleToResolution(side.logical, dpi == 0 ? 1 : dpi,
                                                            dpi == 0 ? 1 : side.unitsPerInch);
    return pixels < 0 ? -pixels : pixels;
}

}  // namespace mfhost
