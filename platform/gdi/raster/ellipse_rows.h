// Row-by-row description of an ellipse inscribed in a box, shared by Ellipse, RoundRect
// corners, Arc/Chord/Pie and elliptic regions.
#ifndef METAFILTER_GDI_RASTER_ELLIPSE_ROWS_H
#define METAFILTER_GDI_RASTER_ELLIPSE_ROWS_H

#include <cstdint>

namespace gdi::raster {

// An ellipse whose outline pixels lie in columns [left, left + w) and rows [top, top + h).
struct EllipseGeom {
    int64_t left = 0, top = 0, w = 0, h = 0;
};

// Outline and extent of one row: outline pixels are the columns of up to two runs on
// each side ([l0, l1] on the left, mirrored on the right); fill covers [fillL, fillR].
struct ColumnRun {
    int64_t first, last;  // inclusive, absolute device columns
};
struct EllipseRow {
    bool any = false;
    int64_t fillL = 0, fillR = -1;
    ColumnRun runs[4];
    int runCount = 0;
};

EllipseRow EllipseRowAt(const EllipseGeom& g, int64_t y) noexcept;

}  // namespace gdi::raster

#endif
