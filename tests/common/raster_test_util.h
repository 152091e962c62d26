// Small rasters and byte images for the raster tests.
#ifndef METAFILTER_TESTS_HOST_RASTER_TEST_UTIL_H
#define METAFILTER_TESTS_HOST_RASTER_TEST_UTIL_H

#include <cstdint>
#include <vector>

#include "raster.h"

namespace mfhosttest {

// Every pixel different from its neighbours, so a flipped or shifted row shows.
inline mfhost::Raster PatternRaster(int32_t width, int32_t height) {
    mfhost::Raster r;
    mfhost::ResizeRaster(r, width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = mfhost::PixelAt(r, x, y);
            p[0] = static_cast<uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<uint8_t>(x * 5 + y * 23 + 1);
            p[2] = static_cast<uint8_t>((x ^ y) * 17 + 2);
        }
    return r;
}

inline std::vector<uint8_t> RgbOf(const mfhost::Raster& r, int32_t x, int32_t y) {
    const uint8_t* p = mfhost::PixelAt(r, x, y);
    return {p[0], p[1], p[2]};
}

}  // namespace mfhosttest

#endif
