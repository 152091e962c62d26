// Polygon scan conversion with ALTERNATE (even-odd) and WINDING (non-zero) rules.
//
// Points are in 1/16 pixel. Pixel (x, y) is the sample point (16x, 16y). An edge covers
// the rows whose sample lies in [top, bottom) of the edge (top in, bottom out;
// horizontal edges cover none). On a row, the span between two crossings X0 <= X1 holds
// the pixels with X0 <= 16x < X1 (left edge in, right edge out). Crossings are computed
// exactly in integers (128-bit products), so results do not depend on the order of
// evaluation and huge coordinates cost only the rows inside the limit box.
#include <algorithm>
#include <vector>

#include "raster/raster_internal.h"
#include "input_limits.h"

namespace gdi::raster {
namespace {

constexpr size_t kMaxSpans = mf_limits::kMaxPolygonSpans;
constexpr size_t kMaxEdges = mf_limits::kMaxPolygonEdges;

struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1, fixed point
    int dir;                 // +1 downward in the input order, -1 upward
    int64_t rowTop, rowEnd;  // rows [rowTop, rowEnd) sampled
    // The crossing column on the current row and how to step it to the next row, in
    // whole numbers: the exact crossing is (x - rest / den), 0 <= rest < den.
    int64_t x, rest, den, stepWhole, stepRest;
};

// ceil(a / b) for b > 0.
int64_t CeilDiv(__int128 a, __int128 b) noexcept {
    __int128 q = a / b;
    if (a % b != 0 && a > 0) ++q;
    return static_cast<int64_t>(q);
}

// ceil(y / 16): the first row whose sample is at or below y.
inline int64_t CeilRow(int64_t y) noexcept { return (y + 15) >> 4; }

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) noexcept {
    int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

// Puts the edge on row `row`: the first pixel column whose sample is at or right of the
// edge, x = ceil(num / den) with num = x0 dy + (16 row - y0) dx and den = 16 dy. Computed
// once in 128 bits; the rows after it are stepped in 64 bits (Step), which stays exact.
void StartEdge(Edge& e, int64_t row) noexcept {
    const int64_t dy = e.y1 - e.y0, dx = e.x1 - e.x0;
    e.den = dy * 16;
    constexpr int64_t kSmall = int64_t{1} << 29;  // products of these fit in 64 bits
    if (e.x0 > -kSmall && e.x0 < kSmall && dx > -kSmall && dx < kSmall && dy < kSmall && row > -kSmall / 16 &&
        row < kSmall / 16 && e.y0 > -kSmall && e.y0 < kSmall) {
        const int64_t num = e.x0 * dy + (row * 16 - e.y0) * dx;
        int64_t q = num / e.den;
        if (num % e.den != 0 && num > 0) ++q;
        e.x = q;
        e.rest = q * e.den - num;
    } else {
        const __int128 num = static_cast<__int128>(e.x0) * dy + static_cast<__int128>(row * 16 - e.y0) * dx;
        e.x = CeilDiv(num, e.den);
        e.rest = static_cast<int64_t>(static_cast<__int128>(e.x) * e.den - num);
    }
    // One row adds 16 dx to num: stepWhole whole columns and stepRest / den.
    e.stepWhole = FloorDiv(dx * 16, e.den);
    e.stepRest = dx * 16 - e.stepWhole * e.den;
}

// Moves the edge's crossing down one row: num grows by stepWhole den + stepRest.
// Without branches: whether the remainder borrows is as good as random from row to row.
inline void Step(Edge& e) noexcept {
    const int64_t r = e.rest - e.stepRest;
    const int64_t borrow = r >> 63;  // -1 when r < 0, else 0
    e.x += e.stepWhole - borrow;
    e.rest = r + (e.den & borrow);
}

}  // namespace

