// CopyDibRows: the 1:1 SRCCOPY of a 24-bit DIB straight from its bits.
#include <algorithm>
#include <cstring>

#include "raster/raster_internal.h"

namespace gdi::raster {

void CopyDibRows(const Target& t, int xDst, int yDst, int w, int h, const DibRows& src, int xSrc,
                 int ySrc) noexcept {
    if (w <= 0 || h <= 0 || src.bits == nullptr || src.width <= 0 || src.height <= 0) return;
    // Source rows counted from the top, as StretchImage turns a bottom-up image's y.
    const int64_t sy = src.topDown ? ySrc : static_cast<int64_t>(src.height) - ySrc - h;
    const int64_t sx = xSrc;
    // Destination pixels whose source pixel lies inside the DIB, cut to what is visible.
    const RECT vis = VisibleBounds(t);
    const int64_t x0 = std::max({static_cast<int64_t>(xDst), static_cast<int64_t>(xDst) - sx,
                                 static_cast<int64_t>(vis.left)});
    const int64_t x1 = std::min({static_cast<int64_t>(xDst) + w, static_cast<int64_t>(xDst) - sx + src.width,
                                 static_cast<int64_t>(vis.right)});
    const int64_t y0 = std::max({static_cast<int64_t>(yDst), static_cast<int64_t>(yDst) - sy,
                                 static_cast<int64_t>(vis.top)});
    const int64_t y1 = std::min({static_cast<int64_t>(yDst) + h, static_cast<int64_t>(yDst) - sy + src.height,
                                 static_cast<int64_t>(vis.bottom)});
    if (x0 >= x1 || y0 >= y1) return;
    const int64_t shiftX = sx - xDst;
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t fromTop = sy + (y - yDst);
        const int64_t stored = src.topDown ? fromTop : src.height - 1 - fromTop;
        const uint8_t* from = src.bits + static_cast<size_t>(stored) * src.rowBytes;
        uint8_t* row = RowAddress(t.surface, static_cast<int>(y));
        ForEachVisible(t, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), [&](int a, int b) {
            std::memcpy(row + static_cast<size_t>(a) * 3, from + static_cast<size_t>(a + shiftX) * 3,
                        static_cast<size_t>(b - a) * 3);
        });
    }
}

}  // namespace gdi::raster
