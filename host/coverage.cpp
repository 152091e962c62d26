/*
 * Recovers colour and alpha pixel by pixel from the two plays, working in separate buffers and
 * replacing out's pixel data at the end.
 */
#include "coverage.h"

#include <algorithm>

namespace mfhost {

void SolveCoverage(const Raster& onWhite, const Raster& onBlack, Raster& out) {
    const size_t count = static_cast<size_t>(onWhite.width) * static_cast<size_t>(onWhite.height);
    std::vector<uint8_t> alpha(count), pixels(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* w = onWhite.pixels.data() + 3 * i;
        const uint8_t* b = onBlack.pixels.data() + 3 * i;
        uint8_t* c = pixels.data() + 3 * i;
        // The 0 in the list keeps a lighter black play from giving a negative difference, so alpha
        // stays at most 255.
        const int difference = std::max({w[0] - b[0], w[1] - b[1], w[2] - b[2], 0});
        const int a = 255 - std::min(difference, 255);
        alpha[i] = static_cast<uint8_t>(a);
        // White 227 and black 100 give a = 128 and (25500 + 64) / 128 = 199.
        for (int k = 0; k < 3; ++k) c[k] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (b[k] * 255 + a / 2) / a));
    }
    // Must follow the loop, since out may be onWhite.
    if (&out != &onWhite) out = onWhite;
    out.pixels = std::move(pixels);
    out.alpha = std::move(alpha);
    out.palette.clear();
    out.indices.clear();
}

}  // namespace mfhost
