// Wide (geometric) pens as polygons.
//
// A stroke of width w along a polyline is the union of: one parallelogram per segment,
// its long sides moved off the segment by whole pixels (SideOffsets; a horizontal
// stroke of width 3 on row 5 covers rows 4..6 and one of width 4 rows 3..6); a join
// at every interior vertex (round: a disc, the filled ellipse of a w x w box centred
// on the vertex, as real GDI draws it; bevel: the triangle between the
// two outer corners; miter: the quadrilateral up to the meeting point of the outer
// edges, or a bevel when the miter is longer than miterLimit half-widths); and at the
// two ends of an open figure a cap (round: the same disc; square: the rectangle extended by
// w/2; flat: nothing). Every piece is oriented the same way, so filling them together
// with WINDING paints the union once. A stroke whose disc holds the whole visible box
// paints that box, and its pieces are never made.
#include <cmath>
#include <vector>

#include <algorithm>

#include "playback_budget.h"
#include "raster/ellipse_rows.h"
#include "raster/stroke.h"
#include "raster/wide_pen_pieces.h"
#include "raster/wide_pen_union.h"
#include "input_limits.h"

namespace gdi::raster {
namespace {

// Work units of one span put into the stroke's union (found, merged with its row's
// spans): measured at several times a painted pixel.
constexpr uint64_t kUnitsPerUnionSpan = 4;


struct Vec {
    double x, y;
};

constexpr size_t kMaxStrokePoints = mf_limits::kMaxStrokePoints;
// As many spans as one polygon fill may make.
constexpr size_t kMaxPieceSpans = mf_limits::kMaxPolygonSpans;

class Builder {
public:
    Builder(std::vector<PointFx>* pts, std::vector<int>* counts) : pts_(pts), counts_(counts) {}

    void Add(const Vec* v, size_t n) {
        if (n < 3) return;
        if (pts_->size() + n > kMaxStrokePoints) throw std::bad_alloc();
        double area = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vec& a = v[i];
            const Vec& b = v[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        if (area == 0) return;
        for (size_t i = 0; i < n; ++i) {
            const Vec& p = area > 0 ? v[i] : v[n - 1 - i];
            pts_->push_back(PointFx{ToFx(p.x), ToFx(p.y)});
        }
        counts_->push_back(static_cast<int>(n));
    }

private:
    static int32_t ToFx(double v) {
        double f = std::floor(v * 16.0 + 0.5);
        if (f > 2147483000.0) f = 2147483000.0;
        if (f < -2147483000.0) f = -2147483000.0;
        return static_cast<int32_t>(f);
    }
    std::vector<PointFx>* pts_;
    std::vector<int>* counts_;
};

// Round half away from zero.
double RoundAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
// The next whole number beyond |v|, with v's sign (0 stays 0).
double BeyondAway(double v) { return v == 0 ? 0 : (v < 0 ? -(std::floor(-v) + 1) : std::floor(v) + 1); }

// Whole-pixel offsets of the two long sides of a w-wide segment along direction (dx, dy),
// as real GDI places them (measured on every direction and width 2..10): a horizontal
// or vertical segment spans w/2 pixels before the line and w - w/2 after it; otherwise
// the side whose perpendicular points to negative x is the half-width perpendicular
// rounded half away from zero, and the other side lies the full-width perpendicular
// beyond it, each component taken to the next whole number away from zero.
void SideOffsets(double dx, double dy, int w, Vec* plus, Vec* minus) {
    double before = -static_cast<double>(w / 2), after = static_cast<double>(w - w / 2);
    if (dy == 0) {
        *plus = Vec{0, dx > 0 ? after : before};
        *minus = Vec{0, dx > 0 ? before : after};
        return;
    }
    if (dx == 0) {
        *plus = Vec{dy > 0 ? before : after, 0};
        *minus = Vec{dy > 0 ? after : before, 0};
        return;
    }
    double len = std::hypot(dx, dy);
    double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    Vec full{BeyondAway(2 * nx), BeyondAway(2 * ny)};
    if (nx < 0) {
        *plus = Vec{RoundAway(nx), RoundAway(ny)};
        *minus = Vec{plus->x - full.x, plus->y - full.y};
    } else {
        *minus = Vec{RoundAway(-nx), RoundAway(-ny)};
        *plus = Vec{minus->x + full.x, minus->y + full.y};
    }
}

void AddDisc(std::vector<POINT>* discs, Vec c) {
    if (discs->size() >= kMaxStrokePoints) throw std::bad_alloc();
    discs->push_back(POINT{static_cast<LONG>(std::floor(c.x + 0.5)), static_cast<LONG>(std::floor(c.y + 0.5))});
}

// True when every pixel of `box` lies inside the w x w disc centred at c, with two pixels
// to spare for the disc table's rounding. The disc is convex: its four corner pixels do.
bool DiscHoldsBox(const POINT& c, int width, const RECT& box) noexcept {
    const double r = width / 2.0 - 2.0;
    if (r <= 0) return false;
    const double cx = c.x, cy = c.y;
    for (int x : {box.left, box.right - 1})
        for (int y : {box.top, box.bottom - 1}) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy > r * r) return false;
        }
    return true;
}

// The rows of the w x w disc centred at c: its top row, and the rows [y0, y1) of it
// inside `vis`. False when none of it is visible.
bool DiscRows(const RECT& vis, int width, const POINT& c, int64_t* top, int64_t* y0, int64_t* y1) noexcept {
    int64_t left = int64_t{c.x} - width / 2;
    *top = int64_t{c.y} - width / 2;
    *y0 = std::max<int64_t>(*top, vis.top);
    *y1 = std::min<int64_t>(*top + width, vis.bottom);
    return left < vis.right && left + width > vis.left && *y0 < *y1;
}

}  // namespace

