// Resampling a picture to an exact size with an area filter: each pixel of the result is
// the average of the source area it covers, every source pixel weighted by the part of it
// inside that area (a box filter, exact in area). Used for sizes a metafile cannot be drawn
// at directly (a WMF's size moves in steps of its resolution), where the source is drawn
// at the smallest resolution that covers the size asked, so the scale stays close to 1.
#ifndef METAFILTER_HOST_RESAMPLE_H
#define METAFILTER_HOST_RESAMPLE_H

#include <cstdint>

#include "raster.h"

namespace mfhost {

// `out` becomes `width` x `height` (each from 1 up) with the source's resolution scaled
// by the same factor. The source has RGB pixels only (no palette or alpha). May throw
// std::bad_alloc.
void ResampleArea(const Raster& source, int32_t width, int32_t height, Raster& out);

}  // namespace mfhost

#endif
