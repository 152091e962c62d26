// Boxes of what each primitive would draw. Every box errs on the large side: an outline
// counts as far as its pen can reach from the figure (a miter join up to the miter limit
// times half the width), a fill as its figure's box, whatever the clip inside that box.
#include "device/bounds_device.h"

#include <algorithm>
#include <cmath>

namespace gdi::device {
namespace {

// Whether a fill can change pixels. A null brush or R2_NOP leaves them as they are, so the box
// must not grow.
bool BrushPaints(const DrawState& st, const Brush& b) noexcept { return b.style != BS_NULL && st.rop2 != R2_NOP; }

// The mask isolates the line style from the cap and join bits kept in the same word; without it a
// null pen with a join flag would count as drawing.
bool PenDraws(const DrawState& st, const Pen& pen) noexcept {
    return (pen.style & PS_STYLE_MASK) != PS_NULL && st.rop2 != R2_NOP;
}

// How far outside its centre line a stroke of the pen may light pixels.
int64_t PenReach(const DrawState& st, const Pen& pen) noexcept {
    // A thin pen lights just the pixels on its line, which AddStroke already covers with its + 1.
    if (pen.width <= 1) return 0;
    const bool miter = (pen.style & PS_JOIN_MASK) == PS_JOIN_MITER;
    // The floor of 1.5 gives 0.75 of the width, a little more than the 0.71 a square cap needs. A
    // pen of width 10 reaches 7.5 with round joins, and 50 with miter joins at a limit of 10.
    const double limit = miter && std::isfinite(st.miterLimit) ? std::max(1.5, static_cast<double>(st.miterLimit)) : 1.5;
    // Square caps reach w / sqrt(2) at their corners, miters up to limit * w / 2.
    const double reach = std::min(static_cast<double>(pen.width) * limit / 2.0, double{1 << 27});
    // The cap on reach keeps this cast in range for huge widths. Rounding up plus 2 makes those
    // examples 10 and 52.
    return static_cast<int64_t>(std::ceil(reach)) + 2;
}

// Whether a ROP3 leaves the destination as it is (D).
bool KeepsDestination(DWORD rop3) noexcept { return static_cast<uint8_t>(rop3 >> 16) == 0xAA; }

// The smallest and largest coordinates, both inclusive, of pixel or fixed-point points. The four
// outputs are set only when the result is true, so callers must test it before reading them.
template <typename P>
bool PointBox(const P* pts, size_t count, int64_t* l, int64_t* t, int64_t* r, int64_t* b) noexcept {
    if (pts == nullptr || count == 0) return false;
    *l = *r = pts[0].x;
    *t = *b = pts[0].y;
    for (size_t i = 1; i < count; ++i) {
        *l = std::min<int64_t>(*l, pts[i].x);
        *r = std::max<int64_t>(*r, pts[i].x);
        *t = std::min<int64_t>(*t, pts[i].y);
        *b = std::max<int64_t>(*b, pts[i].y);
    }
    return true;
}

// Sum of a polygon list's counts, or 0 when a count is negative.
size_t TotalPoints(const int* counts, size_t polyCount) noexcept {
    // A result of 0 makes PointBox return false, so a missing or malformed count list adds nothing
    // to the box.
    if (counts == nullptr) return 0;
    size_t n = 0;
    for (size_t i = 0; i < polyCount; ++i) {
        if (counts[i] < 0) return 0;
        n += static_cast<size_t>(counts[i]);
    }
    return n;
}

// Corners may arrive in either order, and Add takes left >= right as empty, so a mirrored box
// would otherwise be lost.
RECT Normalized(RECT r) noexcept {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The shift rounds down for negative values too: with a shift of 4, -1 becomes pixel -1, not 0.
int64_t FloorFx(int64_t v) noexcept { return v >> raster::kFxShift; }
// Rounds up, leaving whole pixels alone: with a shift of 4, 16 gives 1 and 17 gives 2. The 64-bit
// parameter leaves room for the addition.
int64_t CeilFx(int64_t v) noexcept { return (v + (1 << raster::kFxShift) - 1) >> raster::kFxShift; }

}  // namespace

// Every primitive ends here. The box is half-open (right and bottom excluded) and is cut to the
// target's clip box before it joins box_. The 64-bit parameters let callers add a pen's reach to
// extreme coordinates without overflow; after the cut the values fit a LONG again.
void BoundsDevice::Add(const Target& t, int64_t left, int64_t top, int64_t right, int64_t bottom) noexcept {
    const RECT vis = raster::ClipBox(t);
    left = std::max<int64_t>(left, vis.left);
    top = std::max<int64_t>(top, vis.top);
    right = std::min<int64_t>(right, vis.right);
    bottom = std::min<int64_t>(bottom, vis.bottom);
    // Nothing visible is left, so box_ must stay untouched: joining an inverted box would stretch
    // it.
    if (left >= right || top >= bottom) return;
    // An empty box_ means nothing has been drawn yet, and the first box replaces it. Joining
    // 50..60 with an empty 0..0 would give 0..60.
    if (box_.left >= box_.right) {
        box_ = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
        return;
    }
    box_.left = std::min<LONG>(box_.left, static_cast<LONG>(left));
    box_.top = std::min<LONG>(box_.top, static_cast<LONG>(top));
    box_.right = std::max<LONG>(box_.right, static_cast<LONG>(right));
    box_.bottom = std::max<LONG>(box_.bottom, static_cast<LONG>(bottom));
}

// A stroke through points spanning [left, right] x [top, bottom] (inclusive, pixels).
void BoundsDevice::AddStroke(const Target& t, const DrawState& st, const Pen& pen, int64_t left, int64_t top,
                             int64_t right, int64_t bottom) noexcept {
    if (!PenDraws(st, pen)) return;
    const int64_t reach = PenReach(st, pen);
    // The + 1 turns inclusive pixels into a half-open box: a thin line from (10, 5) to (20, 5)
    // adds 10, 5, 21, 6.
    Add(t, left - reach, top - reach, right + reach + 1, bottom + reach + 1);
}

void BoundsDevice::AddMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride) noexcept {
    if (mask == nullptr || w <= 0 || h <= 0 || stride < w) return;
    // The limits start inverted, so the first lit pixel sets all four, and r stays -1 when the
    // mask has none.
    int64_t l = w, r = -1, top = h, bottom = -1;
    for (int row = 0; row < h; ++row) {
        // The row offset is computed in ptrdiff_t, since row * stride may exceed an int in a big
        // mask.
        const uint8_t* m = mask + static_cast<ptrdiff_t>(row) * stride;
        for (int col = 0; col < w; ++col) {
            // Any nonzero byte counts as lit, so the faintest coverage extends the box as much as
            // full coverage.
            if (m[col] == 0) continue;
            l = std::min<int64_t>(l, col);
            r = std::max<int64_t>(r, col);
            top = std::min<int64_t>(top, row);
            bottom = std::max<int64_t>(bottom, row);
        }
    }
    // With lit columns 2 to 5 and x = 100, the box runs from 102 to 106, right excluded.
    if (r >= 0) Add(t, x + l, y + top, x + r + 1, y + bottom + 1);
}

void BoundsDevice::FillRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush) noexcept {
    if (!BrushPaints(st, brush) || rgn.rects.empty()) return;
    const RECT b = RegionBounds(rgn);
    Add(t, b.left, b.top, b.right, b.bottom);
}

