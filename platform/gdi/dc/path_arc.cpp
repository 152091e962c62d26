// Elliptic arcs as cubic Béziers in logical space, each at most a quarter turn, with the
// control points moved to device space (an affine map keeps a Bézier a Bézier). The
// curves stay curves in the path and are flattened when the path is used.
#include "dc/path_arc.h"

#include <cmath>

#include "dc/mapping.h"
#include "dc/path_record.h"

namespace gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Ellipse {
    double cx, cy, rx, ry;
};

Ellipse EllipseOf(int left, int top, int right, int bottom) {
    return Ellipse{(static_cast<double>(left) + right) / 2, (static_cast<double>(top) + bottom) / 2,
                   std::fabs(static_cast<double>(right) - left) / 2, std::fabs(static_cast<double>(bottom) - top) / 2};
}

// The parameter of the point where the radial through (x, y) meets the ellipse.
double ParameterOf(const Ellipse& e, int x, int y) {
    double dx = x - e.cx, dy = y - e.cy;
    if (dx == 0 && dy == 0) return 0;
    if (e.rx == 0 || e.ry == 0) return std::atan2(dy, dx);
    return std::atan2(dy * e.rx, dx * e.ry);
}

POINT PointAt(const Ellipse& e, double t) {
    return POINT{RoundCoord(e.cx + e.rx * std::cos(t)), RoundCoord(e.cy + e.ry * std::sin(t))};
}

// Appends the curve from parameter `from` over `sweep` radians; the start point is
// already in the path.
void AddCurves(Dc& dc, const Ellipse& e, double from, double sweep) {
    int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9));
    if (pieces < 1) pieces = 1;
    double step = sweep / pieces, k = 4.0 / 3.0 * std::tan(step / 4);
    Path& p = dc.state.path;
    for (int i = 0; i < pieces; ++i) {
        double a = from + step * i, b = a + step;
        double x0 = std::cos(a), y0 = std::sin(a), x3 = std::cos(b), y3 = std::sin(b);
        double c[3][2] = {{x0 - k * y0, y0 + k * x0}, {x3 + k * y3, y3 - k * x3}, {x3, y3}};
        for (auto& q : c)
            if (!PathAdd(p, ToDeviceFx(dc.state, e.cx + e.rx * q[0], e.cy + e.ry * q[1]), PT_BEZIERTO)) return;
    }
    p.newFigure = false;
}

raster::PointFx DeviceAt(const Dc& dc, const Ellipse& e, double t) {
    return ToDeviceFx(dc.state, e.cx + e.rx * std::cos(t), e.cy + e.ry * std::sin(t));
}

// Increasing parameters turn clockwise on a y-down device; a mapping that flips one axis
// turns them the other way.
bool CounterclockwiseIsDecreasing(const DcState& s) {
    Matrix m = DeviceMatrix(s);
    return m.m11 * m.m22 - m.m12 * m.m21 > 0;
}

}  // namespace

void RecordArc(Dc& dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, ArcFigure kind,
               POINT* end) {
    Ellipse e = EllipseOf(left, top, right, bottom);
    double from = ParameterOf(e, xs, ys), to = ParameterOf(e, xe, ye);
    bool decreasing = CounterclockwiseIsDecreasing(dc.state) == (dc.state.arcDirection == AD_COUNTERCLOCKWISE);
    double sweep = to - from;
    // Equal radials draw the whole ellipse.
    if (decreasing) {
        while (sweep >= 0) sweep -= 2 * kPi;
    } else {
        while (sweep <= 0) sweep += 2 * kPi;
    }
    if (end) *end = PointAt(e, to);
    Path& p = dc.state.path;
    raster::PointFx start = DeviceAt(dc, e, from);
    switch (kind) {
        case ArcFigure::ArcTo:
            PathLineTo(p, ToDeviceFx(dc.state, dc.state.current.x, dc.state.current.y), start);
            break;
        case ArcFigure::Pie:
            p.newFigure = true;
            PathMoveTo(p, ToDeviceFx(dc.state, e.cx, e.cy));
            PathAdd(p, start, PT_LINETO);
            break;
        case ArcFigure::Arc:
        case ArcFigure::Chord:
            p.newFigure = true;
            PathMoveTo(p, start);
            break;
    }
    AddCurves(dc, e, from, sweep);
    if (kind == ArcFigure::Chord || kind == ArcFigure::Pie) PathCloseFigure(p);
}

void RecordRoundRect(Dc& dc, int left, int top, int right, int bottom, int w, int h) {
    double l = std::fmin(left, right), r = std::fmax(left, right), t = std::fmin(top, bottom),
           b = std::fmax(top, bottom);
    double rx = std::fmin(std::fabs(w) / 2.0, (r - l) / 2), ry = std::fmin(std::fabs(h) / 2.0, (b - t) / 2);
    Path& p = dc.state.path;
    p.newFigure = true;
    // From the top edge's right end, counterclockwise as the device shows it.
    PathMoveTo(p, ToDeviceFx(dc.state, r - rx, t));
    struct Corner {
        double cx, cy, from;
    } corners[4] = {{l + rx, t + ry, -kPi / 2}, {l + rx, b - ry, kPi}, {r - rx, b - ry, kPi / 2}, {r - rx, t + ry, 0}};
    const raster::PointFx lineEnds[4] = {ToDeviceFx(dc.state, l + rx, t), ToDeviceFx(dc.state, l, b - ry),
                                         ToDeviceFx(dc.state, r - rx, b), ToDeviceFx(dc.state, r, t + ry)};
    for (int i = 0; i < 4; ++i) {
        PathAdd(p, lineEnds[i], PT_LINETO);
        AddCurves(dc, Ellipse{corners[i].cx, corners[i].cy, rx, ry}, corners[i].from, -kPi / 2);
    }
    PathCloseFigure(p);
}

}  // namespace gdi
