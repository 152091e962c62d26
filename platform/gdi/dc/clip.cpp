// Clipping: the clip region and meta region of a DC, in device pixels.
#include <cmath>

#include "dc/clip.h"
#include "dc/mapping.h"
#include "input_limits.h"
#include "objects/region_scan.h"

namespace gdi {

// Keeps a DC's clip in device pixels and answers questions about it. Logical rectangles are mapped
// first, then merged into state.clip by ApplyClipRect when they stay axis-aligned, or by ApplyClip
// as a scanned polygon when they don't. Drawing uses effectiveClip, the clip cut by the meta
// region, so code that changes either one must call UpdateEffectiveClip afterwards. Regions are
// shared with states saved by SaveDC, so changes in place go through Mutable. An empty clip means
// the whole surface, not nothing.
Region SurfaceRegion(const Dc& dc) { return RegionFromRect(0, 0, dc.surface.width, dc.surface.height); }

RECT ScanWindow(const Dc& dc) noexcept {
    constexpr int m = mf_limits::kClipScanMargin;
    return RECT{-m, -m, dc.surface.width + m, dc.surface.height + m};
}

Region LogicalRectRegion(const DcState& s, int left, int top, int right, int bottom, const RECT* window) {
    Matrix m = DeviceMatrix(s);
    if (IsAxisAligned(m)) {
        POINT a = ToDevice(s, left, top), b = ToDevice(s, right, bottom);
        return RegionFromRect(a.x, a.y, b.x, b.y);
    }
    // A rotated rectangle needs all four corners, listed around its edge so that the outline
    // doesn't cross itself.
    POINT pts[4] = {ToDevice(s, left, top), ToDevice(s, right, top), ToDevice(s, right, bottom),
                    ToDevice(s, left, bottom)};
    int four = 4;
    Region r;
    // A failed scan gives a region without rectangles: intersecting with it leaves nothing
    // visible, subtracting it changes nothing.
    if (!ScanPolyPolygonRegion(pts, &four, 1, WINDING, &r, window)) r.rects.clear();
    return r;
}

int ApplyClip(Dc& dc, const Region* region, int mode) {
    DcState& s = dc.state;
    // Size and sharing are read before the assignment below, which may release the old region.
    const size_t oldBytes = s.clip ? BytesHeld(*s.clip) : 0;
    // The effective clip may be the clip itself; only a saved state keeps it alive.
    const bool oldShared = s.clip.Holders() > (s.clip.SameAs(dc.effectiveClip) ? 2 : 1);
    try {
        if (mode == RGN_COPY) {
            if (region == nullptr) s.clip.reset();
            else s.clip = *region;
        } else {
            // Only RGN_COPY accepts a null region; the other modes need an operand.
            if (region == nullptr || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
            // Without a clip the combination starts from the full surface, so RGN_DIFF with a
            // 10x10 corner on a 100x80 surface leaves the other pixels visible.
            s.clip = s.clip ? CombineRegions(*s.clip, *region, mode) : CombineRegions(SurfaceRegion(dc), *region, mode);
        }
        // If the old clip held 200 bytes and the new one holds 280, this charges 80, or the full
        // 280 when a saved state still holds the old one.
        ChargeReplacement(s.clip, oldBytes, oldShared);
        UpdateEffectiveClip(dc);
    } catch (...) {
        return ERROR;
    }
    return ClipComplexity(dc);
}

int ApplyClipRect(Dc& dc, const RECT& rect, int mode) {
    DcState& s = dc.state;
    try {
        // Combining in place needs a region to start from, so "no clip" is first made explicit as
        // the surface rectangle.
        if (!s.clip) s.clip = SurfaceRegion(dc);
        // The effective clip may be this very region; it is made again below, so only a
        // saved state sharing the clip makes it copied before the change.
        if (dc.effectiveClip.SameAs(s.clip)) dc.effectiveClip.reset();
        // Measured before the combination, so that only growth is charged; a clip that shrinks
        // costs nothing.
        const size_t before = BytesHeld(*s.clip);
        Region& clip = s.clip.Mutable();
        CombineRegionWithRect(clip, rect, mode);
        if (BytesHeld(clip) > before) ReserveBytes(BytesHeld(clip) - before);
        UpdateEffectiveClip(dc);
    } catch (...) {
        return ERROR;
    }
    return ClipComplexity(dc);
}

// IntersectClipRect and ExcludeClipRect: an axis-aligned rectangle goes straight into the
// banded clip; a rotated one becomes a polygon region first.
int ClipToLogicalRect(Dc& dc, int left, int top, int right, int bottom, int mode) {
    const DcState& s = dc.state;
    if (IsAxisAligned(DeviceMatrix(s))) {
        POINT a = ToDevice(s, left, top), b = ToDevice(s, right, bottom);
        return ApplyClipRect(dc, RECT{a.x, a.y, b.x, b.y}, mode);
    }
    const RECT window = ScanWindow(dc);
    Region r = LogicalRectRegion(s, left, top, right, bottom, &window);
    return ApplyClip(dc, &r, mode);
}

int ClipComplexity(const Dc& dc) {
    // No effective clip means the whole surface, which is a single rectangle.
    if (!dc.effectiveClip) return SIMPLEREGION;
    return RegionComplexity(*dc.effectiveClip);
}

}  // namespace gdi

using namespace gdi;

extern "C" {

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupDc(hdc);
    if (!dc) return ERROR;
    return ClipToLogicalRect(*dc, left, top, right, bottom, RGN_AND);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupDc(hdc);
    if (!dc) return ERROR;
    return ClipToLogicalRect(*dc, left, top, right, bottom, RGN_DIFF);
}

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
    auto dc = LookupDc(hdc);
    if (!dc) return ERROR;
    // A null region removes the clip under RGN_COPY and is an error in the other modes.
    if (hrgn == nullptr) return mode == RGN_COPY ? ApplyClip(*dc, nullptr, RGN_COPY) : ERROR;
    auto rgn = LookupRegion(hrgn);
    if (!rgn) return ERROR;
    // The region is already in device pixels, so no mapping is applied. The clip gets its own copy
    // and doesn't follow later changes to the handle's region.
    Region copy = rgn->region;
    return ApplyClip(*dc, &copy, mode);
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int WINAPI OffsetClipRgn(HDC hdc, int x, int y) {
    auto dc = LookupDc(hdc);
    if (!dc) return ERROR;
    DcState& s = dc->state;
    if (s.clip) {
        // The offset is a logical distance: scaled, not moved by the origins.
        Matrix m = DeviceMatrix(s);
        // Only the scaling and rotation terms are used: with m11 = 2 and no rotation, x = 5 moves
        // the clip 10 pixels. Mutable keeps saved states from moving with it.
        OffsetRegion(s.clip.Mutable(), RoundCoord(x * m.m11 + y * m.m21), RoundCoord(x * m.m12 + y * m.m22));
        UpdateEffectiveClip(*dc);
    }
    return ClipComplexity(*dc);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    auto dc = LookupDc(hdc);
    if (!dc || lprect == nullptr) return ERROR;
    // The clip may reach past the surface, for instance into the margin of ScanWindow, so it is
    // cut to the surface before its bounds are taken.
    RECT box = dc->effectiveClip ? RegionBounds(CombineRegions(*dc->effectiveClip, SurfaceRegion(*dc), RGN_AND))
                                 : RECT{0, 0, dc->surface.width, dc->surface.height};
    Matrix inverse;
    // If the matrix has no inverse, the box stays in device pixels.
    if (Invert(DeviceMatrix(dc->state), &inverse)) {
        double x0, y0, x1, y1;
        Apply(inverse, box.left, box.top, &x0, &y0);
        Apply(inverse, box.right, box.bottom, &x1, &y1);
        // A mapping that flips an axis swaps the corners, so they are sorted again: device rows 0
        // to 100 under a y scale of -1 become top -100, bottom 0.
        box = RECT{RoundCoord(std::fmin(x0, x1)), RoundCoord(std::fmin(y0, y1)), RoundCoord(std::fmax(x0, x1)),
                   RoundCoord(std::fmax(y0, y1))};
    }
    *lprect = box;
    return ClipComplexity(*dc);
}

int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
    auto dc = LookupDc(hdc);
    auto rgn = LookupRegion(hrgn);
    if (!dc || !rgn) return -1;
    // 0 means there is no clip and leaves the caller's region untouched; -1 is a bad handle. The
    // meta region isn't included.
    if (!dc->state.clip) return 0;
    rgn->region = *dc->state.clip;
    return 1;
}

