// Ellipse rows as real GDI draws them, found by measuring every box from 1x1 to 64x64.
//
// The rows come from an integer error-driven walk over one quadrant (the box-based
// form of the Bresenham ellipse, with diameters a = w - 1 and b = h - 1): starting at
// the middle row(s) on the outer columns, each step moves one column inwards when the
// doubled error is at least the x increment and one row outwards when it is at most the
// y increment, until the columns cross. The first column a row is reached at gives its
// fill extent, mirrored to the right and to the lower half. The walk stops as soon as
// the columns cross, so a long thin ellipse loses the rows beyond that point at its
// tips (GDI draws a 3 x 40 ellipse on 30 rows only); callers handle boxes of one or two
// pixels, which GDI draws as rectangles.
//
// The walk costs one step per column and row of a quadrant. Boxes beyond kWalkLimit take
// the continuous ellipse instead (centre sampling), which differs from the walk by at
// most a pixel at a few rows.
#include "raster/ellipse_rows.h"

#include <algorithm>
#include <cmath>

namespace gdi::raster {
namespace {

constexpr int64_t kWalkLimit = int64_t{1} << 23;

// Left inset of upper-half row uy of the continuous ellipse in the box; -1 when empty.
int64_t ContinuousInset(const EllipseGeom& g, int64_t uy) noexcept {
    double A = g.w / 2.0, B = g.h / 2.0;
    double dy = (uy + 0.5 - B) / B;
    double t = 1 - dy * dy;
    if (t < 0) return -1;
    double inset = std::ceil(A - A * std::sqrt(t) - 0.5);
    return static_cast<int64_t>(std::max(0.0, inset));
}

}  // namespace

bool BuildEllipseTable(const EllipseGeom& g, int64_t y0, int64_t y1, EllipseTable* out) noexcept {
    out->g = g;
    out->insets.clear();
    if (g.w <= 0 || g.h <= 0) return true;
    int64_t lo = std::max(y0 - 1, g.top), hi = std::min(y1 + 1, g.top + g.h);
    out->firstRow = lo;
    if (lo >= hi) return true;
    try {
        out->insets.assign(static_cast<size_t>(hi - lo), -1);
    } catch (...) {
        return false;
    }
    // Upper-half row index of each table row, and the range of those indexes asked for.
    auto upper = [&](int64_t y) {
        int64_t r = y - g.top;
        return 2 * r <= g.h - 1 ? r : g.h - 1 - r;
    };
    int64_t needLo = INT64_MAX, needHi = INT64_MIN;
    for (int64_t y = lo; y < hi; ++y) {
        needLo = std::min(needLo, upper(y));
        needHi = std::max(needHi, upper(y));
    }
    std::vector<int64_t>& ins = out->insets;
    auto store = [&](int64_t uy, int64_t inset) {
        // The rows uy and its mirror h - 1 - uy, where they fall inside the table.
        int64_t rows[2] = {g.top + uy, g.top + g.h - 1 - uy};
        for (int64_t y : rows)
            if (y >= lo && y < hi && ins[static_cast<size_t>(y - lo)] < 0) ins[static_cast<size_t>(y - lo)] = inset;
    };
    int64_t a = g.w - 1, b = g.h - 1;
    if (a + b > kWalkLimit) {
        for (int64_t uy = needLo; uy <= needHi; ++uy) store(uy, ContinuousInset(g, uy));
        return true;
    }
    int64_t b1 = b & 1;
    __int128 A = a, B = b;
    __int128 dx = 4 * (1 - A) * B * B, dy = 4 * (b1 + 1) * A * A, err = dx + dy + b1 * A * A;
    __int128 a8 = 8 * A * A, b8 = 8 * B * B;
    int64_t x0 = 0, x1 = a, yUp = (b + 1) / 2 - b1;
    do {
        if (yUp < needLo) break;  // every row still to come is above the ones asked for
        if (yUp <= needHi) store(yUp, x0);
        __int128 e2 = 2 * err;
        if (e2 >= dx) {
            ++x0;
            --x1;
            dx += b8;
            err += dx;
        }
        if (e2 <= dy) {
            --yUp;
            dy += a8;
            err += dy;
        }
    } while (x0 <= x1);
    return true;
}

EllipseRow RowFromInsets(int64_t left, int64_t right, int64_t in, int64_t up, int64_t down) noexcept {
    EllipseRow r;
    if (in < 0) return r;
    r.any = true;
    r.fillL = left + in;
    r.fillR = right - in;
    // Interior pixels have all four neighbours in the fill; the rest is outline.
    int64_t innerL = std::max({r.fillL + 1, left + up, left + down});
    int64_t innerR = std::min({r.fillR - 1, right - up, right - down});
    if (up < 0 || down < 0 || innerL > innerR) {
        r.runs[0] = ColumnRun{r.fillL, r.fillR};
        r.runCount = 1;
        return r;
    }
    r.runs[0] = ColumnRun{r.fillL, innerL - 1};
    r.runs[1] = ColumnRun{innerR + 1, r.fillR};
    r.runCount = 2;
    return r;
}

int64_t TableInset(const EllipseTable& t, int64_t y) noexcept {
    if (y < t.firstRow || y >= t.firstRow + static_cast<int64_t>(t.insets.size())) return -1;
    return t.insets[static_cast<size_t>(y - t.firstRow)];
}

EllipseRow TableRow(const EllipseTable& t, int64_t y) noexcept {
    return RowFromInsets(t.g.left, t.g.left + t.g.w - 1, TableInset(t, y), TableInset(t, y - 1), TableInset(t, y + 1));
}

bool EllipseOutlinePoints(const EllipseGeom& g, int64_t shiftX, int64_t shiftY, std::vector<POINT>* out) noexcept {
    out->clear();
    if (g.w <= 0 || g.h <= 0) return true;
    int64_t a = g.w - 1, b = g.h - 1;
    if (a + b > kWalkLimit) return false;
    try {
        // The upper-left quadrant, from the middle row up to the top.
        std::vector<POINT> q;
        int64_t b1 = b & 1;
        __int128 A = a, B = b;
        __int128 dx = 4 * (1 - A) * B * B, dy = 4 * (b1 + 1) * A * A, err = dx + dy + b1 * A * A;
        __int128 a8 = 8 * A * A, b8 = 8 * B * B;
        int64_t x0 = 0, x1 = a, yUp = (b + 1) / 2 - b1;
        do {
            q.push_back(POINT{static_cast<LONG>(x0), static_cast<LONG>(yUp)});
            __int128 e2 = 2 * err;
            if (e2 >= dx) {
                ++x0;
                --x1;
                dx += b8;
                err += dx;
            }
            if (e2 <= dy) {
                --yUp;
                dy += a8;
                err += dy;
            }
        } while (x0 <= x1);
        // Each quadrant moves with its side of the box, so the points the quadrants
        // share (middle row, middle column) appear once per quadrant.
        auto push = [&](int64_t x, int64_t y, bool right, bool lower) {
            POINT p{static_cast<LONG>(g.left + x + (right ? shiftX : 0)),
                    static_cast<LONG>(g.top + y + (lower ? shiftY : 0))};
            if (out->empty() || out->back().x != p.x || out->back().y != p.y) out->push_back(p);
        };
        size_t n = q.size();
        for (size_t i = 0; i < n; ++i) push(a - q[i].x, q[i].y, true, false);   // right middle to top
        for (size_t i = n; i-- > 0;) push(q[i].x, q[i].y, false, false);        // top to left middle
        for (size_t i = 0; i < n; ++i) push(q[i].x, b - q[i].y, false, true);   // left middle to bottom
        for (size_t i = n; i-- > 0;) push(a - q[i].x, b - q[i].y, true, true);  // bottom to right middle
        while (out->size() > 1 && out->front().x == out->back().x && out->front().y == out->back().y) out->pop_back();
        return true;
    } catch (...) {
        out->clear();
        return false;
    }
}

}  // namespace gdi::raster
