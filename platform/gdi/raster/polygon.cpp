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

namespace gdi::raster {
namespace {

constexpr size_t kMaxSpans = size_t{1} << 24;
constexpr size_t kMaxEdges = size_t{1} << 22;

struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1, fixed point
    int dir;                 // +1 downward in the input order, -1 upward
    int64_t rowTop, rowEnd;  // rows [rowTop, rowEnd) sampled
};

// ceil(a / b) for b > 0.
int64_t CeilDiv(__int128 a, __int128 b) noexcept {
    __int128 q = a / b;
    if (a % b != 0 && a > 0) ++q;
    return static_cast<int64_t>(q);
}

// First pixel column whose sample is at or right of the edge on row `row`.
int64_t CrossingColumn(const Edge& e, int64_t row) noexcept {
    int64_t ys = row * 16;
    __int128 dy = e.y1 - e.y0;
    __int128 num = static_cast<__int128>(e.x0) * dy + static_cast<__int128>(ys - e.y0) * (e.x1 - e.x0);
    return CeilDiv(num, dy * 16);
}

struct Crossing {
    int64_t x;
    int dir;
};

}  // namespace

bool ScanPolygons(const PointFx* pts, const int* counts, size_t polyCount, int fillMode,
                  const RECT& limit, BandSink sink, void* ctx) noexcept {
    if (pts == nullptr || counts == nullptr || limit.left >= limit.right || limit.top >= limit.bottom)
        return true;
    try {
        std::vector<Edge> edges;
        size_t base = 0;
        for (size_t p = 0; p < polyCount; ++p) {
            if (counts[p] < 0) return false;
            size_t n = static_cast<size_t>(counts[p]);
            if (edges.size() + n > kMaxEdges) return false;
            for (size_t i = 0; i < n && n >= 2; ++i) {
                const PointFx& a = pts[base + i];
                const PointFx& b = pts[base + (i + 1) % n];
                if (a.y == b.y) continue;
                Edge e;
                if (a.y < b.y) e = Edge{a.x, a.y, b.x, b.y, 1, 0, 0};
                else e = Edge{b.x, b.y, a.x, a.y, -1, 0, 0};
                e.rowTop = CeilDiv(e.y0, 16);
                e.rowEnd = CeilDiv(e.y1, 16);
                if (e.rowTop >= e.rowEnd) continue;
                edges.push_back(e);
            }
            base += n;
        }
        if (edges.empty()) return true;
        std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.rowTop < b.rowTop; });
        int64_t rowFirst = std::max<int64_t>(edges.front().rowTop, limit.top);
        int64_t rowLast = limit.bottom;  // exclusive
        std::vector<const Edge*> active;
        std::vector<Crossing> xs;
        std::vector<Span> rowSpans;
        size_t next = 0;
        for (int64_t y = rowFirst; y < rowLast;) {
            while (next < edges.size() && edges[next].rowTop <= y) {
                if (edges[next].rowEnd > y) active.push_back(&edges[next]);
                ++next;
            }
            active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->rowEnd <= y; }),
                         active.end());
            if (active.empty()) {
                if (next >= edges.size()) break;
                y = std::max<int64_t>(y + 1, edges[next].rowTop);
                continue;
            }
            xs.clear();
            bool allVertical = true;
            int64_t runEnd = rowLast;  // rows with the same spans when every edge is vertical
            for (const Edge* e : active) {
                xs.push_back(Crossing{CrossingColumn(*e, y), e->dir});
                if (e->x0 != e->x1) allVertical = false;
                runEnd = std::min(runEnd, e->rowEnd);
            }
            if (next < edges.size()) runEnd = std::min(runEnd, edges[next].rowTop);
            if (!allVertical || runEnd <= y) runEnd = y + 1;
            std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            rowSpans.clear();
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size() || (i < xs.size() && fillMode != ALTERNATE); ++i) {
                int64_t a, b;
                if (fillMode == ALTERNATE) {
                    if (i % 2) continue;
                    a = xs[i].x;
                    b = xs[i + 1].x;
                } else {
                    wind += xs[i].dir;
                    if (wind == 0 || i + 1 >= xs.size()) continue;
                    a = xs[i].x;
                    b = xs[i + 1].x;
                }
                a = std::max<int64_t>(a, limit.left);
                b = std::min<int64_t>(b, limit.right);
                if (a >= b) continue;
                if (!rowSpans.empty() && rowSpans.back().x1 >= a)
                    rowSpans.back().x1 = std::max<int>(rowSpans.back().x1, static_cast<int>(b));
                else
                    rowSpans.push_back(Span{0, static_cast<int>(a), static_cast<int>(b)});
            }
            if (!rowSpans.empty() && !sink(ctx, static_cast<int>(y), static_cast<int>(runEnd), rowSpans))
                return false;
            y = runEnd;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool PolygonSpans(const PointFx* pts, const int* counts, size_t polyCount, int fillMode,
                  const RECT& limit, std::vector<Span>* out) noexcept {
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

void FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts,
                    const int* counts, size_t polyCount, int fillMode) noexcept {
    if (brush.style == BS_NULL) return;
    std::vector<Span> spans;
    RECT vis = VisibleBounds(t);
    if (!PolygonSpans(pts, counts, polyCount, fillMode, vis, &spans)) return;
    FillSpans(t, st, brush, spans.data(), spans.size());
}

}  // namespace gdi::raster
