// Lines and curves: MoveToEx, LineTo, Polyline(To), PolyPolyline, PolyBezier(To), PolyDraw,
// AngleArc. Inside BeginPath/EndPath they add to the path instead of drawing.
#include <cmath>

#include "dc/draw_objects.h"
#include "dc/mapping.h"
#include "dc/path_record.h"
#include "input_limits.h"

using namespace gdi;

namespace {

// Bounds the work of one call from caller data.
constexpr size_t kMaxPoints = mf_limits::kMaxDrawPoints;

// Strokes an open polyline whose points are already device pixels. Fewer than two points or a null
// pen count as success with nothing drawn. With continueStyle the engine gets the DC's own
// lineStyle, so the pen pattern runs on from the previous call; otherwise it gets a throwaway
// state and the DC's stays as it was.
bool StrokeDevice(Dc& dc, const std::vector<POINT>& pts, bool continueStyle) {
    if (pts.size() < 2 || PenIsNull(dc.state.pen.get())) return true;
    DrawContext c = MakeDrawContext(dc);
    raster::LineStyleState fresh;
    c.device->Polyline(c.target, c.state, c.pen, pts.data(), pts.size(), false,
                     continueStyle ? &dc.state.lineStyle : &fresh);
    return true;
}

// Counterpart of StrokeDevice for the finer PointFx coordinates of flattened curves. It hands over
// no line-style state, so a curve neither continues nor advances the pattern that LineTo keeps.
bool StrokeFx(Dc& dc, const std::vector<raster::PointFx>& pts) {
    if (pts.size() < 2 || PenIsNull(dc.state.pen.get())) return true;
    DrawContext c = MakeDrawContext(dc);
    c.device->PolylineFx(c.target, c.state, c.pen, pts.data(), pts.size(), false, nullptr);
    return true;
}

// Logical Bézier points (start included) flattened in device space.
bool FlattenLogicalBezier(const DcState& s, const POINT* pts, size_t count, std::vector<raster::PointFx>* out) {
    // Growing the vector can throw, and the extern "C" callers have no handler around this call,
    // so a failure is turned into false here.
    try {
        out->clear();
        out->push_back(ToDeviceFx(s, pts[0].x, pts[0].y));
        // After the start point, each group of three is two handles and an end point. With count 7
        // the loop runs for i = 1 and i = 4 and stops at 7. Each curve starts at the last point in
        // out, which joins it to the one before.
        for (size_t i = 1; i + 2 < count; i += 3) {
            raster::PointFx p0 = out->back();
            FlattenBezier(p0, ToDeviceFx(s, pts[i].x, pts[i].y), ToDeviceFx(s, pts[i + 1].x, pts[i + 1].y),
                          ToDeviceFx(s, pts[i + 2].x, pts[i + 2].y), out);
        }
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

// Reports the old position before overwriting it, so lppt gets where the pen was.
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->state.current;
    dc->state.current = POINT{x, y};
    // A move starts the pen pattern afresh; without this reset the next LineTo would go on with
    // the pattern of an unrelated line.
    dc->state.lineStyle = raster::LineStyleState{};
    // The logical position is updated even while a path is recorded; the path gets the same point
    // in device space.
    if (RecordingPath(*dc)) PathMoveTo(dc->state.path, ToDeviceFx(dc->state, x, y));
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    DcState& s = dc->state;
    // Saved before the current position is overwritten, since both the path and the stroke need
    // the two ends of the line.
    POINT from = s.current;
    s.current = POINT{x, y};
    if (RecordingPath(*dc)) {
        PathLineTo(s.path, ToDeviceFx(s, from.x, from.y), ToDeviceFx(s, x, y));
        return TRUE;
    }
    POINT two[2] = {from, POINT{x, y}};
    std::vector<POINT> dev;
    if (!ToDevicePoints(s, two, 2, &dev)) return FALSE;
    // Passing true makes a chain of LineTo calls share one running pattern, until MoveToEx resets
    // it.
    return StrokeDevice(*dc, dev, true) ? TRUE : FALSE;
}

// Neither reads nor moves the current position. The test for cpt below 2 comes before the cast to
// size_t, so a negative count never turns into a huge one.
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
    auto dc = LookupDc(hdc);
    if (!dc || apt == nullptr || cpt < 2 || static_cast<size_t>(cpt) > kMaxPoints) return FALSE;
    if (RecordingPath(*dc)) {
        RecordPolyline(*dc, apt, static_cast<size_t>(cpt), false);
        return TRUE;
    }
    std::vector<POINT> dev;
    if (!ToDevicePoints(dc->state, apt, static_cast<size_t>(cpt), &dev)) return FALSE;
    return StrokeDevice(*dc, dev, false) ? TRUE : FALSE;
}

BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt) {
    auto dc = LookupDc(hdc);
    if (!dc || apt == nullptr || cpt == 0 || cpt > kMaxPoints) return FALSE;
    DcState& s = dc->state;
    if (RecordingPath(*dc)) {
        RecordPolylineTo(*dc, apt, cpt);
        s.current = apt[cpt - 1];
        return TRUE;
    }
    // The current position goes in front of the caller's points, so cpt points give cpt segments
    // and a single point is enough to draw a line.
    std::vector<POINT> logical;
    try {
        logical.reserve(cpt + 1);
        logical.push_back(s.current);
        logical.insert(logical.end(), apt, apt + cpt);
    } catch (...) {
        return FALSE;
    }
    std::vector<POINT> dev;
    if (!ToDevicePoints(s, logical.data(), logical.size(), &dev)) return FALSE;
    // Moved only once the conversion has succeeded, so on the earlier failures the position stays
    // where it was.
    s.current = apt[cpt - 1];
    return StrokeDevice(*dc, dev, false) ? TRUE : FALSE;
}

BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz) {
    auto dc = LookupDc(hdc);
    if (!dc || apt == nullptr || asz == nullptr || csz == 0) return FALSE;
    // All counts are checked before anything is drawn or recorded, so a line with fewer than two
    // points or too large a total refuses the whole call.
    size_t total = 0;
    for (DWORD i = 0; i < csz; ++i) {
        if (asz[i] < 2) return FALSE;
        total += asz[i];
        if (total > kMaxPoints) return FALSE;
    }
    const POINT* p = apt;
    for (DWORD i = 0; i < csz; ++i) {
        if (RecordingPath(*dc)) {
            RecordPolyline(*dc, p, asz[i], false);
        } else {
            // Each line is converted and stroked by itself with a fresh pattern. If a later
            // conversion fails, the lines already stroked remain although the result is FALSE.
            std::vector<POINT> dev;
            if (!ToDevicePoints(dc->state, p, asz[i], &dev)) return FALSE;
            StrokeDevice(*dc, dev, false);
        }
        p += asz[i];
    }
    return TRUE;
}

// Needs a start point plus three points for each curve, so 4, 7 or 10 points pass and 5 or 6 are
// refused. The current position is not involved.
BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt) {
    auto dc = LookupDc(hdc);
    if (!dc || apt == nullptr || cpt < 4 || (cpt - 1) % 3 != 0 || cpt > kMaxPoints) return FALSE;
    if (RecordingPath(*dc)) {
        RecordBezier(*dc, apt, cpt, false);
        return TRUE;
    }
    std::vector<raster::PointFx> fx;
    if (!FlattenLogicalBezier(dc->state, apt, cpt, &fx)) return FALSE;
    return StrokeFx(*dc, fx) ? TRUE : FALSE;
}

// Takes multiples of three because the current position serves as the start point: 6 points become
// the 7 that FlattenLogicalBezier expects for two curves.
BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt) {
    auto dc = LookupDc(hdc);
    if (!dc || apt == nullptr || cpt < 3 || cpt % 3 != 0 || cpt > kMaxPoints) return FALSE;
    DcState& s = dc->state;
    if (RecordingPath(*dc)) {
        RecordBezier(*dc, apt, cpt, true);
        s.current = apt[cpt - 1];
        return TRUE;
    }
    std::vector<POINT> logical;
    try {
        logical.reserve(cpt + 1);
        logical.push_back(s.current);
        logical.insert(logical.end(), apt, apt + cpt);
    } catch (...) {
        return FALSE;
    }
    std::vector<raster::PointFx> fx;
    if (!FlattenLogicalBezier(s, logical.data(), logical.size(), &fx)) return FALSE;
    s.current = apt[cpt - 1];
    return StrokeFx(*dc, fx) ? TRUE : FALSE;
}

