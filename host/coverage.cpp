/*
 * Solves colour and alpha one row at a time, overwriting the white play's pixels in place; the
 * whole-raster version prepares out and loops over its rows.
 */
#include "coverage.h"

#include <algorithm>

namespace mfhost {

void SolveCoverageRow(uint8_t* colour, const uint8_t* onBlack, bool blackIsBgr, uint8_t* alpha, int32_t width) {
    for (int32_t i = 0; i < width; ++i) {
        uint8_t* c = colour + 3 * static_cast<size_t>(i);
        const uint8_t* p = onBlack + 3 * static_cast<size_t>(i);
        const int b[3] = {blackIsBgr ? p[2] : p[0], p[1], blackIsBgr ? p[0] : p[2]};
        const int difference = std::max({c[0] - b[0], c[1] - b[1], c[2] - b[2], 0});
        const int a = 255 - std::min(difference, 255);
        alpha[i] = static_cast<uint8_t>(a);
        // White 191 over black 64 gives a = 128 and (64 * 255 + 64) / 128 = 128; a / 2 rounds to
        // nearest, and min caps channels where b exceeds a.
        for (int k = 0; k < 3; ++k) c[k] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (b[k] * 255 + a / 2) / a));
    }
}

void SolveCoverage(const Raster& onWhite, const Raster& onBlack, Raster& out) {
    if (&out != &onWhite) out = onWhite;
    out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    for (int32_t y = 0; y < out.height; ++y)
        SolveCoverageRow(PixelAt(out, 0, y), PixelAt(onBlack, 0, y), false,
                         out.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width), out.width);
    // A palette carried over from onWhite would describe the colours before solving.
    out.palette.clear();
    out.indices.clear();
}

}  // namespace mfhost
