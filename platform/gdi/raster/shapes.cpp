// Bounding-box figures: Rectangle, Ellipse, RoundRect, Arc, Chord, Pie.
//
// Rules (measured against real GDI): the box is normalised and its right and bottom
// edges are excluded. Rectangle with a one-pixel pen fills the inside only (columns
// l+1..r-2, rows t+1..b-2) and outlines l..r-1 x t..b-1, so no pixel is painted twice;
// with PS_NULL it fills l..r-2 x t..b-2; a 1 x 1 box draws nothing. Ellipse takes its
// rows from ellipse_rows.cpp, fills them all (outline pixels included, with a pen or
// without), then draws the outline over them: the fill pixels with a neighbour left,
// right, above or below outside the fill. Boxes one or two pixels thin are rectangles.
// Wide pens are centred on the one-pixel outline; PS_INSIDEFRAME first shrinks the box by w/2 on the left and top and
// by (w-1)/2 on the right and bottom so the stroke stays inside; a wide pen strokes
// the ellipse walk's points as a closed figure. Arcs with a one-pixel pen take the walk's
// points between the rays from the centre through the two points (ArcOutline), counter-
// clockwise on screen unless the state says AD_CLOCKWISE; chords and pies are polygons
// of those points, the arc's end point and (pies) the box centre ((l + r) / 2,
// (t + b) / 2). Wide-pen arcs, chords and pies still cut the ring between two ellipses.
// Styled one-pixel pens run their pattern along the outline points of ellipses and
// round rectangles (StyledRing).
#include <algorithm>
#include <cmath>
#include <vector>

#include "playback_budget.h"
#include "raster/ellipse_rows.h"
#include "raster/raster_internal.h"
#include "raster/stroke.h"
#include "input_limits.h"