bool WidenPolyline(const Pen& pen, float miterLimit, const PointFx* in, size_t count, bool closed,
                   std::vector<PointFx>* outPts, std::vector<int>* outCounts, std::vector<POINT>* discs) noexcept {
    if (outPts == nullptr || outCounts == nullptr || discs == nullptr) return false;
    outPts->clear();
    outCounts->clear();
    discs->clear();
    if (in == nullptr || count < 2) return true;
    try {
        // Drop repeated points: they have no direction.
        std::vector<Vec> p;
        p.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            Vec v{in[i].x / 16.0, in[i].y / 16.0};
            if (p.empty() || v.x != p.back().x || v.y != p.back().y) p.push_back(v);
        }
        if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
        DWORD cap = pen.style & PS_ENDCAP_MASK, join = pen.style & PS_JOIN_MASK;
        Builder b(outPts, outCounts);
        if (p.size() == 1) {
            if (cap == PS_ENDCAP_ROUND) AddDisc(discs, p[0]);
            return true;
        }
        size_t segs = closed ? p.size() : p.size() - 1;
        auto dir = [&](size_t i) {
            const Vec& a = p[i];
            const Vec& c = p[(i + 1) % p.size()];
            double dx = c.x - a.x, dy = c.y - a.y, len = std::hypot(dx, dy);
            return Vec{dx / len, dy / len};
        };
        for (size_t i = 0; i < segs; ++i) {
            Vec a = p[i], c = p[(i + 1) % p.size()];
            if (!closed && cap == PS_ENDCAP_SQUARE) {
                // The ends move out by the whole-pixel offsets of the crossing direction;
                // along an axis both move w/2 (measured).
                Vec ahead, behind;
                double dx = c.x - a.x, dy = c.y - a.y;
                if (dx == 0 || dy == 0) {
                    double len = std::hypot(dx, dy), e = static_cast<double>(pen.width / 2);
                    ahead = Vec{dx / len * e, dy / len * e};
                    behind = Vec{-ahead.x, -ahead.y};
                } else {
                    // The half-width step along the segment rounded half away from zero at
                    // one end (the start when the segment runs down, the end when it runs
                    // up), the rest of the full width at the other.
                    double len = std::hypot(dx, dy), ux = dx / len * pen.width / 2, uy = dy / len * pen.width / 2;
                    Vec half{RoundAway(ux), RoundAway(uy)}, full{BeyondAway(2 * ux), BeyondAway(2 * uy)};
                    Vec rest{full.x - half.x, full.y - half.y};
                    ahead = dy > 0 ? rest : half;
                    Vec back = dy > 0 ? half : rest;
                    behind = Vec{-back.x, -back.y};
                }
                if (i == 0) a = Vec{a.x + behind.x, a.y + behind.y};
                if (i + 1 == segs) c = Vec{c.x + ahead.x, c.y + ahead.y};
            }
            Vec op, om;
            SideOffsets(p[(i + 1) % p.size()].x - p[i].x, p[(i + 1) % p.size()].y - p[i].y, pen.width, &op, &om);
            Vec q[4] = {
                {a.x + op.x, a.y + op.y}, {c.x + op.x, c.y + op.y}, {c.x + om.x, c.y + om.y}, {a.x + om.x, a.y + om.y}};
            b.Add(q, 4);
        }
        if (!closed && cap == PS_ENDCAP_ROUND) {
            AddDisc(discs, p.front());
            AddDisc(discs, p.back());
        }
        size_t firstJoin = closed ? 0 : 1, lastJoin = closed ? p.size() : p.size() - 1;
        for (size_t j = firstJoin; j < lastJoin; ++j) {
            Vec v = p[j];
            if (join == PS_JOIN_ROUND) {
                AddDisc(discs, v);
                continue;
            }
            Vec u1 = dir((j + p.size() - 1) % p.size()), u2 = dir(j);
            double cross = u1.x * u2.y - u1.y * u2.x;
            if (cross == 0) continue;
            double s = cross > 0 ? -1 : 1;
            Vec n1{-u1.y * s, u1.x * s}, n2{-u2.y * s, u2.x * s};
            // The outer corners of the two segments, at their whole-pixel side offsets.
            size_t prev = (j + p.size() - 1) % p.size(), next = (j + 1) % p.size();
            Vec p1, m1, p2, m2;
            SideOffsets(v.x - p[prev].x, v.y - p[prev].y, pen.width, &p1, &m1);
            SideOffsets(p[next].x - v.x, p[next].y - v.y, pen.width, &p2, &m2);
            Vec o1 = s > 0 ? p1 : m1, o2 = s > 0 ? p2 : m2;
            Vec c1{v.x + o1.x, v.y + o1.y}, c2{v.x + o2.x, v.y + o2.y};
            double dot = u1.x * u2.x + u1.y * u2.y;
            Vec sum{n1.x + n2.x, n1.y + n2.y};
            double ratio = dot > -1 ? std::hypot(sum.x, sum.y) / (1 + dot) : 1e30;
            if (join == PS_JOIN_MITER && ratio <= miterLimit) {
                // Where the two outer edges (through the whole-pixel corners) meet, to
                // the nearest pixel.
                double den = u1.x * u2.y - u1.y * u2.x;
                double tt = ((c2.x - c1.x) * u2.y - (c2.y - c1.y) * u2.x) / den;
                Vec m{RoundAway(c1.x + u1.x * tt), RoundAway(c1.y + u1.y * tt)};
                Vec q[4] = {v, c1, m, c2};
                b.Add(q, 4);
            } else {
                Vec q[3] = {v, c1, c2};
                b.Add(q, 3);
            }
        }
        return true;
    } catch (...) {
        outPts->clear();
        outCounts->clear();
        discs->clear();
        return false;
    }
}

