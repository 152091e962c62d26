// Pixel access on a 24-bit surface. Device row y is memory row y for a top-down surface
// and height - 1 - y for a bottom-up one; x counts 3 bytes per pixel (blue, green, red).
#include <algorithm>

#include "raster/raster_internal.h"

namespace gdi::raster {

// Null when the surface has no pixels or the point lies outside it, which is the only bounds check
// ReadPixel and WritePixel have; the clip is not consulted.
uint8_t* PixelAddress(const Surface& s, int x, int y) noexcept {
    if (s.pixels == nullptr || x < 0 || y < 0 || x >= s.width || y >= s.height) return nullptr;
    return RowAddress(s, y) + static_cast<ptrdiff_t>(x) * 3;
}

uint32_t ReadPixel(const Surface& s, int x, int y) noexcept {
    const uint8_t* p = PixelAddress(s, x, y);
    return p ? LoadBgr(p) : CLR_INVALID;
}

void WritePixel(const Surface& s, int x, int y, uint32_t color) noexcept {
    if (uint8_t* p = PixelAddress(s, x, y)) StoreBgr(p, color);
}

// Keeps the pointer, so the region must outlive its use here; ClipBox reads the stored bounds, so
// a region changed later needs another call.
void ClipTarget(Target& t, const Region* clip) noexcept {
    t.clip = clip;
    t.clipBounds = clip != nullptr ? RegionBounds(*clip) : RECT{0, 0, 0, 0};
}

// A 100 x 50 surface with clip bounds (20, -5, 140, 30) gives (20, 0, 100, 30).
RECT ClipBox(const Target& t) noexcept {
    RECT r{0, 0, std::max(t.surface.width, 0), std::max(t.surface.height, 0)};
    if (t.clip != nullptr) {
        const RECT& b = t.clipBounds;
        if (b.left > r.left) r.left = b.left;
        if (b.top > r.top) r.top = b.top;
        if (b.right < r.right) r.right = b.right;
        if (b.bottom < r.bottom) r.bottom = b.bottom;
    }
    // A clip of columns 120..140 on width 100 leaves left 120, right 100; such crossed edges
    // become the zero box.
    if (r.left >= r.right || r.top >= r.bottom) return RECT{0, 0, 0, 0};
    return r;
}

RECT VisibleBounds(const Target& t) noexcept { return t.surface.pixels ? ClipBox(t) : RECT{0, 0, 0, 0}; }

// The callback runs only if the one-pixel run x..x+1 survives clipping.
bool IsVisible(const Target& t, int x, int y) noexcept {
    bool seen = false;
    ForEachVisible(t, y, x, x + 1, [&](int, int) { seen = true; });
    return seen;
}

// Equal edges stay equal, so an empty box stays empty.
RECT NormalizeRect(RECT r) noexcept {
    if (r.left > r.right) {
        LONG v = r.left;
        r.left = r.right;
        r.right = v;
    }
    if (r.top > r.bottom) {
        LONG v = r.top;
        r.top = r.bottom;
        r.bottom = v;
    }
    return r;
}

}  // namespace gdi::raster