void BoundsDevice::FrameRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush, int w,
                               int h) noexcept {
    // The frame lies inside the region, so the region's own box is enough whatever its thickness.
    if (w > 0 && h > 0) FillRegion(t, st, rgn, brush);
}

void BoundsDevice::InvertRegion(const Target& t, const Region& rgn) noexcept {
    // No brush or raster operation takes part in an inversion, so only an empty region leaves the
    // box alone.
    if (rgn.rects.empty()) return;
    const RECT b = RegionBounds(rgn);
    Add(t, b.left, b.top, b.right, b.bottom);
}

void BoundsDevice::PatBlt(const Target& t, const DrawState&, RECT box, DWORD rop3, const Brush&) noexcept {
    // The operation alone decides here; a null brush does not stop the box from growing.
    if (KeepsDestination(rop3)) return;
    box = Normalized(box);
    Add(t, box.left, box.top, box.right, box.bottom);
}

void BoundsDevice::SetPixel(const Target& t, int x, int y, uint32_t) noexcept {
    // Widened before adding 1, so a coordinate at the top of the int range does not overflow.
    Add(t, x, y, static_cast<int64_t>(x) + 1, static_cast<int64_t>(y) + 1);
}

void BoundsDevice::Polyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count,
                            bool, raster::LineStyleState*) noexcept {
    int64_t l, top, r, b;
    // The closed flag can be ignored: a closing line runs between two of the points and stays
    // within their box.
    if (PointBox(pts, count, &l, &top, &r, &b)) AddStroke(t, st, pen, l, top, r, b);
}

void BoundsDevice::PolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count,
                              bool, raster::LineStyleState*) noexcept {
    int64_t l, top, r, b;
    // The low edges round down and the high edges up, so pixels touched only in part are included.
    if (PointBox(pts, count, &l, &top, &r, &b)) AddStroke(t, st, pen, FloorFx(l), FloorFx(top), CeilFx(r), CeilFx(b));
}

void BoundsDevice::PolyPolygon(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                               const POINT* pts, const int* counts, size_t polyCount) noexcept {
    int64_t l, top, r, b;
    // One box spans all the polygons, gaps between them included.
    if (!PointBox(pts, TotalPoints(counts, polyCount), &l, &top, &r, &b)) return;
    // The fill leaves out the pixels at the right and bottom extremes; AddStroke adds them when
    // there is an outline.
    if (BrushPaints(st, brush)) Add(t, l, top, r, b);
    AddStroke(t, st, pen, l, top, r, b);
}