namespace {

// Calls add(y, x0, x1) for every visible span of the stroke's pieces, then of its discs
// (spans may overlap). False when out of budget or the input is malformed.
template <typename Add>
bool CollectStroke(const RECT& vis, int width, const std::vector<PointFx>& pts, const std::vector<int>& counts,
                   const std::vector<POINT>& discs, Add&& add) {
    // Each piece is scan-converted on its own and the pieces are united, as GDI
    // combines the regions of the pieces: a sample on an edge two pieces share is
    // decided by each piece, not by the winding of both.
    size_t base = 0, total = 0;
    for (int n : counts) {
        if (n < 0 || static_cast<size_t>(n) > pts.size() - base) return false;
        size_t made = 0;
        if (n <= PieceScan::kMaxPoints) {
            PieceScan scan(pts.data() + base, n, vis);
            made = scan.Scan(add);
            if (made > kMaxPieceSpans) return false;
        } else {
            std::vector<Span> piece;
            if (!PolygonSpans(pts.data() + base, &n, 1, WINDING, vis, &piece)) return false;
            for (const Span& sp : piece) add(sp.y, sp.x0, sp.x1);
            made = piece.size();
        }
        if (!ChargeWork(kUnitsPerUnionSpan * (made + 1))) return false;
        total += made;
        base += static_cast<size_t>(n);
    }
    // Every disc is the same w x w ellipse: one table, moved to each centre, over only
    // the disc rows that some visible disc needs, so a vast pen costs its visible rows.
    const EllipseGeom discGeom{0, 0, width, width};
    EllipseTable disc;
    int64_t needLo = INT64_MAX, needHi = INT64_MIN;
    for (const POINT& c : discs) {
        int64_t top, y0, y1;
        if (!DiscRows(vis, width, c, &top, &y0, &y1)) continue;
        needLo = std::min(needLo, y0 - top);
        needHi = std::max(needHi, y1 - top);
    }
    // Discs far apart on a huge pen would need most of its rows: then each disc gets a
    // table of its own visible rows instead.
    bool shared = needLo < needHi && needHi - needLo <= (int64_t{1} << 23);
    if (shared && !BuildEllipseTable(discGeom, needLo, needHi, &disc)) return false;
    for (const POINT& c : discs) {
        int64_t top, y0, y1;
        if (!DiscRows(vis, width, c, &top, &y0, &y1)) continue;
        int64_t left = int64_t{c.x} - width / 2;
        if (!shared && !BuildEllipseTable(discGeom, y0 - top, y1 - top, &disc)) return false;
        if (!ChargeWork(kUnitsPerUnionSpan * static_cast<uint64_t>(y1 - y0))) return false;
        // The table's insets read in place (TableInset's rule, without a call per row).
        const int64_t* insets = disc.insets.data();
        const int64_t tableFirst = disc.firstRow, tableEnd = disc.firstRow + static_cast<int64_t>(disc.insets.size());
        for (int64_t y = y0; y < y1; ++y) {
            const int64_t row = y - top;
            const int64_t in = row >= tableFirst && row < tableEnd ? insets[row - tableFirst] : -1;
            if (in < 0) continue;
            int64_t a = std::max<int64_t>(left + in, vis.left), e = std::min<int64_t>(left + width - in, vis.right);
            if (total >= kMaxStrokePoints * 4) return false;
            if (a < e) {
                add(static_cast<int>(y), static_cast<int>(a), static_cast<int>(e));
                ++total;
            }
        }
    }
    return true;
}

// The box every span of the stroke lies in, and about how many spans it makes (one per
// row of each piece and disc).
uint64_t StrokeBox(const RECT& vis, int width, const std::vector<PointFx>& pts, const std::vector<int>& counts,
                   const std::vector<POINT>& discs, RECT* box) noexcept {
    int64_t top = vis.bottom, bottom = vis.top, left = vis.right, right = vis.left;
    uint64_t rows = 0;
    auto take = [&](int64_t y0, int64_t y1, int64_t x0, int64_t x1) {
        y0 = std::max<int64_t>(y0, vis.top), y1 = std::min<int64_t>(y1, vis.bottom);
        x0 = std::max<int64_t>(x0, vis.left), x1 = std::min<int64_t>(x1, vis.right);
        if (y0 >= y1 || x0 >= x1) return;
        rows += static_cast<uint64_t>(y1 - y0);
        top = std::min(top, y0), bottom = std::max(bottom, y1), left = std::min(left, x0), right = std::max(right, x1);
    };
    // A piece's crossings lie between its extreme points, rounded up as the scan rounds.
    auto up = [](int64_t v) { return (v + 15) >> 4; };
    size_t base = 0;
    for (int n : counts) {
        if (n < 0 || static_cast<size_t>(n) > pts.size() - base) break;  // refused when collected
        if (n == 0) continue;
        int64_t x0 = INT64_MAX, x1 = INT64_MIN, y0 = INT64_MAX, y1 = INT64_MIN;
        for (int i = 0; i < n; ++i) {
            const PointFx& p = pts[base + static_cast<size_t>(i)];
            x0 = std::min<int64_t>(x0, p.x), x1 = std::max<int64_t>(x1, p.x);
            y0 = std::min<int64_t>(y0, p.y), y1 = std::max<int64_t>(y1, p.y);
        }
        take(up(y0), up(y1), up(x0), up(x1));
        base += static_cast<size_t>(n);
    }
    for (const POINT& c : discs) {
        const int64_t l = int64_t{c.x} - width / 2, t = int64_t{c.y} - width / 2;
        take(t, t + width, l, l + width);
    }
    *box = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
    return rows;
}

}  // namespace

