// Polyline, PolylineFx and PolyPolygon: the choice between cosmetic and wide strokes.
//
// A pen draws one-pixel lines when it is PS_COSMETIC, or when its device width is 0 or 1.
// Wide pens are turned into polygons (see wide_pen.cpp) and filled with WINDING, so the
// overlaps of one stroke are painted once; a styled wide pen cuts the figure into dashes
// first, each an open stroke with the pen's caps (GeometricDashes). Dash lengths along
// horizontal and vertical lines match real GDI; along slanted ones GDI places them a
// pixel or two differently. Polygons are filled first (state's fill mode)
// and outlined second. Sub-pixel points are rounded to the nearest pixel (halves up) for
// cosmetic strokes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/raster_internal.h"
#include "raster/stroke.h"
#include "input_limits.h"

namespace gdi::raster {
namespace {

Brush PenBrush(const Pen& pen) noexcept {
    if (pen.brushSet) return pen.brush;
    return SolidBrush(pen.color);
}

int32_t RoundFx(int32_t v) noexcept { return static_cast<int32_t>((static_cast<int64_t>(v) + 8) >> kFxShift); }

void CosmeticPolyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count, bool closed,
                      LineStyleState* style) noexcept {
    Brush ink = PenBrush(pen);
    Brush bk = SolidBrush(st.bkColor);
    Painter inkP = MakePainter(t, st, ink);
    Painter bkP = MakePainter(t, st, bk);
    DashPattern dash = CosmeticPattern(pen);
    bool gaps = dash.count > 0 && st.bkMode == OPAQUE && (pen.style & PS_STYLE_MASK) != PS_USERSTYLE &&
                (pen.style & PS_STYLE_MASK) != PS_ALTERNATE;
    LineStyleState local;
    LineStyleState& s = style ? *style : local;
    const CosmeticPen cp = MakeCosmeticPen(t, inkP, gaps ? &bkP : nullptr, dash);
    for (size_t i = 0; i + 1 < count; ++i) CosmeticSegment(cp, s, pts[i], pts[i + 1]);
    if (closed && count > 2) CosmeticSegment(cp, s, pts[count - 1], pts[0]);
}

// Dash and gap lengths of a styled geometric pen in device pixels (measured): PS_DASH
// 3w on w off, PS_DOT w w, PS_DASHDOT 3w w w w, PS_DASHDOTDOT 3w w w w w w, and
// PS_USERSTYLE its own entries. With round or square caps the predefined dashes keep
// their length caps included, so each dash's own run is w shorter (a dot is a cap
// alone); user dashes get their caps on top. Empty for solid pens.
std::vector<double> GeometricDashes(const Pen& pen) {
    double w = pen.width;
    double c = (pen.style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT ? 0 : w;
    switch (pen.style & PS_STYLE_MASK) {
        case PS_DASH: return {3 * w - c, w + c};
        case PS_DOT: return {w - c, w + c};
        case PS_DASHDOT: return {3 * w - c, w + c, w - c, w + c};
        case PS_DASHDOTDOT: return {3 * w - c, w + c, w - c, w + c, w - c, w + c};
        case PS_USERSTYLE: {
            std::vector<double> d;
            double total = 0;
            for (size_t i = 0; i < pen.userStyle.size() && i < 16; ++i) {
                d.push_back(static_cast<double>(pen.userStyle[i]));
                total += d.back();
            }
            // An odd count swaps dash and gap on every repetition.
            if (d.size() % 2) d.insert(d.end(), d.begin(), d.end());
            if (total <= 0) d.clear();
            return d;
        }
        default: return {};
    }
}

// Bound on the dashes one styled wide stroke may cut (visible or not); dashes off the
// surface cost a step each and are not widened.
constexpr size_t kMaxDashes = mf_limits::kMaxDashes;

void WidePolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count,
                    bool closed) noexcept {
    std::vector<PointFx> poly;
    std::vector<int> counts;
    std::vector<POINT> discs;
    std::vector<double> dashes;
    try {
        dashes = GeometricDashes(pen);
    } catch (...) {
        return;
    }
    if (dashes.empty()) {
        std::vector<Span> box;
        if (WideStrokeHoldsBox(t, pen, pts, count, closed, &box)) {
            FillSpans(t, st, PenBrush(pen), box.data(), box.size());
            return;
        }
        if (!WidenPolyline(pen, st.miterLimit, pts, count, closed, &poly, &counts, &discs)) return;
        PaintWideStroke(t, st, PenBrush(pen), pen.width, poly, counts, discs);
        return;
    }
    // A styled pen: every dash is an open stroke of its own, with the pen's caps at both
    // ends and its joins at the corners inside it; the pattern runs on along the figure.
    try {
        std::vector<PointFx> path(pts, pts + count);
        if (closed && count > 1) path.push_back(pts[0]);
        std::vector<PointFx> piece, pp;
        std::vector<int> pc;
        std::vector<POINT> pd;
        size_t entry = 0, dashCount = 0;
        double left = dashes[0];  // pixels still to go in the current entry
        RECT vis = VisibleBounds(t);
        int64_t reach = (int64_t{pen.width} + 2) * 16;
        auto offScreen = [&]() {
            int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
            for (const PointFx& q : piece) {
                x0 = std::min<int64_t>(x0, q.x);
                y0 = std::min<int64_t>(y0, q.y);
                x1 = std::max<int64_t>(x1, q.x);
                y1 = std::max<int64_t>(y1, q.y);
            }
            return x1 + reach < int64_t{vis.left} * 16 || x0 - reach > int64_t{vis.right} * 16 ||
                   y1 + reach < int64_t{vis.top} * 16 || y0 - reach > int64_t{vis.bottom} * 16;
        };
        auto flush = [&]() {
            if (piece.size() >= 2 && !offScreen() &&
                WidenPolyline(pen, st.miterLimit, piece.data(), piece.size(), false, &pp, &pc, &pd)) {
                poly.insert(poly.end(), pp.begin(), pp.end());
                counts.insert(counts.end(), pc.begin(), pc.end());
                discs.insert(discs.end(), pd.begin(), pd.end());
            }
            piece.clear();
        };
        auto toFx = [](double v) { return static_cast<int32_t>(std::floor(v * 16.0 + 0.5)); };
        double period = 0;
        for (double d : dashes) period += d;
        // The box a dash must reach into to show, in pixels.
        const double reachPx = static_cast<double>(reach) / 16.0;
        const double boxL = vis.left - reachPx, boxT = vis.top - reachPx, boxR = vis.right + reachPx,
                     boxB = vis.bottom + reachPx;
        for (size_t i = 0; i + 1 < path.size() && dashCount < kMaxDashes; ++i) {
            double x0 = path[i].x / 16.0, y0 = path[i].y / 16.0, x1 = path[i + 1].x / 16.0, y1 = path[i + 1].y / 16.0;
            double len = std::hypot(x1 - x0, y1 - y0), at = 0;
            if (len == 0) continue;
            // The stretch [enter, leave] of the segment inside that box: whole periods of
            // the pattern before or after it are stepped over, not cut.
            double enter = 0, leave = len;
            {
                double t0 = 0, t1 = 1;
                const double d[2] = {x1 - x0, y1 - y0}, o[2] = {x0, y0}, lo[2] = {boxL, boxT}, hi[2] = {boxR, boxB};
                for (int k = 0; k < 2 && t0 <= t1; ++k) {
                    if (d[k] == 0) {
                        if (o[k] < lo[k] || o[k] > hi[k]) t1 = -1;
                        continue;
                    }
                    double a = (lo[k] - o[k]) / d[k], b = (hi[k] - o[k]) / d[k];
                    if (a > b) std::swap(a, b);
                    t0 = std::max(t0, a);
                    t1 = std::min(t1, b);
                }
                if (t0 > t1) enter = leave = len;
                else enter = t0 * len, leave = t1 * len;
            }
            if (entry % 2 == 0 && piece.empty()) piece.push_back(path[i]);
            while (len - at >= left && dashCount < kMaxDashes) {
                // In a gap nothing is pending, so whole periods can be skipped there.
                if (period > 0 && entry % 2 == 1 && (at < enter || at > leave)) {
                    const double target = at < enter ? enter : len;
                    const double skip = std::floor((target - at - left) / period);
                    if (skip >= 1) at += skip * period;
                }
                at += left;
                PointFx p{toFx(x0 + (x1 - x0) * at / len), toFx(y0 + (y1 - y0) * at / len)};
                if (entry % 2 == 0) {
                    piece.push_back(p);
                    flush();
                    ++dashCount;
                } else {
                    piece.push_back(p);
                }
                entry = (entry + 1) % dashes.size();
                left = dashes[entry];
                while (left <= 0 && dashCount < kMaxDashes) {  // zero-length entries toggle at once
                    if (entry % 2 == 0) {
                        // A dash of no length: its caps alone, around the point.
                        piece.push_back(p);
                        flush();
                        ++dashCount;
                    }
                    entry = (entry + 1) % dashes.size();
                    left = dashes[entry];
                }
            }
            left -= len - at;
            if (entry % 2 == 0) piece.push_back(path[i + 1]);
        }
        if (entry % 2 == 0) flush();
    } catch (...) {
        return;
    }
    PaintWideStroke(t, st, PenBrush(pen), pen.width, poly, counts, discs);
}

}  // namespace

