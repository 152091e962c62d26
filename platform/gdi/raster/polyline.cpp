// Polyline, PolylineFx and PolyPolygon: the choice between cosmetic and wide strokes.
//
// A pen draws one-pixel lines when it is PS_COSMETIC, or when its device width is 0 or 1.
// Wide pens are turned into polygons (see wide_pen.cpp) and filled with WINDING, so the
// overlaps of one stroke are painted once. Polygons are filled first (state's fill mode)
// and outlined second. Sub-pixel points are rounded to the nearest pixel (halves up) for
// cosmetic strokes.
#include <vector>

#include "platform/gdi/raster/raster_internal.h"
#include "platform/gdi/raster/stroke.h"

namespace gdi::raster {
namespace {

Brush PenBrush(const Pen& pen) noexcept {
    if (pen.brushSet) return pen.brush;
    return SolidBrush(pen.color);
}

int32_t RoundFx(int32_t v) noexcept {
    return static_cast<int32_t>((static_cast<int64_t>(v) + 8) >> kFxShift);
}

void CosmeticPolyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts,
                      size_t count, bool closed, LineStyleState* style) noexcept {
    Brush ink = PenBrush(pen);
    Brush bk = SolidBrush(st.bkColor);
    Painter inkP = MakePainter(t, st, ink);
    Painter bkP = MakePainter(t, st, bk);
    DashPattern dash = CosmeticPattern(pen);
    bool gaps = dash.count > 0 && st.bkMode == OPAQUE && (pen.style & PS_STYLE_MASK) != PS_USERSTYLE &&
                (pen.style & PS_STYLE_MASK) != PS_ALTERNATE;
    LineStyleState local;
    LineStyleState& s = style ? *style : local;
    for (size_t i = 0; i + 1 < count; ++i)
        CosmeticSegment(t, inkP, gaps ? &bkP : nullptr, dash, s, pts[i], pts[i + 1]);
    if (closed && count > 2) CosmeticSegment(t, inkP, gaps ? &bkP : nullptr, dash, s, pts[count - 1], pts[0]);
}

void WidePolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count,
                    bool closed) noexcept {
    std::vector<PointFx> poly;
    std::vector<int> counts;
    std::vector<POINT> discs;
    if (!WidenPolyline(pen, st.miterLimit, pts, count, closed, &poly, &counts, &discs)) return;
    PaintWideStroke(t, st, PenBrush(pen), pen.width, poly, counts, discs);
}

}  // namespace

// CreatePen leaves the type bits at PS_COSMETIC whatever the width, and ExtCreatePen
// allows only width 1 for cosmetic pens, so the width alone decides.
bool IsCosmetic(const Pen& pen) noexcept { return pen.width <= 1; }

void Polyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count,
              bool closed, LineStyleState* style) noexcept {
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
        for (size_t i = 0; i < count; ++i)
            fx.push_back(PointFx{ClampCoord(pts[i].x) * 16, ClampCoord(pts[i].y) * 16});
    } catch (...) {
        return;
    }
    WidePolylineFx(t, st, pen, fx.data(), count, closed);
}

void PolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count,
                bool closed, LineStyleState* style) noexcept {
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
