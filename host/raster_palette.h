// The exact palette of a raster, for saving it with 8 bits per pixel: the palette it came
// with, or else its own colours when there are at most 256 of them. No colour is ever
// approximated.
#ifndef METAFILTER_HOST_RASTER_PALETTE_H
#define METAFILTER_HOST_RASTER_PALETTE_H

#include <cstdint>
#include <vector>

#include "raster.h"

namespace mfhost {

struct IndexedImage {
    std::vector<Rgb> palette;      // 1 to 256 entries
    std::vector<uint8_t> indices;  // one per pixel, top row first
};

// False when the raster has more than 256 colours and no palette of its own.
bool BuildExactPalette(const Raster& raster, IndexedImage& out);

}  // namespace mfhost

#endif
