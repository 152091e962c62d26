// Direct scan conversion of one stroke piece (see wide_pen_pieces.h).
#include "raster/wide_pen_pieces.h"

#include <algorithm>

namespace gdi::raster {
namespace {

// The first row whose sample is at or below y (1/16 pixel).
inline int64_t FirstRowAtOrBelow(int64_t y) noexcept { return (y + 15) >> 4; }

}  // namespace

PieceScan::PieceScan(const PointFx* pts, int n, const RECT& limit) noexcept : left_(limit.left), right_(limit.right) {
    if (pts == nullptr || n < 2 || n > kMaxPoints || limit.left >= limit.right || limit.top >= limit.bottom) return;
    rowFirst_ = limit.bottom;
    rowEnd_ = limit.top;
    for (int i = 0; i < n; ++i) {
        const PointFx& a = pts[i];
        const PointFx& b = pts[i + 1 < n ? i + 1 : 0];
        if (a.y == b.y) continue;
        const bool down = a.y < b.y;
        const int64_t x0 = down ? a.x : b.x, y0 = down ? a.y : b.y;
        const int64_t x1 = down ? b.x : a.x, y1 = down ? b.y : a.y;
        Edge e{};
        e.rowTop = std::max<int64_t>(FirstRowAtOrBelow(y0), limit.top);
        e.rowEnd = std::min<int64_t>(FirstRowAtOrBelow(y1), limit.bottom);
        if (e.rowTop >= e.rowEnd) continue;
        e.dir = down ? 1 : -1;
        // On row r the edge is at x0 + (16r - y0) dx / dy in 1/16 pixel, so its column is
        // ceil(num / den) with num = x0 dy + (16r - y0) dx and den = 16 dy. Coordinates
        // are 32-bit, so the products need 128 bits in general; small ones do in 64.
        const int64_t dx = x1 - x0, dy = y1 - y0, from = e.rowTop * 16 - y0;
        e.den = dy * 16;
        constexpr int64_t kSmall = int64_t{1} << 30;
        if (x0 > -kSmall && x0 < kSmall && dx > -kSmall && dx < kSmall && dy < kSmall && from < kSmall) {
            const int64_t num = x0 * dy + from * dx;
            int64_t q = num / e.den;  // rounds toward zero
            if (q * e.den < num) ++q;
            e.x = q;
            e.rest = q * e.den - num;
        } else {
            const __int128 num = static_cast<__int128>(x0) * dy + static_cast<__int128>(from) * dx;
            __int128 q = num / e.den;
            if (q * e.den < num) ++q;
            e.x = static_cast<int64_t>(q);
            e.rest = static_cast<int64_t>(q * e.den - num);
        }
        // 16 dx per row, split into whole columns (rounded down) and a remainder.
        e.stepWhole = (dx * 16) / e.den;
        if (e.stepWhole * e.den > dx * 16) --e.stepWhole;
        e.stepRest = dx * 16 - e.stepWhole * e.den;
        rowFirst_ = std::min(rowFirst_, e.rowTop);
        rowEnd_ = std::max(rowEnd_, e.rowEnd);
        edges_[count_++] = e;
    }
    if (count_ == 0) rowFirst_ = rowEnd_ = 0;
}

}  // namespace gdi::raster