int WINAPI SetMetaRgn(HDC hdc) {
    auto dc = LookupDc(hdc);
    if (!dc) return ERROR;
    // The effective clip already combines clip and old meta region, so it becomes the new meta
    // region. It must be taken before the clip is dropped and the effective clip rebuilt.
    dc->state.metaRegion = dc->effectiveClip;
    dc->state.clip.reset();
    UpdateEffectiveClip(*dc);
    return ClipComplexity(*dc);
}

int WINAPI GetMetaRgn(HDC hdc, HRGN hrgn) {
    auto dc = LookupDc(hdc);
    auto rgn = LookupRegion(hrgn);
    if (!dc || !rgn) return 0;
    // Having no meta region gives the same 0 as a bad handle.
    if (!dc->state.metaRegion) return 0;
    rgn->region = *dc->state.metaRegion;
    return 1;
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
    auto dc = LookupDc(hdc);
    if (!dc) return -1;
    POINT p = ToDevice(dc->state, x, y);
    // The right and bottom edges are exclusive: on a surface 100 wide, x = 99 can be visible and x
    // = 100 can't.
    if (p.x < 0 || p.y < 0 || p.x >= dc->surface.width || p.y >= dc->surface.height) return FALSE;
    // The conditional applies to the whole "or" expression, so a DC without a clip reports TRUE
    // for points on the surface.
    return !dc->effectiveClip || RegionContains(*dc->effectiveClip, p.x, p.y) ? TRUE : FALSE;
}

}  // extern "C"
