// ExtFloodFill: 4-connected scanline fill from a seed pixel. FLOODFILLBORDER fills
// while the pixel differs from the colour, FLOODFILLSURFACE while it equals it. The
// area is found first on the untouched pixels (one mark per visible pixel, an explicit
// stack of seeds), then painted, so a ROP2 never feeds back into the search.
#include <algorithm>
#include <vector>

#include "raster/raster_internal.h"

namespace gdi::raster {

bool FloodFill(const Target& t, const DrawState& st, int x, int y, uint32_t color, UINT type,
               const Brush& brush) noexcept {
    RECT vis = VisibleBounds(t);
    if (x < vis.left || x >= vis.right || y < vis.top || y >= vis.bottom || !IsVisible(t, x, y))
        return false;
    color &= 0xFFFFFF;
    auto fillable = [&](int px, int py) {
        uint32_t c = LoadBgr(RowAddress(t.surface, py) + px * 3);
        return type == 1 ? c == color : c != color;
    };
    if (!fillable(x, y)) return false;
    try {
        int w = vis.right - vis.left, h = vis.bottom - vis.top;
        std::vector<uint8_t> mark(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        // 1 = inside the area, 2 = not fillable or clipped (tested already).
        auto state = [&](int px, int py) -> uint8_t& {
            return mark[static_cast<size_t>(py - vis.top) * w + (px - vis.left)];
        };
        auto test = [&](int px, int py) {
            uint8_t& m = state(px, py);
            if (m == 0) m = (IsVisible(t, px, py) && fillable(px, py)) ? 1 : 2;
            return m;
        };
        std::vector<Span> spans;
        std::vector<POINT> stack{POINT{x, y}};
        std::vector<uint8_t> done(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        while (!stack.empty()) {
            POINT s = stack.back();
            stack.pop_back();
            int sx = s.x, sy = s.y;
            if (done[static_cast<size_t>(sy - vis.top) * w + (sx - vis.left)] || test(sx, sy) != 1) continue;
            int l = sx, r = sx;
            while (l > vis.left && test(l - 1, sy) == 1) --l;
            while (r + 1 < vis.right && test(r + 1, sy) == 1) ++r;
            for (int i = l; i <= r; ++i) done[static_cast<size_t>(sy - vis.top) * w + (i - vis.left)] = 1;
            spans.push_back(Span{sy, l, r + 1});
            for (int ny : {sy - 1, sy + 1}) {
                if (ny < vis.top || ny >= vis.bottom) continue;
                bool inRun = false;
                for (int i = l; i <= r; ++i) {
                    bool in = !done[static_cast<size_t>(ny - vis.top) * w + (i - vis.left)] && test(i, ny) == 1;
                    if (in && !inRun) stack.push_back(POINT{i, ny});
                    inRun = in;
                }
            }
        }
        FillSpans(t, st, brush, spans.data(), spans.size());
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi::raster