namespace gdi::raster {
namespace {

// Bound on the work of stroking an ellipse's walk with a wide pen (points x rows); beyond
// it the ring between two ellipses stands in.
constexpr uint64_t kMaxRingWork = mf_limits::kMaxRingWork;
// Boxes whose width plus height exceed this take the ring between two ellipses for arcs
// and styled outlines instead of walking every outline point.
constexpr int64_t kMaxOutlineWalk = mf_limits::kMaxOutlineWalk;

Brush PenInk(const Pen& pen) noexcept { return pen.brushSet ? pen.brush : SolidBrush(pen.color); }

bool PenIsNull(const Pen& pen) noexcept { return (pen.style & PS_STYLE_MASK) == PS_NULL; }

RECT ClampBox(RECT r) noexcept {
    r = NormalizeRect(r);
    return RECT{ClampCoord(r.left), ClampCoord(r.top), ClampCoord(r.right), ClampCoord(r.bottom)};
}

RECT InsideFrame(const Pen& pen, RECT box) noexcept {
    if ((pen.style & PS_STYLE_MASK) != PS_INSIDEFRAME || pen.width <= 1) return box;
    int w = pen.width;
    RECT r{box.left + w / 2, box.top + w / 2, box.right - (w - 1) / 2, box.bottom - (w - 1) / 2};
    if (r.left >= r.right || r.top >= r.bottom) return box;
    return r;
}

void FillBox(const Target& t, const DrawState& st, const Brush& b, int64_t l, int64_t tp, int64_t r,
             int64_t bt) noexcept {
    RECT vis = VisibleBounds(t);
    Painter p = MakePainter(t, st, b);
    int64_t y0 = std::max<int64_t>(tp, vis.top), y1 = std::min<int64_t>(bt, vis.bottom);
    int64_t x0 = std::max<int64_t>(l, vis.left - 1), x1 = std::min<int64_t>(r, vis.right + 1);
    if (x0 >= x1) return;
    for (int64_t y = y0; y < y1; ++y) PaintRun(p, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
}

EllipseGeom Geom(int64_t l, int64_t t, int64_t r, int64_t b) noexcept { return EllipseGeom{l, t, r - l, b - t}; }

int ClampInt(int64_t v) noexcept { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }

// Angles in radians, counter-clockwise on screen (y up), from the box centre.
double AngleOf(double cx, double cy, double x, double y) noexcept { return std::atan2(-(y - cy), x - cx); }

double Sweep(double from, double to) noexcept {
    double d = std::fmod(to - from, 2 * M_PI);
    if (d < 0) d += 2 * M_PI;
    return d;
}

struct ArcRange {
    double cx, cy, start, sweep;  // sweep 2*pi: whole ellipse
    bool Contains(double x, double y) const noexcept {
        if (sweep >= 2 * M_PI) return true;
        return Sweep(start, AngleOf(cx, cy, x, y)) <= sweep + 1e-9;
    }
};

// The point where the ray from the centre at angle `ang` meets the ellipse.
POINT RayPoint(const EllipseGeom& g, double ang) noexcept {
    double a = (g.w - 1) / 2.0, b = (g.h - 1) / 2.0;
    double c = std::cos(ang), s = std::sin(ang);
    double k = (a > 0 && b > 0) ? 1.0 / std::sqrt((c / a) * (c / a) + (s / b) * (s / b)) : 0;
    double x = g.left + a + k * c, y = g.top + b - k * s;
    return POINT{ClampInt(static_cast<int64_t>(std::floor(x + 0.5))),
                 ClampInt(static_cast<int64_t>(std::floor(y + 0.5)))};
}

// A closed outline drawn with a styled one-pixel pen: the dash pattern runs along the
// outline points from the first one (the right-hand end of the middle row, counter-
// clockwise), starting afresh, as GDI draws dotted and dashed ellipses.
void StyledRing(const Target& t, const DrawState& st, const Pen& pen, const std::vector<POINT>& ring) noexcept {
    Brush ink = PenInk(pen), bk = SolidBrush(st.bkColor);
    Painter inkP = MakePainter(t, st, ink), bkP = MakePainter(t, st, bk);
    DashPattern dash = CosmeticPattern(pen);
    bool gaps = st.bkMode == OPAQUE && (pen.style & PS_STYLE_MASK) != PS_USERSTYLE &&
                (pen.style & PS_STYLE_MASK) != PS_ALTERNATE;
    LineStyleState style;
    const CosmeticPen cp = MakeCosmeticPen(t, inkP, gaps ? &bkP : nullptr, dash);
    for (size_t i = 0; i < ring.size(); ++i) CosmeticSegment(cp, style, ring[i], ring[(i + 1) % ring.size()]);
}

bool IsStyled(const Pen& pen) noexcept { return IsCosmetic(pen) && !PenIsNull(pen) && CosmeticPattern(pen).count > 0; }

// Widens the closed outline `ring`, or, when part of it lies farther from the visible box
// than the pen reaches, only the runs of it that come near, as open strokes: a point that
// far adds no visible pixel, and the caps of the cut ends lie that far too.
bool WidenVisibleRing(const Target& t, const Pen& pen, float miterLimit, const std::vector<PointFx>& ring,
                      std::vector<PointFx>* poly, std::vector<int>* counts, std::vector<POINT>* discs) noexcept {
    const RECT vis = VisibleBounds(t);
    const int64_t reach = (int64_t{pen.width} + 2) * 16;
    const int64_t l = int64_t{vis.left} * 16 - reach, r = int64_t{vis.right} * 16 + reach,
                  top = int64_t{vis.top} * 16 - reach, b = int64_t{vis.bottom} * 16 + reach;
    const size_t n = ring.size();
    auto nearBox = [&](size_t i) {
        const PointFx& p = ring[i % n];
        return p.x >= l && p.x <= r && p.y >= top && p.y <= b;
    };
    size_t firstFar = n;
    for (size_t i = 0; i < n && firstFar == n; ++i)
        if (!nearBox(i)) firstFar = i;
    if (firstFar == n) return WidenPolyline(pen, miterLimit, ring.data(), n, true, poly, counts, discs);
    try {
        poly->clear();
        counts->clear();
        discs->clear();
        std::vector<PointFx> piece, pp;
        std::vector<int> pc;
        std::vector<POINT> pd;
        // Round the ring from a far point: each run of near points, with the far point on
        // either side, is one open stroke.
        for (size_t k = 1; k <= n; ++k) {
            if (!nearBox(firstFar + k)) continue;
            piece.assign(1, ring[(firstFar + k - 1) % n]);
            while (k <= n && nearBox(firstFar + k)) piece.push_back(ring[(firstFar + k++) % n]);
            piece.push_back(ring[(firstFar + k) % n]);
            if (!WidenPolyline(pen, miterLimit, piece.data(), piece.size(), false, &pp, &pc, &pd)) return false;
            poly->insert(poly->end(), pp.begin(), pp.end());
            counts->insert(counts->end(), pc.begin(), pc.end());
            discs->insert(discs->end(), pd.begin(), pd.end());
        }
        return true;
    } catch (...) {
        return false;
    }
}

// A closed figure given by its outline points, stroked with a wide pen; the brush fills
// the figure's rows (rowAt(y) gives the fill extent of row y) where the stroke does not
// go, as GDI does (measured under XOR).
template <typename RowAt>
void StrokeRing(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                const std::vector<POINT>& ring, int64_t y0, int64_t y1, RowAt&& rowAt) noexcept {
    std::vector<PointFx> fx, poly;
    std::vector<int> counts;
    std::vector<POINT> discs;
    std::vector<Span> stroke;
    try {
        fx.reserve(ring.size());
        for (const POINT& p : ring) fx.push_back(PointFx{p.x * 16, p.y * 16});
    } catch (...) {
        return;
    }
    if (!ChargeWork(fx.size())) return;
    if (!WideStrokeHoldsBox(t, pen, fx.data(), fx.size(), true, &stroke) &&
        (!WidenVisibleRing(t, pen, st.miterLimit, fx, &poly, &counts, &discs) ||
         !WideStrokeSpans(t, pen.width, poly, counts, discs, &stroke)))
        return;
    if (brush.style != BS_NULL) {
        Painter fill = MakePainter(t, st, brush);
        size_t k = 0;
        for (int64_t y = y0; y < y1; ++y) {
            EllipseRow fr = rowAt(y);
            while (k < stroke.size() && stroke[k].y < y) ++k;
            if (!fr.any) continue;
            // The row's fill minus the stroke's spans on that row.
            int64_t x = fr.fillL;
            for (size_t j = k; j < stroke.size() && stroke[j].y == y && x <= fr.fillR; ++j) {
                if (stroke[j].x0 > x)
                    PaintRun(fill, static_cast<int>(y), ClampInt(x),
                             ClampInt(std::min<int64_t>(stroke[j].x0, fr.fillR + 1)));
                x = std::max<int64_t>(x, stroke[j].x1);
            }
            if (x <= fr.fillR) PaintRun(fill, static_cast<int>(y), ClampInt(x), ClampInt(fr.fillR + 1));
        }
    }
    FillSpans(t, st, PenInk(pen), stroke.data(), stroke.size());
}

// Fill and outline of an ellipse (or part of one) with a one-pixel or wide pen.
void DrawEllipseFigure(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box,
                       const ArcRange* range, ArcKind kind) noexcept {
    box = InsideFrame(pen, ClampBox(box));
    if (box.left >= box.right || box.top >= box.bottom) return;
    RECT vis = VisibleBounds(t);
    bool nullPen = PenIsNull(pen);
    int w = nullPen ? 1 : std::max(pen.width, 1);
    // Wide pens: the ring between an outer and an inner ellipse, w pixels apart.
    int64_t grow = w > 1 ? w / 2 : 0;
    EllipseGeom outer =
        Geom(int64_t{box.left} - grow, int64_t{box.top} - grow, int64_t{box.right} + grow, int64_t{box.bottom} + grow);
    EllipseGeom mid = Geom(box.left, box.top, box.right, box.bottom);
    EllipseGeom inner = Geom(outer.left + w, outer.top + w, outer.left + outer.w - w, outer.top + outer.h - w);
    int64_t y0 = std::max<int64_t>(outer.top, vis.top), y1 = std::min<int64_t>(outer.top + outer.h, vis.bottom);
    if (y0 >= y1) return;
    // A whole ellipse with a wide pen: the walk's points stroked as a closed figure.
    std::vector<POINT> ring;
    // Each quarter of the outline walk steps at most one column at a time across half the
    // box, so the walk has at least two points per column, less a few where its quarters
    // meet: when that many are already too many, it is not made.
    const int64_t fewestPoints = std::max<int64_t>(0, 2 * (mid.w - 1) - 8);
    const uint64_t ringRows = static_cast<uint64_t>(std::min<int64_t>(w, y1 - y0));
    if (w > 1 && !range && static_cast<uint64_t>(fewestPoints) * ringRows <= kMaxRingWork &&
        EllipseOutlinePoints(mid, 0, 0, &ring) && ring.size() >= 2 && ring.size() * ringRows <= kMaxRingWork) {
        EllipseTable rows;
        if (!BuildEllipseTable(mid, y0, y1, &rows)) return;
        StrokeRing(t, st, pen, brush, ring, y0, y1, [&](int64_t y) { return TableRow(rows, y); });
        return;
    }
    if (w <= 1 && !range && IsStyled(pen) && mid.w + mid.h <= kMaxOutlineWalk &&
        EllipseOutlinePoints(mid, 0, 0, &ring) && ring.size() >= 2) {
        if (brush.style != BS_NULL) {
            EllipseTable rows;
            if (!BuildEllipseTable(mid, y0, y1, &rows)) return;
            Painter fill = MakePainter(t, st, brush);
            for (int64_t y = y0; y < y1; ++y) {
                EllipseRow fr = TableRow(rows, y);
                if (fr.any) PaintRun(fill, static_cast<int>(y), ClampInt(fr.fillL), ClampInt(fr.fillR + 1));
            }
        }
        StyledRing(t, st, pen, ring);
        return;
    }
    EllipseTable midRows, outerRows, innerRows;
    if (!BuildEllipseTable(mid, y0, y1, &midRows)) return;
    if (w > 1 && (!BuildEllipseTable(outer, y0, y1, &outerRows) || !BuildEllipseTable(inner, y0, y1, &innerRows)))
        return;
    Painter fill = MakePainter(t, st, brush);
    Brush ink = PenInk(pen);
    Painter inkP = MakePainter(t, st, ink);
    bool doFill = kind != ArcKind::Arc && brush.style != BS_NULL;
    double cx = box.left + (box.right - box.left - 1) / 2.0, cy = box.top + (box.bottom - box.top - 1) / 2.0;
    POINT p0{}, p1{};
    if (range) {
        p0 = RayPoint(mid, range->start);
        p1 = RayPoint(mid, range->start + range->sweep);
    }
    // Chord: pixels on the arc's side of the line p1 -> p0.
    auto chordSide = [&](int64_t x, int64_t y) {
        double cross = double(p0.x - p1.x) * double(y - p1.y) - double(p0.y - p1.y) * double(x - p1.x);
        double mid = double(p0.x - p1.x) * (cy - p1.y) - double(p0.y - p1.y) * (cx - p1.x);
        // The centre is on the arc's side exactly when the sweep exceeds half a turn.
        bool centreOnArcSide = range->sweep > M_PI;
        if (mid == 0) return cross <= 0;
        return centreOnArcSide ? (cross * mid >= 0) : (cross * mid <= 0);
    };
    auto inPart = [&](int64_t x, int64_t y) {
        if (!range) return true;
        if (kind == ArcKind::Chord) return chordSide(x, y);
        return range->Contains(double(x), double(y));
    };
    for (int64_t y = y0; y < y1; ++y) {
        int yi = static_cast<int>(y);
        if (doFill) {
            EllipseRow fr = TableRow(w > 1 ? innerRows : midRows, y);
            if (fr.any) {
                int64_t a = std::max<int64_t>(fr.fillL, vis.left), b = std::min<int64_t>(fr.fillR, vis.right - 1);
                if (!range) {
                    if (a <= b) PaintRun(fill, yi, static_cast<int>(a), static_cast<int>(b + 1));
                } else if (a <= b && ChargePainting(fill, static_cast<uint64_t>(b - a + 1))) {
                    for (int64_t x = a; x <= b; ++x)
                        if (inPart(x, y)) PaintPixel(fill, static_cast<int>(x), yi);
                }
            }
        }
        if (nullPen) continue;
        if (w <= 1) {
            EllipseRow orow = TableRow(midRows, y);
            for (int i = 0; i < orow.runCount; ++i) {
                int64_t a = std::max<int64_t>(orow.runs[i].first, vis.left);
                int64_t b = std::min<int64_t>(orow.runs[i].last, vis.right - 1);
                if (a > b) continue;
                if (!range) {
                    PaintRun(inkP, yi, static_cast<int>(a), static_cast<int>(b + 1));
                    continue;
                }
                if (!ChargePainting(inkP, static_cast<uint64_t>(b - a + 1))) continue;
                for (int64_t x = a; x <= b; ++x)
                    if (range->Contains(double(x), double(y))) PaintPixel(inkP, static_cast<int>(x), yi);
            }
        } else {
            EllipseRow o = TableRow(outerRows, y), in = TableRow(innerRows, y);
            if (!o.any) continue;
            int64_t a = std::max<int64_t>(o.fillL, vis.left), b = std::min<int64_t>(o.fillR, vis.right - 1);
            if (!range) {
                // The outer row less the inner one: at most two runs.
                if (!in.any || in.fillL > in.fillR) {
                    if (a <= b) PaintRun(inkP, yi, static_cast<int>(a), static_cast<int>(b + 1));
                    continue;
                }
                const int64_t leftEnd = std::min<int64_t>(b, in.fillL - 1), rightStart = std::max<int64_t>(a, in.fillR + 1);
                if (a <= leftEnd) PaintRun(inkP, yi, static_cast<int>(a), static_cast<int>(leftEnd + 1));
                if (rightStart <= b) PaintRun(inkP, yi, static_cast<int>(rightStart), static_cast<int>(b + 1));
                continue;
            }
            if (a > b || !ChargePainting(inkP, static_cast<uint64_t>(b - a + 1))) continue;
            for (int64_t x = a; x <= b; ++x) {
                if (in.any && x >= in.fillL && x <= in.fillR) {
                    if (x < in.fillR) x = std::max(x, std::min(in.fillR, b));
                    continue;
                }
                if (!range || range->Contains(double(x), double(y))) PaintPixel(inkP, static_cast<int>(x), yi);
            }
        }
    }
    if (range && !nullPen && kind != ArcKind::Arc) {
        POINT c{ClampInt(static_cast<int64_t>(std::floor(cx + 0.5))),
                ClampInt(static_cast<int64_t>(std::floor(cy + 0.5)))};
        if (kind == ArcKind::Chord) {
            POINT seg[2] = {p1, p0};
            Polyline(t, st, pen, seg, 2, false, nullptr);
        } else {
            POINT seg[3] = {p1, c, p0};
            Polyline(t, st, pen, seg, 3, false, nullptr);
        }
    }
}

}  // namespace

void Rectangle(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box) noexcept {
    box = ClampBox(box);
    if (box.left == box.right || box.top == box.bottom) return;
    if (PenIsNull(pen)) {
        if (brush.style != BS_NULL) FillBox(t, st, brush, box.left, box.top, box.right - 1, box.bottom - 1);
        return;
    }
    box = InsideFrame(pen, box);
    if (brush.style != BS_NULL) FillBox(t, st, brush, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    POINT pts[4] = {
        {box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
    if (box.right - box.left == 1 || box.bottom - box.top == 1) {
        // A one-pixel-thin rectangle is a single line, drawn including its last pixel.
        POINT line[2] = {
            pts[0], {pts[2].x + (box.bottom - box.top == 1 ? 1 : 0), pts[2].y + (box.right - box.left == 1 ? 1 : 0)}};
        // A one-pixel box draws nothing with a one-pixel pen (measured).
        if (box.right - box.left == 1 && box.bottom - box.top == 1) {
            if (IsCosmetic(pen)) return;
            line[1] = POINT{box.left + 1, box.top};
        }
        Polyline(t, st, pen, line, 2, false, nullptr);
        return;
    }
    Polyline(t, st, pen, pts, 4, true, nullptr);
}

void Ellipse(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box) noexcept {
    RECT b = ClampBox(box);
    if (b.left == b.right || b.top == b.bottom) return;
    // GDI draws boxes one or two pixels thin as rectangles.
    if (int64_t{b.right} - b.left <= 2 || int64_t{b.bottom} - b.top <= 2) {
        Rectangle(t, st, pen, brush, b);
        return;
    }
    DrawEllipseFigure(t, st, pen, brush, b, nullptr, ArcKind::Chord);
}

// The outline points of an arc drawn with a one-pixel pen: the ellipse walk's points
// (counter-clockwise, or clockwise with AD_CLOCKWISE) from the first one at or past the
// start ray up to the last one at or before the end ray, that last one left out, as a
// line leaves out its last pixel. Directions are taken from the centre pixel of the box.
// A point exactly on a ray counts as lying a little further along the sweep when it is
// in the half the sweep leaves the right-hand end of the middle row into (the upper
// half counter-clockwise), and a little short of it in the other half. Measured on
// sweeps of both rays round a circle in one-degree steps and at every 45 degrees.
bool ArcOutline(const DrawState& st, RECT b, POINT start, POINT end, std::vector<POINT>* out,
                POINT* last = nullptr) noexcept {
    out->clear();
    std::vector<POINT> ring;
    EllipseGeom g = Geom(b.left, b.top, b.right, b.bottom);
    if (g.w + g.h > kMaxOutlineWalk || !EllipseOutlinePoints(g, 0, 0, &ring) || ring.empty()) return false;
    int64_t cx2 = int64_t{b.left} + b.right - 1, cy2 = int64_t{b.top} + b.bottom - 1;
    double ySign = st.arcDirection == AD_CLOCKWISE ? 1 : -1;
    constexpr double kTwoPi = 2 * M_PI, kTie = 1e-9;
    // Angle in [0, 2 pi) of a direction in doubled units, growing along the sweep.
    auto angle = [&](double dx, double dy) {
        double a = std::atan2(ySign * dy, dx);
        return a < 0 ? a + kTwoPi : a;
    };
    double a0 = angle(2.0 * start.x - cx2, 2.0 * start.y - cy2);
    double a1 = angle(2.0 * end.x - cx2, 2.0 * end.y - cy2);
    double span = std::fmod(a1 - a0 + kTwoPi, kTwoPi);
    if (span == 0) span = kTwoPi;
    try {
        std::vector<std::pair<double, POINT>> picked;
        for (const POINT& p : ring) {
            double dx = 2.0 * p.x - cx2, dy = ySign * (2.0 * p.y - cy2);
            double a = angle(dx, 2.0 * p.y - cy2);
            if (dy > 0 || (dy == 0 && dx < 0)) a += kTie;
            else if (dy < 0) a -= kTie;
            double d = std::fmod(a - a0 + 2 * kTwoPi, kTwoPi);
            if (d <= span) picked.push_back({d, p});
        }
        std::sort(picked.begin(), picked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        if (!picked.empty()) {
            if (last) *last = picked.back().second;
            picked.pop_back();
        } else if (last) {
            return false;
        }
        for (const auto& e : picked) out->push_back(e.second);
        return true;
    } catch (...) {
        out->clear();
        return false;
    }
}

void ArcShape(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, POINT start,
              POINT end, ArcKind kind) noexcept {
    RECT b = ClampBox(box);
    if (b.left == b.right || b.top == b.bottom) return;
    if (kind == ArcKind::Arc && IsCosmetic(pen) && !PenIsNull(pen)) {
        std::vector<POINT> pts;
        if (ArcOutline(st, b, start, end, &pts)) {
            Brush ink = PenInk(pen);
            Painter inkP = MakePainter(t, st, ink);
            if (ChargePainting(inkP, pts.size()))
                for (const POINT& p : pts) PaintPixel(inkP, p.x, p.y);
            return;
        }
    }
    if (kind != ArcKind::Arc && (IsCosmetic(pen) || PenIsNull(pen))) {
        // Chords and pies: the arc's points, its end point and (pies) the centre make a
        // polygon, filled as polygons are and outlined with the pen.
        std::vector<POINT> pts;
        POINT last{};
        if (ArcOutline(st, b, start, end, &pts, &last)) {
            try {
                pts.push_back(last);
                if (kind == ArcKind::Pie)
                    pts.push_back(POINT{static_cast<LONG>((int64_t{b.left} + b.right) / 2),
                                        static_cast<LONG>((int64_t{b.top} + b.bottom) / 2)});
            } catch (...) {
                return;
            }
            int n = static_cast<int>(pts.size());
            PolyPolygon(t, st, pen, brush, pts.data(), &n, 1);
            return;
        }
    }
    double cx = b.left + (b.right - b.left - 1) / 2.0, cy = b.top + (b.bottom - b.top - 1) / 2.0;
    double a0 = AngleOf(cx, cy, start.x, start.y), a1 = AngleOf(cx, cy, end.x, end.y);
    if (st.arcDirection == AD_CLOCKWISE) std::swap(a0, a1);
    ArcRange r{cx, cy, a0, Sweep(a0, a1)};
    if (r.sweep == 0) r.sweep = 2 * M_PI;
    DrawEllipseFigure(t, st, pen, brush, b, &r, kind);
}

void RoundRect(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, int ew,
               int eh) noexcept {
    box = InsideFrame(pen, ClampBox(box));
    if (box.left == box.right || box.top == box.bottom) return;
    int bw = box.right - box.left, bh = box.bottom - box.top;
    ew = static_cast<int>(std::min<int64_t>(std::abs(int64_t{ew}), bw));
    eh = static_cast<int>(std::min<int64_t>(std::abs(int64_t{eh}), bh));
    // Corners of one or two pixels make a plain rectangle (measured).
    if (ew <= 2 || eh <= 2) {
        Rectangle(t, st, pen, brush, box);
        return;
    }
    if (ew >= bw && eh >= bh) {
        Ellipse(t, st, pen, brush, box);
        return;
    }
    // The corners are the quarters of an ew x eh ellipse; the straight parts join them.
    // Rows are the corner rows stretched across the box; the outline is the figure's
    // edge pixels, as for an ellipse, so the straight top and bottom edges lie on the
    // first and last rows the corners reach.
    bool nullPen = PenIsNull(pen);
    RECT vis = VisibleBounds(t);
    EllipseGeom corner{box.left, box.top, ew, eh};
    int64_t half = (eh - 1) / 2;
    Painter fill = MakePainter(t, st, brush);
    Brush ink = PenInk(pen);
    Painter inkP = MakePainter(t, st, ink);
    int64_t y0 = std::max<int64_t>(box.top, vis.top), y1 = std::min<int64_t>(box.bottom, vis.bottom);
    if (y0 >= y1) return;
    // The corner rows the visible rows (and one on either side) map to, in one table.
    auto cornerRowOf = [&](int64_t y) {
        int64_t ry = y - box.top;
        return ry <= half ? box.top + ry : box.top + (eh - (bh - ry));
    };
    int64_t c0 = INT64_MAX, c1 = INT64_MIN;
    int64_t ya = std::max<int64_t>(y0 - 1, box.top), yb = std::min<int64_t>(y1, box.bottom - 1);
    for (int64_t y :
         {ya, yb, std::clamp<int64_t>(box.top + half, ya, yb), std::clamp<int64_t>(box.bottom - 1 - half, ya, yb)}) {
        c0 = std::min(c0, cornerRowOf(y));
        c1 = std::max(c1, cornerRowOf(y));
    }
    EllipseTable cornerRows;
    if (!BuildEllipseTable(corner, c0, c1 + 1, &cornerRows)) return;
    auto inset = [&](int64_t y) -> int64_t {
        if (y < box.top || y >= box.bottom) return -1;
        int64_t ry = y - box.top;
        if (ry > half && bh - 1 - ry > half) return 0;
        return TableInset(cornerRows, cornerRowOf(y));
    };
    auto rowAt = [&](int64_t y) {
        return RowFromInsets(box.left, int64_t{box.right} - 1, inset(y), inset(y - 1), inset(y + 1));
    };
    // A styled one-pixel pen runs its pattern along the corner walk's points pulled apart
    // to the box's corners, the straight edges drawn as lines between them.
    if (IsStyled(pen) && int64_t{ew} + eh <= kMaxOutlineWalk) {
        std::vector<POINT> ring;
        if (EllipseOutlinePoints(corner, bw - ew, bh - eh, &ring) && ring.size() >= 2) {
            if (brush.style != BS_NULL)
                for (int64_t y = y0; y < y1; ++y) {
                    EllipseRow er = rowAt(y);
                    if (er.any) PaintRun(fill, static_cast<int>(y), ClampInt(er.fillL), ClampInt(er.fillR + 1));
                }
            StyledRing(t, st, pen, ring);
            return;
        }
    }
    // A wide pen strokes the corner walk's points pulled apart to the box's corners.
    if (!nullPen && pen.width > 1) {
        std::vector<POINT> ring;
        if (EllipseOutlinePoints(corner, bw - ew, bh - eh, &ring) && ring.size() >= 2 &&
            ring.size() * static_cast<uint64_t>(std::min<int64_t>(pen.width, y1 - y0)) <= kMaxRingWork) {
            StrokeRing(t, st, pen, brush, ring, y0, y1, rowAt);
            return;
        }
    }
    for (int64_t y = y0; y < y1; ++y) {
        int yi = static_cast<int>(y);
        EllipseRow er = rowAt(y);
        if (!er.any) continue;
        if (brush.style != BS_NULL) PaintRun(fill, yi, ClampInt(er.fillL), ClampInt(er.fillR + 1));
        if (nullPen) continue;
        for (int i = 0; i < er.runCount; ++i)
            PaintRun(inkP, yi, ClampInt(er.runs[i].first), ClampInt(er.runs[i].last + 1));
    }
}

}  // namespace gdi::raster