BOOL WINAPI PolyDraw(HDC hdc, const POINT* apt, const BYTE* aj, int cpt) {
    auto dc = LookupDc(hdc);
    if (!dc || apt == nullptr || aj == nullptr || cpt <= 0 || static_cast<size_t>(cpt) > kMaxPoints) return FALSE;
    // Check the types first: GDI draws nothing when any is invalid.
    for (int i = 0; i < cpt; ++i) {
        // The close flag may be combined with a line or curve type, so it is masked off before the
        // type is compared.
        BYTE t = aj[i] & ~PT_CLOSEFIGURE;
        if (t == PT_BEZIERTO) {
            // Curve points must come in threes. The bound on i + 2 is tested first, which keeps
            // the two look-ahead reads inside the array; skipping 2 plus the loop's own step then
            // passes the whole group.
            if (i + 2 >= cpt || (aj[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
                (aj[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
                return FALSE;
            i += 2;
        } else if (t != PT_MOVETO && t != PT_LINETO) {
            return FALSE;
        }
    }
    // Without a leading PT_MOVETO the first figure starts at the current position, so that is
    // where a close returns to.
    POINT figureStart = dc->state.current;
    for (int i = 0; i < cpt; ++i) {
        BYTE t = aj[i] & ~PT_CLOSEFIGURE;
        if (t == PT_MOVETO) {
            // Each step goes through the public calls, which look after the current position, the
            // running pattern and path recording.
            MoveToEx(hdc, apt[i].x, apt[i].y, nullptr);
            figureStart = apt[i];
        } else if (t == PT_LINETO) {
            LineTo(hdc, apt[i].x, apt[i].y);
        } else {
            PolyBezierTo(hdc, apt + i, 3);
            i += 2;
        }
        // For a curve, i already stands on the third point of the group, so only that point's
        // close flag counts.
        if (aj[i] & PT_CLOSEFIGURE) {
            if (RecordingPath(*dc)) {
                PathCloseFigure(dc->state.path);
            } else {
                // Outside a path, closing is an ordinary line back to the figure's start, which
                // also leaves the current position there.
                LineTo(hdc, figureStart.x, figureStart.y);
            }
        }
    }
    return TRUE;
}

BOOL WINAPI AngleArc(HDC hdc, int x, int y, DWORD r, FLOAT startAngle, FLOAT sweepAngle) {
    auto dc = LookupDc(hdc);
    if (!dc || r > 0x7FFFFFF || !std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return FALSE;
    // A line from the current position to the arc's start, then the arc, flattened
    // counter-clockwise (y up on the page) from startAngle over sweepAngle degrees.
    double sweep = std::fmax(-3600.0, std::fmin(3600.0, sweepAngle));
    // At most 5 degrees a step: a sweep of 90 gives 18 steps and 19 points, and the clamp to 3600
    // limits it to 720 steps. A zero sweep still gets one step, which also avoids dividing by zero
    // below.
    int steps = static_cast<int>(std::ceil(std::fabs(sweep) / 5.0));
    if (steps < 1) steps = 1;
    std::vector<POINT> pts;
    try {
        for (int i = 0; i <= steps; ++i) {
            double a = (startAngle + sweep * i / steps) * M_PI / 180.0;
            pts.push_back(POINT{RoundCoord(x + r * std::cos(a)), RoundCoord(y - r * std::sin(a))});
        }
    } catch (...) {
        return FALSE;
    }
    // LineTo leaves the current position at pts[0]. PolylineTo puts that point in front itself, so
    // it is handed the points from pts[1] on. Both calls record when a path is open.
    if (!LineTo(hdc, pts[0].x, pts[0].y)) return FALSE;
    return PolylineTo(hdc, pts.data() + 1, static_cast<DWORD>(pts.size() - 1));
}

}  // extern "C"
