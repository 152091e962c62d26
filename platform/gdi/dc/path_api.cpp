// BeginPath … SelectClipPath: the path bracket and what can be done with a finished path.
#include "dc/clip.h"
#include "dc/draw_objects.h"
#include "dc/path_record.h"
#include "objects/region_scan.h"

using namespace gdi;

namespace {

// A finished path reduced to polylines: pts holds the points of all figures end to end, counts[i]
// the number of points of figure i, and closed[i] whether its last point joins its first. A reader
// must advance a running start by counts[i] to find the next figure.
struct Flat {
    std::vector<raster::PointFx> pts;
    std::vector<int> counts;
    std::vector<bool> closed;
};

// Only a path ended by EndPath qualifies; an open one is refused and left alone. Past that test
// the path is used up whether flattening succeeds or throws, so a second FillPath or StrokePath
// needs a new bracket.
bool TakeClosedPath(Dc& dc, Flat* out) {
    if (dc.state.path.state != PathState::Closed) return false;
    try {
        FlattenPathFigures(dc.state.path, &out->pts, &out->counts, &out->closed);
    } catch (...) {
        PathClear(dc.state.path);
        return false;
    }
    PathClear(dc.state.path);
    return true;
}

// All figures go to the device in one call, so the polygon fill mode decides how overlapping
// figures combine.
void Fill(Dc& dc, const Flat& f) {
    if (f.counts.empty()) return;
    DrawContext c = MakeDrawContext(dc);
    c.device->FillPolygonsFx(c.target, c.state, c.brush, f.pts.data(), f.counts.data(), f.counts.size(),
                           dc.state.polyFillMode);
}

// Each figure is a polyline of its own, so no line joins the end of one to the start of the next.
void Stroke(Dc& dc, const Flat& f) {
    if (PenIsNull(dc.state.pen.get())) return;
    DrawContext c = MakeDrawContext(dc);
    size_t start = 0;
    for (size_t i = 0; i < f.counts.size(); ++i) {
        c.device->PolylineFx(c.target, c.state, c.pen, f.pts.data() + start, static_cast<size_t>(f.counts[i]),
                           f.closed[i], nullptr);
        start += static_cast<size_t>(f.counts[i]);
    }
}

// Rounds the points to whole pixels, halves upward: with a shift of 4, 24 (1.5 pixels) gives (24 +
// 8) >> 4 = 2 and -24 gives -1.
bool PathRegion(const Flat& f, int mode, const RECT& window, Region* out) {
    std::vector<POINT> pts;
    pts.reserve(f.pts.size());
    constexpr int kHalf = 1 << (raster::kFxShift - 1);
    for (const raster::PointFx& p : f.pts)
        pts.push_back(POINT{(p.x + kHalf) >> raster::kFxShift, (p.y + kHalf) >> raster::kFxShift});
    // A path without figures is a valid empty region, not a failure, so SelectClipPath still
    // applies it.
    if (f.counts.empty()) {
        out->rects.clear();
        return true;
    }
    return ScanPolyPolygonRegion(pts.data(), f.counts.data(), static_cast<int>(f.counts.size()), mode, out, &window);
}

}  // namespace

extern "C" {

BOOL WINAPI BeginPath(HDC hdc) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    // A path already open or finished is dropped, so calling this twice starts over.
    PathClear(dc->state.path);
    dc->state.path.state = PathState::Open;
    return TRUE;
}

BOOL WINAPI EndPath(HDC hdc) {
    auto dc = LookupDc(hdc);
    // Only an open path can be finished; a second EndPath fails and leaves the finished path
    // usable.
    if (!dc || dc->state.path.state != PathState::Open) return FALSE;
    dc->state.path.state = PathState::Closed;
    return TRUE;
}

BOOL WINAPI AbortPath(HDC hdc) {
    auto dc = LookupDc(hdc);
    // Succeeds even when there is no path to drop.
    if (!dc) return FALSE;
    PathClear(dc->state.path);
    return TRUE;
}

