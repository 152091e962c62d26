// Row-by-row description of an ellipse inscribed in a box, shared by Ellipse, RoundRect
// corners, Arc/Chord/Pie, elliptic regions and round pen discs.
#ifndef METAFILTER_GDI_RASTER_ELLIPSE_ROWS_H
#define METAFILTER_GDI_RASTER_ELLIPSE_ROWS_H

#include <cstdint>
#include <vector>

#include "gdi_api.h"

namespace gdi::raster {

// An ellipse whose pixels lie in columns [left, left + w) and rows [top, top + h).
struct EllipseGeom {
    int64_t left = 0, top = 0, w = 0, h = 0;
};

// Outline and extent of one row: outline pixels are up to two runs ([first, last],
// absolute columns); the fill covers [fillL, fillR].
struct ColumnRun {
    int64_t first, last;
};
struct EllipseRow {
    bool any = false;
    int64_t fillL = 0, fillR = -1;
    ColumnRun runs[2];
    int runCount = 0;
};

// The rows [firstRow, firstRow + insets.size()) of one ellipse: each row's fill starts
// insets[i] columns right of the box's left edge and ends as far left of its right edge;
// -1 marks a row the ellipse leaves empty.
struct EllipseTable {
    EllipseGeom g;
    int64_t firstRow = 0;
    std::vector<int64_t> insets;
};

// Fills the table for rows [y0, y1) (absolute) and one row on either side, which the
// outline needs. False when out of memory.
bool BuildEllipseTable(const EllipseGeom& g, int64_t y0, int64_t y1, EllipseTable* out) noexcept;

// The inset of row y, -1 when the row is empty or outside the table.
int64_t TableInset(const EllipseTable& t, int64_t y) noexcept;

// A row of a figure whose rows span [left + in, right - in] (in < 0: empty row), given
// the insets of the rows above and below: its fill extent and its outline, the pixels
// with a left, right, upper or lower neighbour outside the figure.
EllipseRow RowFromInsets(int64_t left, int64_t right, int64_t in, int64_t up, int64_t down) noexcept;

// Fill extent of row y and its outline: the pixels of the fill that have a left, right,
// upper or lower neighbour outside it. Rows outside the table are empty.
EllipseRow TableRow(const EllipseTable& t, int64_t y) noexcept;

// The walk's points all round the ellipse, counter-clockwise on screen from the right
// end of the middle row (absolute pixels). The right half moves shiftX to the right and
// the lower half shiftY down (round rectangles; 0 for an ellipse, whose points then
// appear once each). False when out of memory or when the box is beyond the walk's limit.
bool EllipseOutlinePoints(const EllipseGeom& g, int64_t shiftX, int64_t shiftY, std::vector<POINT>* out) noexcept;

}  // namespace gdi::raster

#endif
