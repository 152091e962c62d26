#include "path/path.h"

#include <algorithm>
#include <cstdint>

#include "playback_budget.h"

namespace gdi {

namespace {

// The points to change: a copy of their own when a saved state shares them.
PathPoints& Own(Path& p) {
    if (!p.figures) {
        p.figures = std::make_shared<PathPoints>();
    } else if (p.figures.use_count() > 1) {
        ReserveBytes(p.figures->points.size() * (sizeof(raster::PointFx) + 1));
        p.figures = std::make_shared<PathPoints>(*p.figures);
    }
    return *p.figures;
}

// GDI keeps a path's points, Bézier control points too, on whole device pixels: a figure
// is filled, stroked or made a clip from those, not from where the transform put them.
int32_t OnWholePixel(int32_t v) {
    constexpr int64_t kOne = int64_t{1} << raster::kFxShift;
    const int64_t pixel = (int64_t{v} + kOne / 2) >> raster::kFxShift;
    return static_cast<int32_t>(std::clamp<int64_t>(pixel * kOne, INT32_MIN, INT32_MAX));
}

}  // namespace

void PathClear(Path& p) {
    p.state = PathState::None;
    p.figures.reset();
    p.newFigure = true;
}

bool PathAdd(Path& p, raster::PointFx pt, uint8_t type) {
    if (p.Size() >= kMaxPathPoints || !ReserveBytes(sizeof(raster::PointFx) + 1)) {
        PathClear(p);
        return false;
    }
    try {
        PathPoints& f = Own(p);
        f.points.push_back(raster::PointFx{OnWholePixel(pt.x), OnWholePixel(pt.y)});
        f.types.push_back(type);
    } catch (...) {
        PathClear(p);
        return false;
    }
    return true;
}

void PathMoveTo(Path& p, raster::PointFx pt) {
    // A move replaces a move that started no segment.
    if (!p.Empty() && p.figures->types.back() == PT_MOVETO) {
        Own(p).points.back() = pt;
        return;
    }
    PathAdd(p, pt, PT_MOVETO);
    p.newFigure = false;
}

void PathLineTo(Path& p, raster::PointFx from, raster::PointFx pt) {
    if (p.newFigure || p.Empty()) {
        PathMoveTo(p, from);
        p.newFigure = false;
    }
    PathAdd(p, pt, PT_LINETO);
}

void PathCloseFigure(Path& p) {
    if (!p.Empty() && p.figures->types.back() != PT_MOVETO) Own(p).types.back() |= PT_CLOSEFIGURE;
    p.newFigure = true;
}

void FlattenPathFigures(const Path& p, std::vector<raster::PointFx>* pts, std::vector<int>* counts,
                        std::vector<bool>* closed) {
    pts->clear();
    counts->clear();
    closed->clear();
    size_t figureStart = 0;
    auto finish = [&](bool isClosed) {
        int n = static_cast<int>(pts->size() - figureStart);
        if (n > 0) {
            counts->push_back(n);
            closed->push_back(isClosed);
        }
        figureStart = pts->size();
    };
    if (p.Empty()) {
        finish(false);
        return;
    }
    const std::vector<raster::PointFx>& points = p.figures->points;
    const std::vector<uint8_t>& types = p.figures->types;
    // The room for every point first: growing as curves come would copy them again and
    // again. A curve starts at the path's point before it (its last flattened point is
    // its end point exactly); its step count is kept for the second pass.
    std::vector<uint16_t> curveSteps;
    size_t total = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if ((types[i] & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i + 2 < points.size() && total > 0) {
            const int steps = BezierSteps(points[i - 1], points[i], points[i + 1], points[i + 2]);
            curveSteps.push_back(static_cast<uint16_t>(steps));
            total += static_cast<size_t>(steps);
            i += 2;
        } else {
            ++total;
        }
    }
    pts->reserve(total);
    size_t curve = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        uint8_t type = types[i] & ~PT_CLOSEFIGURE;
        if (type == PT_MOVETO) {
            finish(false);
            pts->push_back(points[i]);
        } else if (type == PT_BEZIERTO && i + 2 < points.size() && !pts->empty()) {
            raster::PointFx curvePoints[kMaxBezierSteps];
            const int steps = curveSteps[curve++];
            FlattenBezierSteps(pts->back(), points[i], points[i + 1], points[i + 2], steps, curvePoints);
            pts->insert(pts->end(), curvePoints, curvePoints + steps);
            i += 2;
        } else {
            pts->push_back(points[i]);
        }
        if (types[i] & PT_CLOSEFIGURE) finish(true);
    }
    finish(false);
}

}  // namespace gdi