bool WideStrokeSpans(const Target& t, int width, const std::vector<PointFx>& pts, const std::vector<int>& counts,
                     const std::vector<POINT>& discs, std::vector<Span>* out) noexcept {
    out->clear();
    RECT vis = VisibleBounds(t);
    if (vis.left >= vis.right) return true;
    try {
        // A disc that holds the whole visible box paints all of it: nothing else of the
        // stroke can add a pixel, so neither its pieces nor its other discs are made.
        for (const POINT& c : discs) {
            if (!DiscHoldsBox(c, width, vis)) continue;
            if (!ChargeWork(static_cast<uint64_t>(vis.bottom - vis.top))) return false;
            for (int y = vis.top; y < vis.bottom; ++y) out->push_back(Span{y, vis.left, vis.right});
            return true;
        }
        // Union per row, so that no pixel is painted twice under a ROP2. A stroke whose
        // spans crowd its box (a long polyline folded on itself) is united on a bit per
        // pixel of the box, marked as the spans come; any other keeps its spans and
        // unites them row by row.
        RECT box;
        const uint64_t estimate = StrokeBox(vis, width, pts, counts, discs, &box);
        if (box.left >= box.right || box.top >= box.bottom) return true;
        const uint64_t words = static_cast<uint64_t>(box.bottom - box.top) * ((box.right - box.left + 63) / 64);
        if (estimate >= 256 && words <= 2 * estimate) {
            SpanBits bits;
            bits.Reset(box.top, box.bottom - box.top, box.left, static_cast<size_t>((box.right - box.left + 63) / 64));
            bool inside = true;
            auto mark = [&](int y, int x0, int x1) {
                if (y < box.top || y >= box.bottom || x0 < box.left || x1 > box.right) inside = false;
                else bits.Mark(y, x0, x1);
            };
            if (!CollectStroke(vis, width, pts, counts, discs, mark) || !inside) {
                out->clear();
                return false;
            }
            bits.Runs(out);
            return true;
        }
        std::vector<Span> spans;
        if (!CollectStroke(vis, width, pts, counts, discs, [&](int y, int x0, int x1) {
                spans.push_back(Span{y, x0, x1});
            }))
            return false;
        if (!spans.empty()) UniteByRow(spans, out);
        return true;
    } catch (...) {
        out->clear();
        return false;
    }
}

