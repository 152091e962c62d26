// The one span path: every fill and every stroke ends in PaintRun.
//
// Brushes are evaluated in device space: hatches are 8x8 patterns and bitmap patterns
// tile from the brush origin, so pattern pixel (px, py) = ((x - org.x) mod w,
// (y - org.y) mod h), whatever shape is being filled. Hatch lines (measured against real
// GDI): HS_HORIZONTAL row 3, HS_VERTICAL column 4, HS_FDIAGONAL px == py,
// HS_BDIAGONAL px + py == 7, and the two crosses as unions. Gaps take the background
// colour in OPAQUE mode and are left alone in TRANSPARENT mode. Monochrome patterns draw
// 0 bits in the text colour and 1 bits in the background colour.
#include <algorithm>

#include "raster/raster_internal.h"

namespace gdi::raster {
namespace {

int Wrap(int64_t v, int n) noexcept {
    int64_t m = v % n;
    return static_cast<int>(m < 0 ? m + n : m);
}

bool IsPattern(const Brush& b) noexcept {
    return (b.style == BS_PATTERN || b.style == BS_DIBPATTERN || b.style == BS_DIBPATTERNPT ||
            b.style == BS_DIBPATTERN8X8 || b.style == BS_PATTERN8X8) &&
           b.pattern && b.pattern->width > 0 && b.pattern->height > 0;
}

}  // namespace

bool HatchBit(UINT hatch, int px, int py) noexcept {
    switch (hatch) {
        case HS_HORIZONTAL: return py == 3;
        case HS_VERTICAL: return px == 4;
        case HS_FDIAGONAL: return px == py;
        case HS_BDIAGONAL: return px + py == 7;
        case HS_CROSS: return py == 3 || px == 4;
        case HS_DIAGCROSS: return px == py || px + py == 7;
        default: return false;
    }
}

Brush SolidBrush(uint32_t color) noexcept {
    Brush b;
    b.style = BS_SOLID;
    b.color = color & 0xFFFFFF;
    return b;
}

Painter MakePainter(const Target& t, const DrawState& st, const Brush& b) noexcept {
    return Painter{&t, &st, &b, st.rop2};
}

bool BrushColorAt(const Brush& b, const DrawState& st, int x, int y, uint32_t* color) noexcept {
    if (b.style == BS_SOLID) {
        *color = b.color & 0xFFFFFF;
        return true;
    }
    if (b.style == BS_HATCHED) {
        int px = Wrap(static_cast<int64_t>(x) - st.brushOrigin.x, 8);
        int py = Wrap(static_cast<int64_t>(y) - st.brushOrigin.y, 8);
        if (HatchBit(b.hatch, px, py)) {
            *color = b.color & 0xFFFFFF;
            return true;
        }
        if (st.bkMode == TRANSPARENT) return false;
        *color = st.bkColor & 0xFFFFFF;
        return true;
    }
    if (IsPattern(b)) {
        const Image& img = *b.pattern;
        int px = Wrap(static_cast<int64_t>(x) - st.brushOrigin.x, img.width);
        int py = Wrap(static_cast<int64_t>(y) - st.brushOrigin.y, img.height);
        size_t i = static_cast<size_t>(py) * static_cast<size_t>(img.width) + static_cast<size_t>(px);
        if (i >= img.pixels.size()) return false;
        uint32_t v = img.pixels[i];
        if (img.monochrome) v = v ? st.bkColor : st.textColor;
        *color = v & 0xFFFFFF;
        return true;
    }
    return false;  // BS_NULL and anything unusable
}

bool PainterPaints(const Painter& p) noexcept {
    const Brush& b = *p.brush;
    if (b.style == BS_NULL || p.rop2 == R2_NOP) return false;
    return b.style == BS_SOLID || b.style == BS_HATCHED || IsPattern(b);
}

void PaintRun(const Painter& p, int y, int x0, int x1) noexcept {
    const Brush& b = *p.brush;
    if (!PainterPaints(p)) return;
    const Target& t = *p.target;
    ForEachVisible(t, y, x0, x1, [&](int a, int e) {
        uint8_t* row = RowAddress(t.surface, y);
        if (b.style == BS_SOLID && p.rop2 == R2_COPYPEN) {
            uint8_t c0 = static_cast<uint8_t>(b.color >> 16), c1 = static_cast<uint8_t>(b.color >> 8),
                    c2 = static_cast<uint8_t>(b.color);
            for (uint8_t* q = row + a * 3; q < row + e * 3; q += 3) {
                q[0] = c0;
                q[1] = c1;
                q[2] = c2;
            }
            return;
        }
        for (int x = a; x < e; ++x) {
            uint32_t c;
            if (!BrushColorAt(b, *p.state, x, y, &c)) continue;
            uint8_t* q = row + x * 3;
            StoreBgr(q, p.rop2 == R2_COPYPEN ? c : ApplyRop2(p.rop2, c, LoadBgr(q)));
        }
    });
}

void PaintPixel(const Painter& p, int x, int y) noexcept { PaintRun(p, y, x, x + 1); }

void FillSpans(const Target& t, const DrawState& st, const Brush& brush, const Span* spans, size_t count) noexcept {
    if (spans == nullptr) return;
    Painter p = MakePainter(t, st, brush);
    for (size_t i = 0; i < count; ++i) PaintRun(p, spans[i].y, spans[i].x0, spans[i].x1);
}

void FillRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush) noexcept {
    Painter p = MakePainter(t, st, brush);
    int h = t.surface.height;
    for (const RECT& r : rgn.rects) {
        int y0 = std::max<int>(r.top, 0), y1 = std::min<int>(r.bottom, h);
        for (int y = y0; y < y1; ++y) PaintRun(p, y, r.left, r.right);
    }
}

void FrameRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush, int w, int h) noexcept {
    if (w <= 0 || h <= 0 || rgn.rects.empty()) return;
    try {
        // The frame is what is left after eroding the region by w across and h down.
        Region inner = rgn;
        const int shifts[4][2] = {{w, 0}, {-w, 0}, {0, h}, {0, -h}};
        for (const auto& s : shifts) {
            Region moved = rgn;
            OffsetRegion(moved, s[0], s[1]);
            inner = CombineRegions(inner, moved, RGN_AND);
        }
        Region frame = CombineRegions(rgn, inner, RGN_DIFF);
        FillRegion(t, st, frame, brush);
    } catch (...) {
        // Out of memory: nothing drawn.
    }
}

void InvertRegion(const Target& t, const Region& rgn) noexcept {
    DrawState st;
    st.rop2 = R2_NOT;
    Brush b = SolidBrush(0);
    FillRegion(t, st, rgn, b);
}

void PatBlt(const Target& t, const DrawState& st, RECT rc, DWORD rop3, const Brush& brush) noexcept {
    rc = NormalizeRect(rc);
    RECT vis = VisibleBounds(t);
    int y0 = std::max<int>(rc.top, vis.top), y1 = std::min<int>(rc.bottom, vis.bottom);
    uint8_t idx = static_cast<uint8_t>(rop3 >> 16);
    // Without a source, the ROP3 reduces to the ROP2 of its P and D columns.
    int rop2 = (((idx >> 2) & 0x0C) | (idx & 0x03)) + 1;
    bool needsPattern = ((idx >> 4) & 0x0F) != (idx & 0x0F);
    Brush solidWhite = SolidBrush(0);  // pattern-free ROPs still need a painter that paints
    DrawState s2 = st;
    s2.rop2 = rop2;
    Painter p = MakePainter(t, s2, needsPattern ? brush : solidWhite);
    for (int y = y0; y < y1; ++y) PaintRun(p, y, rc.left, rc.right);
}

void SetPixel(const Target& t, int x, int y, uint32_t color) noexcept {
    if (IsVisible(t, x, y)) WritePixel(t.surface, x, y, color & 0xFFFFFF);
}

void FillMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride, uint32_t color) noexcept {
    if (mask == nullptr || w <= 0 || h <= 0 || stride < w) return;
    RECT vis = VisibleBounds(t);
    int64_t r0 = std::max<int64_t>(0, static_cast<int64_t>(vis.top) - y);
    int64_t r1 = std::min<int64_t>(h, static_cast<int64_t>(vis.bottom) - y);
    int64_t c0 = std::max<int64_t>(0, static_cast<int64_t>(vis.left) - x);
    int64_t c1 = std::min<int64_t>(w, static_cast<int64_t>(vis.right) - x);
    if (c0 >= c1) return;
    for (int64_t r = r0; r < r1; ++r) {
        const uint8_t* m = mask + r * stride;
        int dy = static_cast<int>(y + r);
        uint8_t* row = RowAddress(t.surface, dy);
        // The clip's visible runs of this row, each painted where the mask is set.
        ForEachVisible(t, dy, static_cast<int>(x + c0), static_cast<int>(x + c1), [&](int a, int b) {
            for (int dx = a; dx < b; ++dx)
                if (m[dx - x]) StoreBgr(row + static_cast<ptrdiff_t>(dx) * 3, color);
        });
    }
}

}  // namespace gdi::raster
