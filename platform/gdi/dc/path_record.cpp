/*
 * Adds figures to the DC's path, turning logical points into fixed-point device points as they
 * arrive, so a later mapping change does not move them. The recorders do not check that a path is
 * open; RecordingPath answers that for their callers. Separate figures set newFigure before moving
 * to their first point, while the continuing forms start from the current position.
 */
#include "dc/path_record.h"

#include "dc/mapping.h"

namespace gdi {

bool RecordingPath(const Dc& dc) noexcept { return dc.state.path.state == PathState::Open; }

void RecordPolyline(Dc& dc, const POINT* pts, size_t count, bool closed) {
    if (count == 0) return;
    Path& p = dc.state.path;
    p.newFigure = true;
    PathMoveTo(p, ToDeviceFx(dc.state, pts[0].x, pts[0].y));
    for (size_t i = 1; i < count; ++i)
        if (!PathAdd(p, ToDeviceFx(dc.state, pts[i].x, pts[i].y), PT_LINETO)) return;
    if (closed) PathCloseFigure(p);
}

// Reads the DC's current position but does not advance it.
void RecordPolylineTo(Dc& dc, const POINT* pts, size_t count) {
    Path& p = dc.state.path;
    raster::PointFx from = ToDeviceFx(dc.state, dc.state.current.x, dc.state.current.y);
    for (size_t i = 0; i < count; ++i) {
        raster::PointFx to = ToDeviceFx(dc.state, pts[i].x, pts[i].y);
        PathLineTo(p, from, to);
        from = to;
    }
}

// Without fromCurrent, pts[0] is read unchecked, so count must be at least 1; four points then
// make a move and one curve.
void RecordBezier(Dc& dc, const POINT* pts, size_t count, bool fromCurrent) {
    Path& p = dc.state.path;
    size_t i = 0;
    if (fromCurrent) {
        if (p.newFigure || p.Empty()) {
            PathMoveTo(p, ToDeviceFx(dc.state, dc.state.current.x, dc.state.current.y));
            p.newFigure = false;
        }
    } else {
        p.newFigure = true;
        PathMoveTo(p, ToDeviceFx(dc.state, pts[0].x, pts[0].y));
        i = 1;
    }
    for (; i < count; ++i)
        if (!PathAdd(p, ToDeviceFx(dc.state, pts[i].x, pts[i].y), PT_BEZIERTO)) return;
}

void RecordClosedFx(Dc& dc, const raster::PointFx* pts, size_t count) {
    if (count == 0) return;
    Path& p = dc.state.path;
    p.newFigure = true;
    PathMoveTo(p, pts[0]);
    for (size_t i = 1; i < count; ++i)
        if (!PathAdd(p, pts[i], PT_LINETO)) return;
    PathCloseFigure(p);
}

}  // namespace gdi