BOOL WINAPI CloseFigure(HDC hdc) {
    auto dc = LookupDc(hdc);
    if (!dc || dc->state.path.state != PathState::Open) return FALSE;
    PathCloseFigure(dc->state.path);
    return TRUE;
}

BOOL WINAPI FillPath(HDC hdc) {
    auto dc = LookupDc(hdc);
    Flat f;
    if (!dc || !TakeClosedPath(*dc, &f)) return FALSE;
    Fill(*dc, f);
    return TRUE;
}

BOOL WINAPI StrokePath(HDC hdc) {
    auto dc = LookupDc(hdc);
    Flat f;
    if (!dc || !TakeClosedPath(*dc, &f)) return FALSE;
    Stroke(*dc, f);
    return TRUE;
}

BOOL WINAPI StrokeAndFillPath(HDC hdc) {
    auto dc = LookupDc(hdc);
    Flat f;
    if (!dc || !TakeClosedPath(*dc, &f)) return FALSE;
    // The path is taken once and drawn twice from the flat copy. The fill goes first so that the
    // outline lies on top of it.
    Fill(*dc, f);
    // Every figure of a filled path is outlined closed.
    for (size_t i = 0; i < f.closed.size(); ++i) f.closed[i] = true;
    Stroke(*dc, f);
    return TRUE;
}

BOOL WINAPI FlattenPath(HDC hdc) {
    auto dc = LookupDc(hdc);
    if (!dc || dc->state.path.state != PathState::Closed) return FALSE;
    Flat f;
    // Unlike the drawing calls, this keeps the path: its curves become lines and it stays finished
    // for a later fill or stroke.
    FlattenPathFigures(dc->state.path, &f.pts, &f.counts, &f.closed);
    Path flat;
    flat.state = PathState::Closed;
    size_t start = 0;
    for (size_t i = 0; i < f.counts.size(); ++i) {
        // With counts {3, 2}, points 0 and 3 become moves and 1, 2 and 4 lines, since start is 0
        // and then 3.
        for (int k = 0; k < f.counts[i]; ++k)
            PathAdd(flat, f.pts[start + k], static_cast<uint8_t>(k == 0 ? PT_MOVETO : PT_LINETO));
        if (f.closed[i]) PathCloseFigure(flat);
        start += static_cast<size_t>(f.counts[i]);
    }
    flat.state = PathState::Closed;
    dc->state.path = std::move(flat);
    return TRUE;
}

BOOL WINAPI WidenPath(HDC hdc) {
    // The widened outline is not built yet: the path stays as it is (a later stroke draws
    // the same figure with the pen instead of filling its outline), and the call says so.
    (void)hdc;
    return FALSE;
}

BOOL WINAPI SelectClipPath(HDC hdc, int mode) {
    auto dc = LookupDc(hdc);
    Flat f;
    // The mode is tested before the path is taken, so a bad mode leaves the path in place.
    if (!dc || mode < RGN_AND || mode > RGN_COPY || !TakeClosedPath(*dc, &f)) return FALSE;
    try {
        Region r;
        if (!PathRegion(f, dc->state.polyFillMode, ScanWindow(*dc), &r)) return FALSE;
        return ApplyClip(*dc, &r, mode) != ERROR ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

HRGN WINAPI PathToRegion(HDC hdc) {
    auto dc = LookupDc(hdc);
    Flat f;
    if (!dc || !TakeClosedPath(*dc, &f)) return nullptr;
    try {
        Region r;
        // The region is in device pixels, as the path's points are; the DC's clip is not changed.
        if (!PathRegion(f, dc->state.polyFillMode, ScanWindow(*dc), &r)) return nullptr;
        return InsertRegion(std::move(r));
    } catch (...) {
        return nullptr;
    }
}

}  // extern "C"
