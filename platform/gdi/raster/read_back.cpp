// Reading the surface back: a box of pixels as an image, for blits whose source is a DC.
#include <algorithm>

#include "playback_budget.h"
#include "raster/raster_internal.h"

namespace gdi::raster {

uint32_t ReadPixel(const Target& t, int x, int y) noexcept { return ReadPixel(t.surface, x, y); }

bool ReadImage(const Target& t, RECT area, Image* out) noexcept {
    const int64_t w = static_cast<int64_t>(area.right) - area.left, h = static_cast<int64_t>(area.bottom) - area.top;
    if (w <= 0 || h <= 0 || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxDibPixels) return false;
    // The image lives while its blit plays; it is made, cleared and filled pixel by pixel.
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (!FitsBytes(pixels * sizeof(uint32_t)) || !ChargeWork(pixels)) return false;
    try {
        out->width = static_cast<int>(w);
        out->height = static_cast<int>(h);
        out->bottomUp = false;
        out->monochrome = false;
        out->written.clear();
        out->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    } catch (...) {
        return false;
    }
    // Pixels outside the surface read as black.
    const Surface& s = t.surface;
    if (s.pixels == nullptr) return true;
    const int64_t x0 = std::max<int64_t>(area.left, 0), x1 = std::min<int64_t>(area.right, s.width);
    const int64_t y0 = std::max<int64_t>(area.top, 0), y1 = std::min<int64_t>(area.bottom, s.height);
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* row = RowAddress(s, static_cast<int>(y));
        uint32_t* dst = &out->pixels[static_cast<size_t>(y - area.top) * static_cast<size_t>(w)];
        for (int64_t x = x0; x < x1; ++x) dst[x - area.left] = LoadBgr(row + x * 3);
    }
    return true;
}

}  // namespace gdi::raster
