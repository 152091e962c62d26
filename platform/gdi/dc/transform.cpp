/*
 * Does the matrix arithmetic behind coordinate mapping: products, inverses, conversion to and from
 * the single-precision XFORM, and rounding to integers. The functions keep no state. Points are
 * row vectors throughout, so Apply, Compose and Invert must change together if that convention
 * ever does.
 */
#include "dc/transform.h"

#include <cmath>

namespace gdi {

Matrix Compose(const Matrix& a, const Matrix& b) noexcept {
    Matrix r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
    r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
    return r;
}

bool Invert(const Matrix& m, Matrix* out) noexcept {
    double det = m.m11 * m.m22 - m.m12 * m.m21;
    // Only an exactly zero or non-finite determinant is refused, and *out then stays untouched.
    if (det == 0 || !std::isfinite(det)) return false;
    Matrix r;
    r.m11 = m.m22 / det;
    r.m12 = -m.m12 / det;
    r.m21 = -m.m21 / det;
    r.m22 = m.m11 / det;
    // The offset goes through the inverted linear part: scale 2 with dx 10 gives m11 0.5 and dx
    // -5.
    r.dx = -(m.dx * r.m11 + m.dy * r.m21);
    r.dy = -(m.dx * r.m12 + m.dy * r.m22);
    *out = r;
    return true;
}

Matrix FromXform(const XFORM& x) noexcept { return Matrix{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }

XFORM ToXform(const Matrix& m) noexcept {
    return XFORM{static_cast<FLOAT>(m.m11), static_cast<FLOAT>(m.m12), static_cast<FLOAT>(m.m21),
                 static_cast<FLOAT>(m.m22), static_cast<FLOAT>(m.dx),  static_cast<FLOAT>(m.dy)};
}

bool IsIdentity(const Matrix& m) noexcept {
    return m.m11 == 1 && m.m12 == 0 && m.m21 == 0 && m.m22 == 1 && m.dx == 0 && m.dy == 0;
}

bool IsAxisAligned(const Matrix& m) noexcept { return m.m12 == 0 && m.m21 == 0; }

void Apply(const Matrix& m, double x, double y, double* ox, double* oy) noexcept {
    *ox = x * m.m11 + y * m.m21 + m.dx;
    *oy = x * m.m12 + y * m.m22 + m.dy;
}

LONG RoundCoord(double v) noexcept {
    // Beyond the 27-bit range nothing is drawn differently, and clamping keeps every
    // later sum inside 32 bits.
    constexpr double kLimit = (1 << 27) - 1;
    // NaN passes both clamps below, so it must be caught before the cast.
    if (!(v == v)) return 0;
    // 2.5 becomes 3 and -2.5 becomes -2.
    double r = std::floor(v + 0.5);
    if (r > kLimit) return static_cast<LONG>(kLimit);
    if (r < -kLimit) return -static_cast<LONG>(kLimit);
    return static_cast<LONG>(r);
}

}  // namespace gdi
