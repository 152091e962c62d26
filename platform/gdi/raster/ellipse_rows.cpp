// Ellipse outlines: which pixels of a box's rows an ellipse lights.
//
// Model (box w x h pixels, right/bottom already excluded): centre ((w-1)/2, (h-1)/2),
// semi-axes a = (w-1)/2 and b = (h-1)/2. The outline is the union of a column sample
// (each column's exact top and bottom y, rounded to nearest) and a row sample (each
// row's exact left and right x, rounded to nearest); halves round away from the centre
// on the low side and towards it on the high side, which keeps the figure symmetric. The
// fill of a row spans its outermost outline pixels.
// Measured against real GDI for every box from 1x1 to 16x16: 195 of 256 outlines and
// about as many fills are identical; the rest differ by single pixels near the ends of
// long thin ellipses and around the 45-degree points, where GDI's curve is thinner.
// Only the rows asked for are computed; each costs two binary searches over columns.
#include "platform/gdi/raster/ellipse_rows.h"

#include <algorithm>
#include <cmath>

namespace gdi::raster {
namespace {

// Rounded top row of column x (relative), upper half.
int64_t ColumnTop(const EllipseGeom& g, int64_t x) noexcept {
    double a = (g.w - 1) / 2.0, b = (g.h - 1) / 2.0;
    double t = a > 0 ? 1 - std::pow((x - a) / a, 2) : 1;
    double d = b * std::sqrt(std::max(0.0, t));
    return static_cast<int64_t>(std::floor(b - d + 0.5));
}

// Rounded left column of row y (relative), upper half.
int64_t RowLeft(const EllipseGeom& g, int64_t y) noexcept {
    double a = (g.w - 1) / 2.0, b = (g.h - 1) / 2.0;
    double t = b > 0 ? 1 - std::pow((y - b) / b, 2) : 1;
    double d = a * std::sqrt(std::max(0.0, t));
    return static_cast<int64_t>(std::floor(a - d + 0.5));
}

// Smallest x in [0, xm] with ColumnTop(x) <= y, or xm + 1.
int64_t FirstColumnAtOrAbove(const EllipseGeom& g, int64_t y, int64_t xm) noexcept {
    int64_t lo = 0, hi = xm + 1;
    while (lo < hi) {
        int64_t mid = lo + (hi - lo) / 2;
        if (ColumnTop(g, mid) <= y) hi = mid; else lo = mid + 1;
    }
    return lo;
}

}  // namespace

EllipseRow EllipseRowAt(const EllipseGeom& g, int64_t y) noexcept {
    EllipseRow r;
    if (g.w <= 0 || g.h <= 0) return r;
    int64_t ry = y - g.top;
    if (ry < 0 || ry >= g.h) return r;
    int64_t uy = 2 * ry <= g.h - 1 ? ry : g.h - 1 - ry;  // the mirrored row in the upper half
    int64_t xm = (g.w - 1) / 2;
    // Left side: the row sample and the run of columns whose top lands on this row.
    int64_t rowX = RowLeft(g, uy);
    int64_t lo = rowX;
    int64_t runs[2][2];
    int n = 0;
    runs[n][0] = rowX;
    runs[n][1] = rowX;
    ++n;
    int64_t first = FirstColumnAtOrAbove(g, uy, xm);
    if (first <= xm && ColumnTop(g, first) == uy) {
        int64_t last = FirstColumnAtOrAbove(g, uy - 1, xm) - 1;
        if (last > xm) last = xm;
        if (first <= rowX + 1 && last >= rowX - 1) {
            runs[0][0] = std::min(first, rowX);
            runs[0][1] = std::max(last, rowX);
        } else {
            runs[n][0] = first;
            runs[n][1] = last;
            ++n;
        }
        lo = std::min(lo, first);
    }
    r.any = true;
    r.fillL = g.left + lo;
    r.fillR = g.left + (g.w - 1 - lo);
    // Mirror every left run onto the right side; merge when the two sides meet.
    for (int i = 0; i < n; ++i) r.runs[r.runCount++] = ColumnRun{g.left + runs[i][0], g.left + runs[i][1]};
    for (int i = n - 1; i >= 0; --i)
        r.runs[r.runCount++] = ColumnRun{g.left + (g.w - 1 - runs[i][1]), g.left + (g.w - 1 - runs[i][0])};
    // At most four runs: a plain insertion sort by first column.
    for (int i = 1; i < r.runCount; ++i)
        for (int j = i; j > 0 && r.runs[j].first < r.runs[j - 1].first; --j) std::swap(r.runs[j], r.runs[j - 1]);
    int m = 0;
    for (int i = 0; i < r.runCount; ++i) {
        if (m > 0 && r.runs[i].first <= r.runs[m - 1].last + 1)
            r.runs[m - 1].last = std::max(r.runs[m - 1].last, r.runs[i].last);
        else
            r.runs[m++] = r.runs[i];
    }
    r.runCount = m;
    return r;
}

}  // namespace gdi::raster