bool ScanPolygons(const PointFx* pts, const int* counts, size_t polyCount, int fillMode, const RECT& limit,
                  BandSink sink, void* ctx) noexcept {
    if (pts == nullptr || counts == nullptr || limit.left >= limit.right || limit.top >= limit.bottom) return true;
    try {
        // Edges that sample no row of the limit box are dropped here.
        std::vector<Edge> edges;
        size_t total = 0;
        for (size_t p = 0; p < polyCount; ++p) {
            if (counts[p] < 0) return false;
            total += static_cast<size_t>(counts[p]);
            if (total > kMaxEdges) return false;
        }
        edges.reserve(total);
        size_t base = 0;
        int64_t rowFirst = limit.bottom, rowLast = limit.top;
        for (size_t p = 0; p < polyCount; ++p) {
            size_t n = static_cast<size_t>(counts[p]);
            for (size_t i = 0; i < n && n >= 2; ++i) {
                const PointFx& a = pts[base + i];
                const PointFx& b = pts[base + (i + 1) % n];
                if (a.y == b.y) continue;
                Edge e{};
                if (a.y < b.y) e = Edge{a.x, a.y, b.x, b.y, 1, 0, 0, 0, 0, 0, 0, 0};
                else e = Edge{b.x, b.y, a.x, a.y, -1, 0, 0, 0, 0, 0, 0, 0};
                e.rowTop = std::max<int64_t>(CeilRow(e.y0), limit.top);
                e.rowEnd = std::min<int64_t>(CeilRow(e.y1), limit.bottom);
                if (e.rowTop >= e.rowEnd) continue;
                rowFirst = std::min(rowFirst, e.rowTop);
                rowLast = std::max(rowLast, e.rowEnd);
                edges.push_back(e);
            }
            base += n;
        }
        if (edges.empty()) return true;
        // Edges bucketed by their first row (a counting sort over the rows they touch).
        const size_t rows = static_cast<size_t>(rowLast - rowFirst);
        std::vector<uint32_t> firstOfRow(rows + 1, 0);
        for (const Edge& e : edges) ++firstOfRow[static_cast<size_t>(e.rowTop - rowFirst)];
        uint32_t sum = 0;
        for (uint32_t& c : firstOfRow) {
            const uint32_t here = c;
            c = sum;
            sum += here;
        }
        std::vector<Edge*> byRow(edges.size());
        {
            std::vector<uint32_t> fill(firstOfRow.begin(), firstOfRow.end() - 1);
            for (Edge& e : edges) byRow[fill[static_cast<size_t>(e.rowTop - rowFirst)]++] = &e;
        }
        // Active edges stay ordered by crossing; from row to row the order barely changes,
        // so an insertion sort usually keeps it in about one pass.
        std::vector<Edge*> active;
        std::vector<Span> rowSpans;
        size_t next = 0;
        for (int64_t y = rowFirst; y < rowLast;) {
            const size_t bucketEnd = firstOfRow[static_cast<size_t>(y - rowFirst) + 1];
            for (; next < bucketEnd; ++next) {
                StartEdge(*byRow[next], y);
                active.push_back(byRow[next]);
            }
            if (active.empty()) {
                if (next >= edges.size()) break;
                y = byRow[next]->rowTop;
                continue;
            }
            // Crossing edges reorder the list; past a few moves per edge a full sort is
            // cheaper than insertion.
            size_t moves = 0;
            const size_t moveBudget = 4 * active.size() + 16;
            for (size_t i = 1; i < active.size() && moves <= moveBudget; ++i) {
                Edge* e = active[i];
                size_t j = i;
                for (; j > 0 && active[j - 1]->x > e->x; --j) active[j] = active[j - 1];
                active[j] = e;
                moves += i - j;
            }
            if (moves > moveBudget)
                std::sort(active.begin(), active.end(), [](const Edge* a, const Edge* b) { return a->x < b->x; });
            bool allVertical = true;
            int64_t runEnd = rowLast;  // rows with the same spans when every edge is vertical
            for (const Edge* e : active) {
                if (e->x0 != e->x1) allVertical = false;
                runEnd = std::min(runEnd, e->rowEnd);
            }
            if (next < edges.size()) runEnd = std::min(runEnd, byRow[next]->rowTop);
            if (!allVertical || runEnd <= y) runEnd = y + 1;
            rowSpans.clear();
            int wind = 0;
            const size_t count = active.size();
            for (size_t i = 0; i + 1 < count || (i < count && fillMode != ALTERNATE); ++i) {
                int64_t a, b;
                if (fillMode == ALTERNATE) {
                    if (i % 2) continue;
                    a = active[i]->x;
                    b = active[i + 1]->x;
                } else {
                    wind += active[i]->dir;
                    if (wind == 0 || i + 1 >= count) continue;
                    a = active[i]->x;
                    b = active[i + 1]->x;
                }
                a = std::max<int64_t>(a, limit.left);
                b = std::min<int64_t>(b, limit.right);
                if (a >= b) continue;
                if (!rowSpans.empty() && rowSpans.back().x1 >= a)
                    rowSpans.back().x1 = std::max<int>(rowSpans.back().x1, static_cast<int>(b));
                else rowSpans.push_back(Span{0, static_cast<int>(a), static_cast<int>(b)});
            }
            if (!rowSpans.empty() && !sink(ctx, static_cast<int>(y), static_cast<int>(runEnd), rowSpans)) return false;
            y = runEnd;
            // Edges that end here leave; the others step to the new row (vertical edges
            // of a run of rows keep their column).
            size_t kept = 0;
            for (Edge* e : active) {
                if (e->rowEnd <= y) continue;
                if (!allVertical) Step(*e);
                active[kept++] = e;
            }
            active.resize(kept);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool PolygonSpans(const PointFx* pts, const int* counts, size_t polyCount, int fillMode, const RECT& limit,
                  std::vector<Span>* out) noexcept {
    if (out == nullptr) return false;
    out->clear();
    auto sink = [](void* ctx, int y0, int y1, const std::vector<Span>& row) noexcept {
        auto* spans = static_cast<std::vector<Span>*>(ctx);
        try {
            for (int y = y0; y < y1; ++y) {
                if (spans->size() + row.size() > kMaxSpans) return false;
                for (Span s : row) {
                    s.y = y;
                    spans->push_back(s);
                }
            }
            return true;
        } catch (...) {
            return false;
        }
    };
    if (!ScanPolygons(pts, counts, polyCount, fillMode, limit, sink, out)) {
        out->clear();
        return false;
    }
    return true;
}

void FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts, const int* counts,
                    size_t polyCount, int fillMode) noexcept {
    if (brush.style == BS_NULL) return;
    // Bands are painted as they come, so no list of spans is built.
    const Painter painter = MakePainter(t, st, brush);
    auto paint = [](void* ctx, int y0, int y1, const std::vector<Span>& row) noexcept {
        const Painter& p = *static_cast<const Painter*>(ctx);
        for (int y = y0; y < y1; ++y)
            for (const Span& s : row) PaintRun(p, y, s.x0, s.x1);
        return true;
    };
    ScanPolygons(pts, counts, polyCount, fillMode, VisibleBounds(t), paint, const_cast<Painter*>(&painter));
}

}  // namespace gdi::raster
