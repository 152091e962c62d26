#include "path/path.h"

#include <cmath>
#include <cstdlib>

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
        f.points.push_back(pt);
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

// std::lround for the range of a curve point (within int32), without the library call:
// the fraction left after truncation is exact, so the comparison with one half is too.
static int32_t RoundHalfAway(double v) {
    // Without branches: the fraction's side of one half is as good as random.
    int64_t i = static_cast<int64_t>(v);
    const double f = v - static_cast<double>(i);
    i += static_cast<int64_t>(f >= 0.5) - static_cast<int64_t>(f <= -0.5);
    return static_cast<int32_t>(i);
}

void FlattenBezier(raster::PointFx p0, raster::PointFx p1, raster::PointFx p2, raster::PointFx p3,
                   std::vector<raster::PointFx>* out) {
    // Uniform subdivision with a step count from the control polygon's length: about one
    // segment per 2 pixels of hull, at least 2, at most 512.
    double hull = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                  std::hypot(p3.x - p2.x, p3.y - p2.y);
    double pixels = hull / (1 << raster::kFxShift);
    int steps = static_cast<int>(std::ceil(pixels / 2));
    if (steps < 2) steps = 2;
    if (steps > 512) steps = 512;
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        double x = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
        double y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
        out->push_back(raster::PointFx{RoundHalfAway(x), RoundHalfAway(y)});
    }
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
    for (size_t i = 0; i < points.size(); ++i) {
        uint8_t type = types[i] & ~PT_CLOSEFIGURE;
        if (type == PT_MOVETO) {
            finish(false);
            pts->push_back(points[i]);
        } else if (type == PT_BEZIERTO && i + 2 < points.size() && !pts->empty()) {
            FlattenBezier(pts->back(), points[i], points[i + 1], points[i + 2], pts);
            i += 2;
        } else {
            pts->push_back(points[i]);
        }
        if (types[i] & PT_CLOSEFIGURE) finish(true);
    }
    finish(false);
}

}  // namespace gdi
