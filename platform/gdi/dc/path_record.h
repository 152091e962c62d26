// Figures added to an open path by the drawing calls, in device space.
#ifndef METAFILTER_GDI_DC_PATH_RECORD_H
#define METAFILTER_GDI_DC_PATH_RECORD_H

#include "dc/dc.h"

namespace gdi {

bool RecordingPath(const Dc& dc) noexcept;
void RecordPolyline(Dc& dc, const POINT* pts, size_t count, bool closed);
// From the current position through pts.
void RecordPolylineTo(Dc& dc, const POINT* pts, size_t count);
// Bézier points; fromCurrent: the curve starts at the current position (PolyBezierTo).
void RecordBezier(Dc& dc, const POINT* pts, size_t count, bool fromCurrent);
// A closed figure of device points (rectangles, ellipses already in device space).
void RecordClosedFx(Dc& dc, const raster::PointFx* pts, size_t count);

}  // namespace gdi

#endif
