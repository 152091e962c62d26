// Polygon scan conversion with ALTERNATE (even-odd) and WINDING (non-zero) rules.
//
// Points are in 1/16 pixel. Pixel (x, y) is the sample point (16x, 16y). An edge covers
// the rows whose sample lies in [top, bottom) of the edge (top in, bottom out;
// horizontal edges cover none). On a row, the span between two crossings X0 <= X1 holds
// the pixels with X0 <= 16x < X1 (left edge in, right edge out). Crossings are computed
// exactly in integers (128-bit products), so results do not depend on the order of
// evaluation and huge coordinates cost only the rows inside the limit box.
//
// The outline is walked as chains: runs of edges that all go down (or all up), kept in
// order of growing y. A chain enters the active list once, however many edges it has,
// and moves from edge to edge as the rows pass; flattened curves give thousands of short
// edges but only a few chains.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "input_limits.h"
#include "playback_budget.h"
#include "raster/raster_internal.h"

namespace gdi::raster {
namespace {

constexpr size_t kMaxSpans = mf_limits::kMaxPolygonSpans;
constexpr size_t kMaxEdges = mf_limits::kMaxPolygonEdges;

struct Chain {
    // The current edge runs from point a to point a + step, the next point of growing y
    // (step is -1 for an upward run read where it is).
    const PointFx* a;
    ptrdiff_t step;
    size_t copiedAt;         // where the points start in the chain buffer, for a copied run
    int dir;                 // +1 downward in the input order, -1 upward
    int64_t rowTop, rowEnd;  // rows [rowTop, rowEnd) sampled
    // The current edge covers rows up to segEnd (excluded; never past rowEnd). Rows
    // before fastEnd are reached by the row step alone: it is worked out when the edge
    // reaches its second row, as most edges of a flattened curve cover only one.
    // sameEnd is segEnd for a vertical edge (its crossing stays) and INT64_MIN otherwise.
    int64_t segEnd, fastEnd, sameEnd;
    // The crossing column on the current row, in whole numbers: the exact crossing is
    // (x - rest / den), 0 <= rest < den, and its step from row to row.
    int64_t x, rest, den, dx, stepWhole, stepRest;
    bool copied;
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
inline int64_t FloorDiv(int64_t a, int64_t b) noexcept {
    const int64_t q = a / b;
    return q - (q * b > a);  // truncation rounds a negative quotient up
}

// Puts the chain's current edge on row `row`: the first pixel column whose sample is at
// or right of the edge, x = ceil(num / den) with num = x0 dy + (16 row - y0) dx and
// den = 16 dy. In 64 bits when every coordinate of the scan is small enough, else in 128.
inline void StartEdge(Chain& c, int64_t row, bool small) noexcept {
    const PointFx a = c.a[0], b = c.a[c.step];
    const int64_t x0 = a.x, y0 = a.y, dy = int64_t{b.y} - a.y, dx = int64_t{b.x} - a.x;
    c.den = dy * 16;
    c.dx = dx;
    c.segEnd = std::min(CeilRow(b.y), c.rowEnd);
    if (dx == 0) {
        // ceil(x0 dy / 16 dy), and no step.
        c.x = (x0 + 15) >> 4;
        c.rest = 0;
        c.stepWhole = c.stepRest = 0;
        c.fastEnd = c.sameEnd = c.segEnd;
        return;
    }
    c.fastEnd = row + 1;
    c.sameEnd = INT64_MIN;
    if (small) {
        const int64_t num = x0 * dy + (row * 16 - y0) * dx;
        int64_t q = num / c.den;
        q += (num - q * c.den > 0);  // truncation rounds a positive quotient down
        c.x = q;
        c.rest = q * c.den - num;
    } else {
        const __int128 num = static_cast<__int128>(x0) * dy + static_cast<__int128>(row * 16 - y0) * dx;
        c.x = CeilDiv(num, c.den);
        c.rest = static_cast<int64_t>(static_cast<__int128>(c.x) * c.den - num);
    }
}

// Puts the chain on the edge that covers row `row` (its first point is at or above it).
inline void Seek(Chain& c, int64_t row, bool small) noexcept {
    const int64_t sample = row * 16;
    while (c.a[c.step].y <= sample) c.a += c.step;
    StartEdge(c, row, small);
}

// Moves the chain to row `row`: onto the edge that covers it, or one row down its edge
// (a vertical edge steps by nothing); false when the chain has no more rows. Without
// branches: whether the remainder borrows is as good as random from row to row.
inline bool MoveTo(Chain& c, int64_t row, bool small) noexcept {
    if (row >= c.fastEnd) {
        if (row >= c.segEnd) {
            if (row >= c.rowEnd) return false;
            Seek(c, row, small);
            return true;
        }
        // The edge's second row. One row adds 16 dx to num: stepWhole whole columns and
        // stepRest / den.
        c.stepWhole = FloorDiv(c.dx * 16, c.den);
        c.stepRest = c.dx * 16 - c.stepWhole * c.den;
        c.fastEnd = c.segEnd;
    }
    const int64_t r = c.rest - c.stepRest;
    const int64_t borrow = r >> 63;  // -1 when r < 0, else 0
    c.x += c.stepWhole - borrow;
    c.rest = r + (c.den & borrow);
    return true;
}

// Splits each polygon's outline into chains and drops those that sample no row of the
// limit box. A chain is read where it is (forwards when it runs down, backwards when it
// runs up); one that wraps round the end of its polygon is copied in order of growing y.
void BuildChains(const PointFx* pts, const int* counts, size_t polyCount, const RECT& limit, std::vector<Chain>* chains,
                 std::vector<PointFx>* copied) {
    size_t base = 0;
    for (size_t poly = 0; poly < polyCount; ++poly) {
        const size_t n = static_cast<size_t>(counts[poly]);
        const PointFx* ring = pts + base;
        base += n;
        if (n < 2) continue;
        // A chain is `edges` edges from ring point `start`; it ends where the direction
        // turns (horizontal edges go with the chain they sit in).
        auto finish = [&](size_t start, size_t edges, int dir) {
            const size_t endIndex = start + edges;  // may pass n: the chain wraps
            const bool wraps = endIndex >= n;
            const PointFx& from = ring[start];
            const PointFx& to = ring[wraps ? endIndex - n : endIndex];
            const int32_t yTop = dir > 0 ? from.y : to.y, yBottom = dir > 0 ? to.y : from.y;
            const int64_t rowTop = std::max<int64_t>(CeilRow(yTop), limit.top);
            const int64_t rowEnd = std::min<int64_t>(CeilRow(yBottom), limit.bottom);
            if (rowTop >= rowEnd) return;
            Chain c{};
            c.dir = dir;
            c.rowTop = rowTop;
            c.rowEnd = rowEnd;
            if (!wraps) {
                c.a = dir > 0 ? ring + start : ring + endIndex;
                c.step = dir;
            } else {
                c.copied = true;
                c.copiedAt = copied->size();
                c.step = 1;
                // Points start .. n - 1 and 0 .. endIndex - n, or the same backwards.
                const size_t tail = endIndex - n + 1;
                if (dir > 0) {
                    copied->insert(copied->end(), ring + start, ring + n);
                    copied->insert(copied->end(), ring, ring + tail);
                } else {
                    using Back = std::reverse_iterator<const PointFx*>;
                    copied->insert(copied->end(), Back(ring + tail), Back(ring));
                    copied->insert(copied->end(), Back(ring + n), Back(ring + start));
                }
            }
            chains->push_back(c);
        };
        // Edge i runs from ring point i to point i + 1 (the last one back to point 0).
        size_t i = 0;
        while (i + 1 < n && ring[i + 1].y == ring[i].y) ++i;
        if (i + 1 == n && ring[0].y == ring[i].y) continue;  // flat: no row is crossed
        int dir = (i + 1 < n ? ring[i + 1].y : ring[0].y) > ring[i].y ? 1 : -1;
        size_t start = 0;
        // Along a run, to the point where the outline turns (flat edges do not turn it).
        for (++i; i + 1 < n; ++i) {
            if (dir > 0) {
                while (i + 1 < n && ring[i + 1].y >= ring[i].y) ++i;
            } else {
                while (i + 1 < n && ring[i + 1].y <= ring[i].y) ++i;
            }
            if (i + 1 == n) break;
            finish(start, i - start, dir);
            start = i;
            dir = -dir;
        }
        if (i < n && (int64_t{ring[0].y} - ring[i].y) * dir < 0) {
            finish(start, i - start, dir);
            start = i;
            dir = -dir;
        }
        finish(start, n - start, dir);
    }
    for (Chain& c : *chains)
        if (c.copied) c.a = copied->data() + c.copiedAt;
}

// Appends [a, b) cut to the limit box to the row's spans, merged with the last one when
// they touch.
inline void AddSpan(std::vector<Span>& spans, int64_t a, int64_t b, const RECT& limit) {
    a = std::max<int64_t>(a, limit.left);
    b = std::min<int64_t>(b, limit.right);
    if (a >= b) return;
    if (!spans.empty() && spans.back().x1 >= a) spans.back().x1 = std::max<int>(spans.back().x1, static_cast<int>(b));
    else spans.push_back(Span{0, static_cast<int>(a), static_cast<int>(b)});
}

// Orders the active chains by crossing. From row to row the order barely changes, so an
// insertion sort usually keeps it in about one pass; past a few moves per chain (crossing
// chains reorder the list) a full sort is cheaper.
void OrderByCrossing(std::vector<Chain*>& active) {
    size_t moves = 0;
    const size_t moveBudget = 4 * active.size() + 16;
    for (size_t i = 1; i < active.size() && moves <= moveBudget; ++i) {
        Chain* c = active[i];
        size_t j = i;
        for (; j > 0 && active[j - 1]->x > c->x; --j) active[j] = active[j - 1];
        active[j] = c;
        moves += i - j;
    }
    if (moves > moveBudget)
        std::sort(active.begin(), active.end(), [](const Chain* a, const Chain* b) { return a->x < b->x; });
}

// The scan, with the sink known where it is called (the polygon fill's painter is then
// worked into the loop rather than called through a pointer for every row).
template <typename Sink>
bool Scan(const PointFx* pts, const int* counts, size_t polyCount, int fillMode, const RECT& limit,
          Sink&& sink) noexcept {
    if (pts == nullptr || counts == nullptr || limit.left >= limit.right || limit.top >= limit.bottom) return true;
    try {
        size_t total = 0;
        for (size_t p = 0; p < polyCount; ++p) {
            if (counts[p] < 0) return false;
            total += static_cast<size_t>(counts[p]);
            if (total > kMaxEdges) return false;
        }
        // Products of coordinates in [-2^28, 2^28) (and rows within 2^24) fit in 64 bits.
        uint32_t spread = 0;
        for (size_t i = 0; i < total; ++i)
            spread |= (static_cast<uint32_t>(pts[i].x) + (1u << 28)) | (static_cast<uint32_t>(pts[i].y) + (1u << 28));
        const bool small = spread < (1u << 29) && limit.top > -(1 << 24) && limit.bottom < (1 << 24);
        if (!ChargeWork(total)) return false;
        std::vector<Chain> chains;
        std::vector<PointFx> copied;
        BuildChains(pts, counts, polyCount, limit, &chains, &copied);
        if (chains.empty()) return true;
        // Chains in order of their first row.
        std::vector<Chain*> byRow(chains.size());
        for (size_t i = 0; i < chains.size(); ++i) byRow[i] = &chains[i];
        std::sort(byRow.begin(), byRow.end(), [](const Chain* a, const Chain* b) { return a->rowTop < b->rowTop; });
        int64_t rowLast = limit.top;
        for (const Chain& c : chains) rowLast = std::max(rowLast, c.rowEnd);
        std::vector<Chain*> active;
        std::vector<Span> rowSpans;
        size_t next = 0;
        // Over the chains already on the list: while all their edges are vertical, rows up
        // to the first edge's end have the same spans (sameUntil is INT64_MIN when one is
        // not).
        int64_t sameUntil = rowLast;
        for (int64_t y = byRow[0]->rowTop; y < rowLast;) {
            if (next < byRow.size() && byRow[next]->rowTop == y) {
                for (; next < byRow.size() && byRow[next]->rowTop == y; ++next) {
                    Chain& c = *byRow[next];
                    Seek(c, y, small);
                    sameUntil = std::min(sameUntil, c.sameEnd);
                    active.push_back(&c);
                }
                OrderByCrossing(active);
            }
            int64_t runEnd = sameUntil;
            if (next < byRow.size()) runEnd = std::min(runEnd, byRow[next]->rowTop);
            if (runEnd <= y) runEnd = y + 1;
            rowSpans.clear();
            const size_t count = active.size();
            // A row's work is in proportion to its chains (a run of equal rows costs one).
            if (!ChargeWork(count + 1)) return false;
            if (fillMode == ALTERNATE) {
                for (size_t i = 0; i + 1 < count; i += 2) AddSpan(rowSpans, active[i]->x, active[i + 1]->x, limit);
            } else {
                int wind = 0;
                for (size_t i = 0; i + 1 < count; ++i) {
                    wind += active[i]->dir;
                    if (wind != 0) AddSpan(rowSpans, active[i]->x, active[i + 1]->x, limit);
                }
            }
            if (!rowSpans.empty() && !sink(static_cast<int>(y), static_cast<int>(runEnd), rowSpans)) return false;
            y = runEnd;
            // Chains that end here leave; the others move to the new row and are put back
            // in order as they go.
            sameUntil = rowLast;
            size_t kept = 0, moves = 0;
            const size_t moveBudget = 4 * active.size() + 16;
            int64_t lastX = INT64_MIN;  // the largest crossing kept so far
            for (size_t i = 0; i < count; ++i) {
                Chain* c = active[i];
                if (!MoveTo(*c, y, small)) continue;
                sameUntil = std::min(sameUntil, c->sameEnd);
                size_t j = kept++;
                if (c->x >= lastX) {
                    lastX = c->x;
                } else if (moves <= moveBudget) {
                    const size_t from = j;
                    for (; j > 0 && active[j - 1]->x > c->x; --j) active[j] = active[j - 1];
                    moves += from - j;
                }
                active[j] = c;
            }
            active.resize(kept);
            if (moves > moveBudget)
                std::sort(active.begin(), active.end(), [](const Chain* a, const Chain* b) { return a->x < b->x; });
            if (active.empty()) {
                if (next >= byRow.size()) break;
                y = byRow[next]->rowTop;
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool ScanPolygons(const PointFx* pts, const int* counts, size_t polyCount, int fillMode, const RECT& limit,
                  BandSink sink, void* ctx) noexcept {
    return Scan(pts, counts, polyCount, fillMode, limit,
                [&](int y0, int y1, const std::vector<Span>& row) noexcept { return sink(ctx, y0, y1, row); });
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

namespace {

// Paints the bands of a polygon fill. They come top to bottom, so the clip region's rows
// are followed with a cursor instead of searched for each span. Solid copies, the usual
// fill, are written here; other brushes and ROP2s go to a painter without the clip.
struct BandPainter {
    Target open;  // the surface without the clip
    Painter painter;
    const std::vector<RECT>* clip;  // null: nothing to cut
    size_t firstBand = 0;           // the first rectangle whose bottom is below the row
    bool solidCopy = false;
    uint8_t pattern[48] = {};  // sixteen pixels of the solid colour
};

// n >= 1 pixels of the solid pattern at q. Every size is a few stores: two that may
// overlap in the middle, or blocks of sixteen pixels and a last block ending at the end.
// A store starting k bytes before the end takes the pattern from (-k mod 3), the phase
// of that byte.
inline void FillSolid(uint8_t* q, int n, const uint8_t* pattern) noexcept {
    uint8_t* const end = q + static_cast<ptrdiff_t>(n) * 3;
    if (n >= 16) {
        for (; n >= 16; n -= 16, q += 48) std::memcpy(q, pattern, 48);
        if (n > 0) std::memcpy(end - 48, pattern, 48);
    } else if (n >= 11) {  // 33 .. 45 bytes
        std::memcpy(q, pattern, 32);
        std::memcpy(end - 32, pattern + 1, 32);
    } else if (n >= 6) {  // 18 .. 30 bytes
        std::memcpy(q, pattern, 16);
        std::memcpy(end - 16, pattern + 2, 16);
    } else if (n >= 3) {  // 9 .. 15 bytes
        std::memcpy(q, pattern, 8);
        std::memcpy(end - 8, pattern + 1, 8);
    } else if (n == 2) {
        std::memcpy(q, pattern, 4);
        std::memcpy(end - 4, pattern + 2, 4);
    } else {
        std::memcpy(q, pattern, 2);
        q[2] = pattern[2];
    }
}

// [a, b) of row y, already inside the clip; line is the row's first byte (solid copies
// only, null when the row is off the surface).
inline void PaintPiece(const BandPainter& bp, uint8_t* line, int y, int a, int b) noexcept {
    if (!bp.solidCopy) {
        PaintRun(bp.painter, y, a, b);
        return;
    }
    if (line == nullptr) return;
    a = std::max(a, 0);
    b = std::min(b, bp.open.surface.width);
    if (a < b) FillSolid(line + static_cast<ptrdiff_t>(a) * 3, b - a, bp.pattern);
}

inline bool PaintBand(BandPainter& bp, int y0, int y1, const std::vector<Span>& row) noexcept {
    const Surface& surface = bp.open.surface;
    if (bp.solidCopy) {
        // Solid copies are painted here, not by PaintRun: charged by the band's pixels.
        uint64_t width = 0;
        for (const Span& s : row) width += static_cast<uint64_t>(std::max(0, std::min(s.x1, surface.width) - std::max(s.x0, 0)));
        const int rows = std::min(y1, surface.height) - std::max(y0, 0);
        if (rows > 0 && !ChargeWork(SolidCopyUnits(width * static_cast<uint64_t>(rows)))) return false;
    }
    for (int y = y0; y < y1; ++y) {
        uint8_t* line = nullptr;
        if (bp.solidCopy && y >= 0 && y < surface.height) line = RowAddress(surface, y);
        if (bp.clip == nullptr) {
            for (const Span& s : row) PaintPiece(bp, line, y, s.x0, s.x1);
            continue;
        }
        // Bottoms never decrease along a banded list, and rows only grow.
        const std::vector<RECT>& rects = *bp.clip;
        while (bp.firstBand < rects.size() && rects[bp.firstBand].bottom <= y) ++bp.firstBand;
        size_t bandEnd = bp.firstBand;
        while (bandEnd < rects.size() && rects[bandEnd].top <= y) ++bandEnd;
        // A row's spans come left to right and apart, as the band's rectangles do, so a
        // rectangle left of one span is left of all that follow.
        size_t cursor = bp.firstBand;
        for (const Span& s : row) {
            while (cursor < bandEnd && rects[cursor].right <= s.x0) ++cursor;
            for (size_t i = cursor; i < bandEnd; ++i) {
                const RECT& r = rects[i];
                if (r.left >= s.x1) break;
                const int a = s.x0 > r.left ? s.x0 : r.left;
                const int b = s.x1 < r.right ? s.x1 : r.right;
                if (a < b) PaintPiece(bp, line, y, a, b);
            }
        }
    }
    return true;
}

}  // namespace

void FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts, const int* counts,
                    size_t polyCount, int fillMode) noexcept {
    if (brush.style == BS_NULL) return;
    // Bands are painted as they come, so no list of spans is built.
    BandPainter bp{Target{t.surface, nullptr}, Painter{}, t.clip ? &t.clip->rects : nullptr};
    bp.painter = MakePainter(bp.open, st, brush);
    if (bp.painter.kind == Painter::Kind::Solid && bp.painter.ink.copies) {
        bp.solidCopy = true;
        for (int i = 0; i < 48; i += 3) std::memcpy(bp.pattern + i, bp.painter.ink.xorBytes, 3);
    }
    Scan(pts, counts, polyCount, fillMode, VisibleBounds(t),
         [&bp](int y0, int y1, const std::vector<Span>& row) noexcept { return PaintBand(bp, y0, y1, row); });
}

}  // namespace gdi::raster