// CreatePen leaves the type bits at PS_COSMETIC whatever the width, and ExtCreatePen
// allows only width 1 for cosmetic pens, so the width alone decides.
bool IsCosmetic(const Pen& pen) noexcept { return pen.width <= 1; }

void Polyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count, bool closed,
              LineStyleState* style) noexcept {
    if (pts == nullptr || count < 2 || (pen.style & PS_STYLE_MASK) == PS_NULL) return;
    if (IsCosmetic(pen)) {
        // Clamp so that step arithmetic stays in range; the visible part is unchanged
        // for any surface smaller than the limit.
        std::vector<POINT> clamped;
        try {
            clamped.assign(pts, pts + count);
        } catch (...) {
            return;
        }
        for (POINT& p : clamped) {
            p.x = ClampCoord(p.x);
            p.y = ClampCoord(p.y);
        }
        CosmeticPolyline(t, st, pen, clamped.data(), count, closed, style);
        return;
    }
    std::vector<PointFx> fx;
    try {
        fx.reserve(count);
        for (size_t i = 0; i < count; ++i) fx.push_back(PointFx{ClampCoord(pts[i].x) * 16, ClampCoord(pts[i].y) * 16});
    } catch (...) {
        return;
    }
    WidePolylineFx(t, st, pen, fx.data(), count, closed);
}

void PolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count, bool closed,
                LineStyleState* style) noexcept {
    if (pts == nullptr || count < 2 || (pen.style & PS_STYLE_MASK) == PS_NULL) return;
    if (!IsCosmetic(pen)) {
        WidePolylineFx(t, st, pen, pts, count, closed);
        return;
    }
    std::vector<POINT> ip;
    try {
        ip.reserve(count);
        for (size_t i = 0; i < count; ++i) ip.push_back(POINT{RoundFx(pts[i].x), RoundFx(pts[i].y)});
    } catch (...) {
        return;
    }
    CosmeticPolyline(t, st, pen, ip.data(), count, closed, style);
}

void PolyPolygon(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, const POINT* pts,
                 const int* counts, size_t polyCount) noexcept {
    if (pts == nullptr || counts == nullptr) return;
    size_t total = 0;
    for (size_t i = 0; i < polyCount; ++i) {
        if (counts[i] < 0) return;
        total += static_cast<size_t>(counts[i]);
    }
    if (brush.style != BS_NULL) {
        std::vector<PointFx> fx;
        try {
            fx.reserve(total);
            for (size_t i = 0; i < total; ++i)
                fx.push_back(PointFx{ClampCoord(pts[i].x) * 16, ClampCoord(pts[i].y) * 16});
        } catch (...) {
            return;
        }
        FillPolygonsFx(t, st, brush, fx.data(), counts, polyCount, st.polyFillMode);
    }
    size_t base = 0;
    for (size_t i = 0; i < polyCount; ++i) {
        size_t n = static_cast<size_t>(counts[i]);
        if (n >= 2) Polyline(t, st, pen, pts + base, n, true, nullptr);
        base += n;
    }
}

}  // namespace gdi::raster
