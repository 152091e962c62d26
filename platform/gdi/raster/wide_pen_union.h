// The union of the spans a wide stroke's pieces and discs make, so that the stroke
// paints each pixel once under any ROP2.
#ifndef METAFILTER_GDI_RASTER_WIDE_PEN_UNION_H
#define METAFILTER_GDI_RASTER_WIDE_PEN_UNION_H

#include <vector>

#include "raster/raster.h"

namespace gdi::raster {

// Appends to *out the union of `spans` (any order, any overlap; none empty) as spans
// sorted by row and column that neither overlap nor touch. Throws std::bad_alloc.
void UniteByRow(const std::vector<Span>& spans, std::vector<Span>* out);

}  // namespace gdi::raster

#endif
