// Affine transforms of the logical→device pipeline, in double precision.
//
// A point goes through the world transform (GM_ADVANCED only), then the page transform
// (window → viewport of the map mode), then the DC's base transform (identity outside
// EMF playback). Integer device coordinates are the exact result rounded to nearest,
// halves upward, which is how GDI rounds the mapped points it draws.
#ifndef METAFILTER_GDI_DC_TRANSFORM_H
#define METAFILTER_GDI_DC_TRANSFORM_H

#include "gdi_api.h"

namespace gdi {

// x' = x*m11 + y*m21 + dx; y' = x*m12 + y*m22 + dy (the XFORM convention).
struct Matrix {
    double m11, m12, m21, m22, dx, dy;
    static Matrix Identity() { return Matrix{1, 0, 0, 1, 0, 0}; }
};

// First a, then b.
Matrix Compose(const Matrix& a, const Matrix& b) noexcept;
bool Invert(const Matrix& m, Matrix* out) noexcept;
Matrix FromXform(const XFORM& x) noexcept;
XFORM ToXform(const Matrix& m) noexcept;
bool IsIdentity(const Matrix& m) noexcept;
// True when the matrix only scales and translates.
bool IsAxisAligned(const Matrix& m) noexcept;

void Apply(const Matrix& m, double x, double y, double* ox, double* oy) noexcept;
// Nearest integer, halves upward, clamped to the range coordinates may take.
LONG RoundCoord(double v) noexcept;

}  // namespace gdi

#endif
