// Arcs, chords, pies and rounded rectangles added to an open path as Bézier curves.
#ifndef METAFILTER_GDI_DC_PATH_ARC_H
#define METAFILTER_GDI_DC_PATH_ARC_H

#include "dc/dc.h"

namespace gdi {

enum class ArcFigure {
    Arc,    // a figure of its own
    ArcTo,  // a line from the current position to the arc's start, then the arc
    Chord,  // the arc closed by its chord
    Pie,    // centre, arc, back to the centre
};

// The arc of the ellipse in the logical box from the radial through (xs, ys) to the
// radial through (xe, ye), in the DC's arc direction as it shows on the device. *end
// (when not null) receives the logical point where the arc ends.
void RecordArc(Dc& dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, ArcFigure kind,
               POINT* end);

// A closed rounded rectangle: corners are quarters of an ellipse w x h.
void RecordRoundRect(Dc& dc, int left, int top, int right, int bottom, int w, int h);

}  // namespace gdi

#endif
