// Paths: figures recorded between BeginPath and EndPath, kept in device space.
//
// Points are device coordinates in 1/16 pixel, put on whole pixels as they are added, each
// with a PolyDraw type (PT_MOVETO, PT_LINETO, PT_BEZIERTO, optionally with
// PT_CLOSEFIGURE). Curves are flattened when the path is used, with the same subdivision
// as PolyBezier drawing.
#ifndef METAFILTER_GDI_PATH_PATH_H
#define METAFILTER_GDI_PATH_PATH_H

#include <cstdint>
#include <memory>
#include <vector>

#include "raster/raster.h"
#include "input_limits.h"

namespace gdi {

enum class PathState { None, Open, Closed };

// The points of a path and their types. Saved DC states share them until one changes.
struct PathPoints {
    std::vector<raster::PointFx> points;
    std::vector<uint8_t> types;
};

struct Path {
    PathState state = PathState::None;
    std::shared_ptr<PathPoints> figures;  // null: no points
    bool newFigure = true;                // the next point starts a figure with PT_MOVETO

    size_t Size() const noexcept { return figures ? figures->points.size() : 0; }
    bool Empty() const noexcept { return Size() == 0; }
};

// Most points one path may collect; beyond it the path is abandoned, as a failed
// allocation would.
constexpr size_t kMaxPathPoints = mf_limits::kMaxPathPoints;

void PathClear(Path& p);
// Appends a point; false (and the path abandoned) when the limit is reached or the
// playback budget refuses the bytes.
bool PathAdd(Path& p, raster::PointFx pt, uint8_t type);
void PathMoveTo(Path& p, raster::PointFx pt);
void PathLineTo(Path& p, raster::PointFx from, raster::PointFx pt);
void PathCloseFigure(Path& p);

// The path flattened to polygons (curves subdivided): points and the count per figure.
// Every figure is returned; `closed` tells which ones were closed explicitly.
void FlattenPathFigures(const Path& p, std::vector<raster::PointFx>* pts, std::vector<int>* counts,
                        std::vector<bool>* closed);

// Bézier flattening shared by PolyBezier drawing and paths: the curve from p0 through
// control points p1, p2 to p3, appended to out without p0.
void FlattenBezier(raster::PointFx p0, raster::PointFx p1, raster::PointFx p2, raster::PointFx p3,
                   std::vector<raster::PointFx>* out);
// The same in parts: the number of points the curve gives (2 .. kMaxBezierSteps), and
// those points written to o.
constexpr int kMaxBezierSteps = 512;
int BezierSteps(raster::PointFx p0, raster::PointFx p1, raster::PointFx p2, raster::PointFx p3);
void FlattenBezierSteps(raster::PointFx p0, raster::PointFx p1, raster::PointFx p2, raster::PointFx p3, int steps,
                        raster::PointFx* o);
// How many points the flattening works out at once: 4 where the processor has 256-bit
// lanes, else 2 (1 without SSE2). SetBezierLanes(2) keeps it to 2 (tests check both ways
// give the same points), 0 lets the processor decide again.
int BezierLanes() noexcept;
void SetBezierLanes(int lanes) noexcept;

}  // namespace gdi

#endif
