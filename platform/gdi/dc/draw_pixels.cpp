// Pixels, pattern blits and region painting.
#include "dc/clip.h"
#include "dc/draw_objects.h"
#include "dc/mapping.h"

using namespace gdi;

namespace {

// Region coordinates are logical for the painting calls: map every rectangle.
Region RegionToDevice(const DcState& s, const Region& r) {
    // Picks the cheapest exact route. An identity mapping returns the region as it is, an
    // axis-aligned one maps two corners of each rectangle, and the rest goes to the union below.
    Matrix m = DeviceMatrix(s);
    if (IsIdentity(m)) return r;
    Region out;
    if (IsAxisAligned(m)) {
        std::vector<RECT> rects;
        rects.reserve(r.rects.size());
        for (const RECT& rc : r.rects) {
            POINT a = ToDevice(s, rc.left, rc.top), b = ToDevice(s, rc.right, rc.bottom);
            rects.push_back(RECT{a.x, a.y, b.x, b.y});
        }
        return RegionFromRects(rects.data(), rects.size());
    }
    // Under rotation or shear a rectangle no longer maps to a rectangle, so each becomes a region
    // of its own and is merged into the result. An empty region stays empty.
    for (const RECT& rc : r.rects)
        out = CombineRegions(out, LogicalRectRegion(s, rc.left, rc.top, rc.right, rc.bottom), RGN_OR);
    return out;
}

}  // namespace

extern "C" {

// Returns the colour after palette resolution, which may differ from the one passed in.
// CLR_INVALID means nothing was written.
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    POINT p = ToDevice(dc->state, x, y);
    raster::Target t = TargetOf(*dc);
    uint32_t c = ResolveColor(*dc, color);
    // The surface bounds and then the clip are tested in device pixels, after the mapping; a
    // missing clip means only the bounds limit the write.
    if (p.x < 0 || p.y < 0 || p.x >= dc->surface.width || p.y >= dc->surface.height ||
        (t.clip && !RegionContains(*t.clip, p.x, p.y)))
        return CLR_INVALID;
    dc->device->SetPixel(t, p.x, p.y, c);
    return c;
}

BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

// A pixel outside the effective clip reads as CLR_INVALID, even where the surface has a value for
// it.
COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    auto dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    POINT p = ToDevice(dc->state, x, y);
    if (dc->effectiveClip && !RegionContains(*dc->effectiveClip, p.x, p.y)) return CLR_INVALID;
    return dc->device->ReadPixel(TargetOf(*dc), p.x, p.y);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    const DcState& s = dc->state;
    // The far corner is summed in double, because x + w can pass the int range: x = 2147483647
    // with w = 1 would overflow.
    POINT a = ToDevice(s, x, y), b = ToDevice(s, static_cast<double>(x) + w, static_cast<double>(y) + h);
    DrawContext c = MakeDrawContext(*dc);
    c.device->PatBlt(c.target, c.state, RECT{a.x, a.y, b.x, b.y}, rop, c.brush);
    return TRUE;
}

// Paints with the brush passed in, converted by RasterBrush on each call, so the DC's selected
// brush and its cache are left alone.
BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    auto dc = LookupDc(hdc);
    auto rgn = LookupRegion(hrgn);
    auto brush = LookupBrush(hbr);
    if (!dc || !rgn || !brush) return FALSE;
    try {
        Region dev = RegionToDevice(dc->state, rgn->region);
        dc->device->FillRegion(TargetOf(*dc), DrawStateOf(*dc), dev, RasterBrush(*dc, brush.get()));
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

// Goes through the selected brush's handle, so FillRgn looks that brush up again and does the
// remaining checks.
BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    return FillRgn(hdc, hrgn, dc->state.brushHandle);
}

BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
    auto dc = LookupDc(hdc);
    auto rgn = LookupRegion(hrgn);
    auto brush = LookupBrush(hbr);
    if (!dc || !rgn || !brush) return FALSE;
    try {
        Region dev = RegionToDevice(dc->state, rgn->region);
        // The frame's thickness is logical too and is scaled apart from the region, so the
        // horizontal and vertical widths can differ in pixels.
        SIZE frame = SizeToDevice(dc->state, w, h);
        dc->device->FrameRegion(TargetOf(*dc), DrawStateOf(*dc), dev, RasterBrush(*dc, brush.get()), frame.cx, frame.cy);
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

// Needs neither brush nor draw state; only the mapped region and the target matter.
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn) {
    auto dc = LookupDc(hdc);
    auto rgn = LookupRegion(hrgn);
    if (!dc || !rgn) return FALSE;
    try {
        dc->device->InvertRegion(TargetOf(*dc), RegionToDevice(dc->state, rgn->region));
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

// Draws as a PATCOPY pattern blit with the given brush, whatever raster operation a PatBlt caller
// might choose. The return type is int, but the result is just TRUE or FALSE.
int WINAPI FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
    auto dc = LookupDc(hdc);
    auto brush = LookupBrush(hbr);
    if (!dc || !brush || lprc == nullptr) return FALSE;
    const DcState& s = dc->state;
    POINT a = ToDevice(s, lprc->left, lprc->top), b = ToDevice(s, lprc->right, lprc->bottom);
    dc->device->PatBlt(TargetOf(*dc), DrawStateOf(*dc), RECT{a.x, a.y, b.x, b.y}, PATCOPY, RasterBrush(*dc, brush.get()));
    return TRUE;
}

// The type is 0 (fill up to a border of this colour) or 1 (fill the area that has this colour).
// The colour only steers the search; the paint comes from the DC's selected brush.
BOOL WINAPI ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
    auto dc = LookupDc(hdc);
    if (!dc || type > 1) return FALSE;
    POINT p = ToDevice(dc->state, x, y);
    DrawContext c = MakeDrawContext(*dc);
    return c.device->FloodFill(c.target, c.state, p.x, p.y, ResolveColor(*dc, color), type, c.brush) ? TRUE : FALSE;
}

}  // extern "C"
