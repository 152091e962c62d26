// ExtFloodFill: 4-connected scanline fill from a seed pixel. FLOODFILLBORDER fills
// while the pixel differs from the colour, FLOODFILLSURFACE while it equals it. The
// area is found first on the untouched pixels (marks kept only for the rows the search
// reaches, an explicit stack of seeds), then painted, so a ROP2 never feeds back into the
// search; a small area costs its rows, not the canvas.
#include <algorithm>
#include <vector>

#include "playback_budget.h"
#include "raster/raster_internal.h"

namespace gdi::raster {

bool FloodFill(const Target& t, const DrawState& st, int x, int y, uint32_t color, UINT type,
               const Brush& brush) noexcept {
    RECT vis = VisibleBounds(t);
    if (x < vis.left || x >= vis.right || y < vis.top || y >= vis.bottom || !IsVisible(t, x, y)) return false;
    color &= 0xFFFFFF;
    auto fillable = [&](int px, int py) {
        uint32_t c = LoadBgr(RowAddress(t.surface, py) + px * 3);
        return type == 1 ? c == color : c != color;
    };
    if (!fillable(x, y)) return false;
    try {
        const int w = vis.right - vis.left, h = vis.bottom - vis.top;
        // Per pixel: 1 inside the area, 2 not fillable or clipped (tested already), 4 done.
        std::vector<std::vector<uint8_t>> marks(static_cast<size_t>(h));
        bool refused = false;
        // What the search holds (marks, spans found, seeds waiting) must fit the budget.
        uint64_t markBytes = static_cast<uint64_t>(h) * sizeof(std::vector<uint8_t>);
        std::vector<Span> spans;
        std::vector<POINT> stack{POINT{x, y}};
        auto fits = [&](uint64_t growing) {
            const uint64_t held =
                markBytes + spans.capacity() * sizeof(Span) + stack.capacity() * sizeof(POINT) + growing;
            if (!FitsBytes(held)) refused = true;
        };
        fits(0);
        uint8_t none = 2;  // what a refused row reads as: tested and not fillable, so the search ends
        auto mark = [&](int px, int py) -> uint8_t& {
            std::vector<uint8_t>& row = marks[static_cast<size_t>(py - vis.top)];
            if (row.empty()) {
                markBytes += static_cast<uint64_t>(w);
                if (!ChargeWork(static_cast<uint64_t>(w))) refused = true;
                fits(0);
                if (refused) {
                    none = 2;
                    return none;
                }
                row.assign(static_cast<size_t>(w), 0);
            }
            return row[static_cast<size_t>(px - vis.left)];
        };
        // A list about to grow doubles its room (element bytes given).
        auto grew = [&](size_t size, size_t capacity, size_t bytes) {
            if (size == capacity) fits(static_cast<uint64_t>(std::max<size_t>(capacity, 1)) * bytes);
        };
        auto test = [&](int px, int py) {
            uint8_t& m = mark(px, py);
            if ((m & 3) == 0) m |= (IsVisible(t, px, py) && fillable(px, py)) ? 1 : 2;
            return m & 3;
        };
        auto done = [&](int px, int py) { return (mark(px, py) & 4) != 0; };
        while (!stack.empty() && !refused) {
            POINT s = stack.back();
            stack.pop_back();
            int sx = s.x, sy = s.y;
            if (done(sx, sy) || test(sx, sy) != 1) continue;
            int l = sx, r = sx;
            while (l > vis.left && test(l - 1, sy) == 1) --l;
            while (r + 1 < vis.right && test(r + 1, sy) == 1) ++r;
            for (int i = l; i <= r; ++i) mark(i, sy) |= 4;
            if (!ChargeWork(static_cast<uint64_t>(r - l + 1) * 3)) break;
            grew(spans.size(), spans.capacity(), sizeof(Span));
            spans.push_back(Span{sy, l, r + 1});
            for (int ny : {sy - 1, sy + 1}) {
                if (ny < vis.top || ny >= vis.bottom) continue;
                bool inRun = false;
                for (int i = l; i <= r; ++i) {
                    bool in = !done(i, ny) && test(i, ny) == 1;
                    if (in && !inRun) {
                        grew(stack.size(), stack.capacity(), sizeof(POINT));
                        stack.push_back(POINT{i, ny});
                    }
                    inRun = in;
                }
            }
        }
        if (refused || BudgetSpent()) return false;
        FillSpans(t, st, brush, spans.data(), spans.size());
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi::raster
