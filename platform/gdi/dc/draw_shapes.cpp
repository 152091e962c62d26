// Filled figures: Polygon, PolyPolygon, Rectangle, RoundRect, Ellipse, Arc, Chord, Pie.
#include <algorithm>
#include <cmath>

#include "dc/draw_objects.h"
#include "dc/mapping.h"
#include "dc/path_arc.h"
#include "dc/path_record.h"
#include "input_limits.h"

using namespace gdi;

namespace {

// Limits the summed points of one PolyPolygon call, and so of Polygon, which goes through it.
constexpr size_t kMaxPoints = mf_limits::kMaxDrawPoints;

// Maps a logical box to device pixels. Outside the advanced mode the corners keep the order the
// mapping gave them, so a mirrored box arrives mirrored.
RECT DeviceBox(const DcState& s, int left, int top, int right, int bottom) {
    POINT a = ToDevice(s, left, top), b = ToDevice(s, right, bottom);
    if (s.mapping.graphicsMode() != GM_ADVANCED) return RECT{a.x, a.y, b.x, b.y};
    // In the advanced mode boxes include their right and bottom edges.
    RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // Comes after the normalising, so the extra pixel lands on the true right and bottom even when
    // the mapping mirrors. With an identity mapping, 10 to 20 becomes 10 to 21.
    r.right += 1;
    r.bottom += 1;
    return r;
}

// The four corners of a logical box, for transforms that rotate or shear.
void BoxCorners(const DcState& s, int left, int top, int right, int bottom, POINT out[4]) {
    // The corners go round the outline in order; swapping two of them would make the polygon cross
    // itself.
    out[0] = ToDevice(s, left, top);
    out[1] = ToDevice(s, right, top);
    out[2] = ToDevice(s, right, bottom);
    out[3] = ToDevice(s, left, bottom);
}

void RecordEllipseFx(Dc& dc, int left, int top, int right, int bottom) {
    // Four Bézier quarters with the usual 0.5523 handle length, flattened.
    const double k = 0.5522847498;
    // In double: box edges near the 32-bit limits must not overflow their sums.
    double cx = (static_cast<double>(left) + right) / 2.0, cy = (static_cast<double>(top) + bottom) / 2.0;
    // The radii keep their sign: with right below left, rx is negative and the outline simply
    // starts at the other side. A box from 0 to 100 gives centre 50, radius 50 and handles of
    // about 27.6.
    double rx = (static_cast<double>(right) - left) / 2.0, ry = (static_cast<double>(bottom) - top) / 2.0;
    const DcState& s = dc.state;
    // Control points are mapped before flattening. An affine map of a Bézier is the Bézier of the
    // mapped points, so rotated and sheared ellipses come out right.
    auto fx = [&](double x, double y) { return ToDeviceFx(s, x, y); };
    std::vector<raster::PointFx> pts;
    try {
        // Starts at the middle of the right edge and passes the top, left and bottom middles back
        // to the start. Each quarter begins at the last point stored, so the order of these calls
        // matters.
        pts.push_back(fx(cx + rx, cy));
        FlattenBezier(pts.back(), fx(cx + rx, cy - k * ry), fx(cx + k * rx, cy - ry), fx(cx, cy - ry), &pts);
        FlattenBezier(pts.back(), fx(cx - k * rx, cy - ry), fx(cx - rx, cy - k * ry), fx(cx - rx, cy), &pts);
        FlattenBezier(pts.back(), fx(cx - rx, cy + k * ry), fx(cx - k * rx, cy + ry), fx(cx, cy + ry), &pts);
        FlattenBezier(pts.back(), fx(cx + k * rx, cy + ry), fx(cx + rx, cy + k * ry), fx(cx + rx, cy), &pts);
    } catch (...) {
        // The points are dropped as a whole, so the path never receives part of an ellipse.
        return;
    }
    RecordClosedFx(dc, pts.data(), pts.size());
}

// Shared body of Arc, Chord and Pie. The two extra points only give the directions of the radials
// from the box's centre and need not lie on the ellipse. The current position is neither used nor
// moved.
BOOL ArcCommon(HDC hdc, int l, int t, int r, int b, int x3, int y3, int x4, int y4, raster::ArcKind kind) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (RecordingPath(*dc)) {
        ArcFigure figure = kind == raster::ArcKind::Arc     ? ArcFigure::Arc
                           : kind == raster::ArcKind::Chord ? ArcFigure::Chord
                                                            : ArcFigure::Pie;
        RecordArc(*dc, l, t, r, b, x3, y3, x4, y4, figure, nullptr);
        return TRUE;
    }
    const DcState& s = dc->state;
    DrawContext c = MakeDrawContext(*dc);
    // A plain arc is an open line with no inside to fill. Only this call's copy of the brush is
    // changed, so the cached brush stays intact.
    if (kind == raster::ArcKind::Arc) c.brush.style = BS_NULL;
    RECT box = DeviceBox(s, l, t, r, b);
    POINT start = ToDevice(s, x3, y3), end = ToDevice(s, x4, y4);
    c.device->ArcShape(c.target, c.state, c.pen, c.brush, box, start, end, kind);
    return TRUE;
}

}  // namespace

extern "C" {

// A single polygon is the case of one count, so the address of cpt serves as the count array. The
// handle and the upper limit are checked in PolyPolygon.
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
    if (apt == nullptr || cpt < 2) return FALSE;
    return PolyPolygon(hdc, apt, &cpt, 1);
}

BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
    auto dc = LookupDc(hdc);
    if (!dc || apt == nullptr || asz == nullptr || csz <= 0) return FALSE;
    // Every count is checked before anything is recorded or drawn, and the sum is also the number
    // of points read from apt.
    size_t total = 0;
    for (int i = 0; i < csz; ++i) {
        if (asz[i] < 2) return FALSE;
        total += static_cast<size_t>(asz[i]);
        if (total > kMaxPoints) return FALSE;
    }
    if (RecordingPath(*dc)) {
        const POINT* p = apt;
        for (int i = 0; i < csz; ++i) {
            // The last argument, true, closes each polygon in the path, unlike the open lines of
            // Polyline.
            RecordPolyline(*dc, p, static_cast<size_t>(asz[i]), true);
            p += asz[i];
        }
        return TRUE;
    }
    std::vector<POINT> dev;
    // All polygons are converted in one go. Conversion is point for point, so the caller's counts
    // still divide the device points correctly.
    if (!ToDevicePoints(dc->state, apt, total, &dev)) return FALSE;
    DrawContext c = MakeDrawContext(*dc);
    c.device->PolyPolygon(c.target, c.state, c.pen, c.brush, dev.data(), asz, static_cast<size_t>(csz));
    return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    const DcState& s = dc->state;
    if (RecordingPath(*dc)) {
        // The path takes the four mapped corners, which holds for any transform and, unlike
        // DeviceBox, adds no extra pixel in the advanced mode.
        raster::PointFx pts[4] = {ToDeviceFx(s, left, top), ToDeviceFx(s, right, top), ToDeviceFx(s, right, bottom),
                                  ToDeviceFx(s, left, bottom)};
        RecordClosedFx(*dc, pts, 4);
        return TRUE;
    }
    DrawContext c = MakeDrawContext(*dc);
    // A RECT cannot describe a rotated or sheared box, so such a rectangle is drawn as a polygon
    // of four corners.
    if (!IsAxisAligned(DeviceMatrix(s))) {
        POINT corners[4];
        BoxCorners(s, left, top, right, bottom, corners);
        int four = 4;
        c.device->PolyPolygon(c.target, c.state, c.pen, c.brush, corners, &four, 1);
        return TRUE;
    }
    c.device->Rectangle(c.target, c.state, c.pen, c.brush, DeviceBox(s, left, top, right, bottom));
    return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (RecordingPath(*dc)) {
        RecordRoundRect(*dc, left, top, right, bottom, width, height);
        return TRUE;
    }
    const DcState& s = dc->state;
    DrawContext c = MakeDrawContext(*dc);
    // The corner ellipse is a size, not a position, so it is scaled without the mapping's offset.
    SIZE corner = SizeToDevice(s, width, height);
    c.device->RoundRect(c.target, c.state, c.pen, c.brush, DeviceBox(s, left, top, right, bottom), corner.cx, corner.cy);
    return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (RecordingPath(*dc)) {
        RecordEllipseFx(*dc, left, top, right, bottom);
        return TRUE;
    }
    DrawContext c = MakeDrawContext(*dc);
    c.device->Ellipse(c.target, c.state, c.pen, c.brush, DeviceBox(dc->state, left, top, right, bottom));
    return TRUE;
}

BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ArcCommon(hdc, x1, y1, x2, y2, x3, y3, x4, y4, raster::ArcKind::Arc);
}

BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ArcCommon(hdc, x1, y1, x2, y2, x3, y3, x4, y4, raster::ArcKind::Chord);
}

BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
    return ArcCommon(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2, raster::ArcKind::Pie);
}

// Draws a line from the current position to the arc's start, then the arc, and leaves the current
// position at the arc's end.
BOOL WINAPI ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (RecordingPath(*dc)) {
        POINT end;
        RecordArc(*dc, left, top, right, bottom, xr1, yr1, xr2, yr2, ArcFigure::ArcTo, &end);
        // RecordArc reports the arc's end through its last argument, which the other arc calls
        // leave null.
        dc->state.current = end;
        return TRUE;
    }
    // The line to the arc's start, the arc, and the current position at its end: the
    // points where the radials cut the ellipse.
    double cx = (static_cast<double>(left) + right) / 2.0, cy = (static_cast<double>(top) + bottom) / 2.0;
    // Absolute values make the radii positive whichever way round the edges are given.
    double rx = std::fabs(static_cast<double>(right) - left) / 2.0;
    double ry = std::fabs(static_cast<double>(bottom) - top) / 2.0;
    auto onEllipse = [&](int x, int y) {
        // Dividing by the radii first makes the angle the ellipse's own parameter, so the point
        // lies on the radial. For the box 0,0 to 200,100 and the point (200, 100) both quotients
        // are 1, the angle is 45 degrees and the result is about (170.7, 85.4) before rounding. A
        // zero radius is replaced by 1 to avoid dividing by zero.
        double a = std::atan2((y - cy) / (ry > 0 ? ry : 1), (x - cx) / (rx > 0 ? rx : 1));
        return POINT{RoundCoord(cx + rx * std::cos(a)), RoundCoord(cy + ry * std::sin(a))};
    };
    POINT start = onEllipse(xr1, yr1), end = onEllipse(xr2, yr2);
    // Leaves the current position at the arc's start. Arc does not move it, so it has to be set to
    // the end afterwards.
    LineTo(hdc, start.x, start.y);
    BOOL ok = Arc(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2);
    dc->state.current = end;
    return ok;
}

}  // extern "C"
