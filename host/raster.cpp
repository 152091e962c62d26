/*
 * Sets up a raster's RGB storage and converts its resolution to and from the metre-based unit that
 * BMP and PNG files store.
 */
#include "raster.h"

#include <cmath>

namespace mfhost {

void ResizeRaster(Raster& raster, int32_t width, int32_t height, uint8_t fill) {
    raster.width = width;
    raster.height = height;
    raster.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, fill);
    raster.palette.clear();
    raster.indices.clear();
}

// 1 inch is 0.0254 m.
int32_t DpiToPixelsPerMetre(int32_t dpi) {
    if (dpi <= 0) return 0;
    // For 96 dpi, 96 / 0.0254 is 3779.53, stored as 3780; back again, 3780 * 0.0254 is 96.01,
    // which gives 96.
    return static_cast<int32_t>(std::lround(dpi / 0.0254));
}

int32_t PixelsPerMetreToDpi(int64_t pixelsPerMetre) {
    // The upper bound keeps the result in range: 2,000,000,000 gives 50,800,000, which fits
    // int32_t.
    if (pixelsPerMetre <= 0 || pixelsPerMetre > 2'000'000'000) return 0;
    return static_cast<int32_t>(std::lround(static_cast<double>(pixelsPerMetre) * 0.0254));
}

}  // namespace mfhost
