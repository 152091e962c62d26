// Polygon regions: which pixels a polygon covers, by the fill rule GDI uses for regions
// and polygon interiors. A pixel (x, y) is inside when the point (x, y) is inside the
// polygon, with edges on the left and top counted in and those on the right and bottom
// left out.
#ifndef METAFILTER_GDI_OBJECTS_REGION_SCAN_H
#define METAFILTER_GDI_OBJECTS_REGION_SCAN_H

#include "objects/region.h"

namespace gdi {

// Rounds a transformed coordinate to the nearest integer, halves upward, clamped to
// the region range.
int RoundToCoord(double v) noexcept;

// The pixels inside the polygons (counts[i] points each, fill mode ALTERNATE or
// WINDING), only those inside `window` when one is given: the scan then costs the rows and
// spans of the window, not of the polygons. False when the input is unusable or would take
// unbounded work, or the playback budget refuses the work.
bool ScanPolyPolygonRegion(const POINT* points, const INT* counts, int polygons, int mode, Region* out,
                           const RECT* window = nullptr);

}  // namespace gdi

#endif
