#ifndef METAFILTER_GDI_DC_CLIP_H
#define METAFILTER_GDI_DC_CLIP_H

#include "dc/dc.h"

namespace gdi {

Region SurfaceRegion(const Dc& dc);
// The device area and a margin around it: what a clip region scanned from a polygon keeps,
// so that its size follows the picture, not the polygon.
RECT ScanWindow(const Dc& dc) noexcept;
// A logical rectangle in device pixels (a polygon when the transform rotates, scanned
// within `window` when one is given).
Region LogicalRectRegion(const DcState& s, int left, int top, int right, int bottom, const RECT* window = nullptr);
// Combines a device region into the clip (null with RGN_COPY removes the clip). Returns
// the complexity of the new clip or ERROR.
int ApplyClip(Dc& dc, const Region* region, int mode);
// Combines a device rectangle into the clip in place, RGN_AND or RGN_DIFF.
int ApplyClipRect(Dc& dc, const RECT& rect, int mode);
int ClipToLogicalRect(Dc& dc, int left, int top, int right, int bottom, int mode);
int ClipComplexity(const Dc& dc);

}  // namespace gdi

#endif
