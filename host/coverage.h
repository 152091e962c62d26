// Transparency from two plays of one picture, onto white and onto black. GDI draws onto
// an opaque raster; a pixel the picture covers with alpha a and colour c comes out as
// a*c + (1-a)*255 on white and a*c on black, so the difference of the two plays is
// 255 * (1 - a) and the colour is the black play / a. Where both agree the pixel is
// opaque, where they differ by 255 nothing was drawn (alpha 0).
//
// Raster operations that read what is beneath (XOR, inversions, masks ANDed or ORed in)
// have no such cover: their pixels get the nearest fit, alpha from the largest channel
// difference; where the black play is the lighter one (an inversion) the pixel is taken
// as opaque in its colour on black. The Python host solves it the same way.
#ifndef METAFILTER_HOST_COVERAGE_H
#define METAFILTER_HOST_COVERAGE_H

#include "raster.h"

namespace mfhost {

// Sets out's pixels to the solved colours and out.alpha to the coverage; onWhite and out
// may be the same raster. The two plays must have the same size.
void SolveCoverage(const Raster& onWhite, const Raster& onBlack, Raster& out);

// One row solved in place, as the play onto black delivers it: `colour` holds the row
// played onto white (red, green, blue) and gets the solved colours, `onBlack` is the
// row played onto black (blue, green, red when blackIsBgr), `alpha` gets the coverage.
void SolveCoverageRow(uint8_t* colour, const uint8_t* onBlack, bool blackIsBgr, uint8_t* alpha, int32_t width);

}  // namespace mfhost

#endif