void BoundsDevice::FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts,
                                  const int* counts, size_t polyCount, int) noexcept {
    int64_t l, top, r, b;
    if (!BrushPaints(st, brush) || !PointBox(pts, TotalPoints(counts, polyCount), &l, &top, &r, &b)) return;
    // The extra pixel errs on the large side: with a shift of 4, x from 8 to 40 gives 0 to 3 + 1 =
    // 4.
    Add(t, FloorFx(l), FloorFx(top), CeilFx(r) + 1, CeilFx(b) + 1);
}

void BoundsDevice::Rectangle(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                             RECT box) noexcept {
    box = Normalized(box);
    if (BrushPaints(st, brush)) Add(t, box.left, box.top, box.right, box.bottom);
    // The outline runs along the box's last pixels inside (right and bottom excluded).
    AddStroke(t, st, pen, box.left, box.top, static_cast<int64_t>(box.right) - 1, static_cast<int64_t>(box.bottom) - 1);
}

void BoundsDevice::RoundRect(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, int,
                             int) noexcept {
    // The rounded shape lies inside its rectangle, so the corner sizes do not matter.
    Rectangle(t, st, pen, brush, box);
}

void BoundsDevice::Ellipse(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                           RECT box) noexcept {
    Rectangle(t, st, pen, brush, box);
}

void BoundsDevice::ArcShape(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, POINT,
                            POINT, raster::ArcKind kind) noexcept {
    // A plain arc has no interior, so the brush is left out; the other kinds are filled and
    // outlined. The radial points are ignored, and even a short arc counts with its whole
    // ellipse's box.
    if (kind == raster::ArcKind::Arc) {
        box = Normalized(box);
        AddStroke(t, st, pen, box.left, box.top, static_cast<int64_t>(box.right) - 1,
                  static_cast<int64_t>(box.bottom) - 1);
        return;
    }
    Rectangle(t, st, pen, brush, box);
}

void BoundsDevice::StretchImage(const Target& t, const DrawState&, int xDst, int yDst, int wDst, int hDst,
                                const Image&, int, int, int, int, DWORD rop3, const Brush&) noexcept {
    if (KeepsDestination(rop3)) return;
    // A negative extent covers the pixels from x + w + 1 to x, as the raster device draws it.
    auto span = [](int64_t origin, int64_t extent, int64_t* lo, int64_t* hi) {
        *lo = extent < 0 ? origin + extent + 1 : origin;
        *hi = extent < 0 ? origin + 1 : origin + extent;
    };
    int64_t x0, x1, y0, y1;
    // An origin of 10 with an extent of -3 covers pixels 8, 9 and 10, so the span is 8 to 11. A
    // zero extent gives an empty span, which Add drops.
    span(xDst, wDst, &x0, &x1);
    span(yDst, hDst, &y0, &y1);
    Add(t, x0, y0, x1, y1);
}

void BoundsDevice::CopyDibRows(const Target& t, int xDst, int yDst, int w, int h, const raster::DibRows&, int,
                               int) noexcept {
    Add(t, xDst, yDst, static_cast<int64_t>(xDst) + w, static_cast<int64_t>(yDst) + h);
}

void BoundsDevice::FillMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride,
                            uint32_t) noexcept {
    AddMask(t, x, y, mask, w, h, stride);
}

void BoundsDevice::BlendCoverage(const Target& t, int x, int y, const uint8_t* coverage, int w, int h, int stride,
                                 uint32_t) noexcept {
    AddMask(t, x, y, coverage, w, h, stride);
}

void BoundsDevice::BlendImage(const Target& t, const raster::BlendDestination& dst, const raster::BlendSource&,
                              uint8_t) noexcept {
    // The opacity and the source pixels are not looked at, so even a fully transparent image
    // counts with its whole destination.
    Add(t, dst.box.left, dst.box.top, dst.box.right, dst.box.bottom);
}

void BoundsDevice::GradientRect(const Target& t, POINT a, POINT b, const raster::GradientColor&,
                                const raster::GradientColor&, bool) noexcept {
    // The two corners may be any opposite pair; the larger coordinates are excluded.
    Add(t, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool BoundsDevice::GradientTriangle(const Target& t, const POINT corners[3], const raster::GradientColor[3]) noexcept {
    int64_t l, top, r, b;
    // The corners are inclusive points, hence the + 1, unlike GradientRect.
    if (PointBox(corners, 3, &l, &top, &r, &b)) Add(t, l, top, r + 1, b + 1);
    return true;
}

bool BoundsDevice::FloodFill(const Target& t, const DrawState& st, int, int, uint32_t, UINT,
                             const Brush& brush) noexcept {
    // Without pixels the area is unknown: all the fill could reach.
    if (!BrushPaints(st, brush)) return false;
    const RECT vis = raster::ClipBox(t);
    Add(t, vis.left, vis.top, vis.right, vis.bottom);
    return true;
}

}  // namespace gdi::device
