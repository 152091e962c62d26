#include "load_size.h"

#include <cstdlib>

#include "wmf_size.h"

namespace mfhost {

int32_t ScaleRounded(int64_t value, int64_t numerator, int64_t denominator) {
    const int64_t scaled = (2 * value * numerator + denominator) / (2 * denominator);
    return static_cast<int32_t>(scaled < 1 ? 1 : (scaled > 0x7FFFFFFF ? 0x7FFFFFFF : scaled));
}

int32_t WmfPixels(const WmfSide& side, int32_t dpi) {
    // At resolution 0 the logical extent is the size; the rule's bounds hold it all the same.
    const int32_t pixels = mfsupport::WmfScaleToResolution(side.logical, dpi == 0 ? 1 : dpi,
                                                            dpi == 0 ? 1 : side.unitsPerInch);
    return pixels < 0 ? -pixels : pixels;
}

int32_t WmfResolutionFor(const WmfSide& side, int32_t dpi, int32_t wanted) {
    int32_t have = WmfPixels(side, dpi);
    // At resolution 0 the pixel size is the logical size, as at the units per inch.
    int32_t current = dpi > 0 ? dpi : side.unitsPerInch;
    if (have <= 0 || current <= 0) return dpi;
    int32_t best = dpi, bestError = std::abs(have - wanted);
    for (int step = 0; step < 8 && bestError != 0; ++step) {
        int32_t next = ScaleRounded(current, wanted, have);
        if (next == current) next = current + (have < wanted ? 1 : -1);
        if (next <= 0) break;
        current = next;
        have = WmfPixels(side, current);
        if (have <= 0) break;
        if (std::abs(have - wanted) < bestError) {
            best = current;
            bestError = std::abs(have - wanted);
        }
    }
    return best;
}

}  // namespace mfhost