bool WideStrokeHoldsBox(const Target& t, const Pen& pen, const PointFx* pts, size_t count, bool closed,
                        std::vector<Span>* out) noexcept {
    if (pts == nullptr || count < 2) return false;
    const DWORD cap = pen.style & PS_ENDCAP_MASK, join = pen.style & PS_JOIN_MASK;
    auto same = [&](size_t a, size_t b) { return pts[a].x == pts[b].x && pts[a].y == pts[b].y; };
    // The first point other than the first, and whether another point follows it: as
    // WidenPolyline drops repeated points, only those have discs.
    size_t second = 1;
    while (second < count && same(second, 0)) ++second;
    if (second == count) return false;  // one point: no direction, no joins
    size_t after = second + 1;
    while (after < count && same(after, second)) ++after;
    size_t at;
    if ((closed && join == PS_JOIN_ROUND) || (!closed && cap == PS_ENDCAP_ROUND)) at = 0;
    else if (!closed && join == PS_JOIN_ROUND && after < count) at = second;
    else return false;
    const RECT vis = VisibleBounds(t);
    if (vis.left >= vis.right || vis.top >= vis.bottom) return false;
    const POINT c{static_cast<LONG>(std::floor(pts[at].x / 16.0 + 0.5)),
                  static_cast<LONG>(std::floor(pts[at].y / 16.0 + 0.5))};
    if (!DiscHoldsBox(c, pen.width, vis) || !ChargeWork(static_cast<uint64_t>(vis.bottom - vis.top))) return false;
    try {
        out->clear();
        for (int y = vis.top; y < vis.bottom; ++y) out->push_back(Span{y, vis.left, vis.right});
    } catch (...) {
        out->clear();
        return false;
    }
    return true;
}

void PaintWideStroke(const Target& t, const DrawState& st, const Brush& ink, int width, const std::vector<PointFx>& pts,
                     const std::vector<int>& counts, const std::vector<POINT>& discs) noexcept {
    std::vector<Span> merged;
    if (WideStrokeSpans(t, width, pts, counts, discs, &merged)) FillSpans(t, st, ink, merged.data(), merged.size());
}

}  // namespace gdi::raster
