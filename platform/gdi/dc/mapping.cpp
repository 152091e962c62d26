// Map modes, window and viewport.
#include "dc/mapping.h"

#include <cmath>
#include <cstdlib>

using namespace gdi;

namespace gdi {

// The scale is viewport extent over window extent, and the translation is whatever sends the
// window origin onto the viewport origin. With window extent 100, viewport extent 50 and origins
// 10 and 5, sx is 0.5 and the x translation is 5 - 10 * 0.5 = 0, so x = 10 lands on 5. The window
// extents are divisors, so they must not be zero.
Matrix PageMatrix(const DcState& s) noexcept {
    const Mapping& g = s.mapping;
    const SIZE we = g.windowExt(), ve = g.viewportExt();
    const POINT wo = g.windowOrg(), vo = g.viewportOrg();
    double sx = static_cast<double>(ve.cx) / we.cx;
    double sy = static_cast<double>(ve.cy) / we.cy;
    return Matrix{sx, 0, 0, sy, vo.x - wo.x * sx, vo.y - wo.y * sy};
}

// A world matrix set earlier has no effect outside GM_ADVANCED, so the mode is tested along with
// the matrix.
bool HasWorldTransform(const DcState& s) noexcept {
    return s.mapping.graphicsMode() == GM_ADVANCED && !IsIdentity(FromXform(s.mapping.world()));
}

// A kept matrix is returned before anything else is looked at, so whatever changes the mapping
// must also drop it, or later conversions go on using the old transform. The order of composition
// matters: logical points meet the world transform first and the base last.
Matrix DeviceMatrix(const DcState& s) noexcept {
    const Mapping& g = s.mapping;
    if (const Matrix* kept = g.Kept()) return *kept;
    Matrix m = PageMatrix(s);
    if (g.graphicsMode() == GM_ADVANCED) m = Compose(FromXform(g.world()), m);
    if (!IsIdentity(g.base())) m = Compose(m, g.base());
    // GDI keeps the combined transform as an XFORM of floats; points that land near a
    // half pixel round the way that single precision puts them.
    m = FromXform(ToXform(m));
    // The single-precision result is what gets kept, so the first conversion after a change and
    // those that reuse the matrix round alike.
    g.Keep(m);
    return m;
}

POINT ToDevice(const DcState& s, double x, double y) noexcept {
    double dx, dy;
    Apply(DeviceMatrix(s), x, y, &dx, &dy);
    return POINT{RoundCoord(dx), RoundCoord(dy)};
}

// Scaling by kOne comes before rounding, so the fraction of a pixel survives in the low kFxShift
// bits. Rounding first would snap curves and outlines to whole pixels.
raster::PointFx ToDeviceFx(const DcState& s, double x, double y) noexcept {
    double dx, dy;
    Apply(DeviceMatrix(s), x, y, &dx, &dy);
    constexpr double kOne = 1 << raster::kFxShift;
    return raster::PointFx{RoundCoord(dx * kOne), RoundCoord(dy * kOne)};
}

// The resize is the one step that reports failure, and it happens before any point is converted.
// It may reallocate, so `in` must not point into *out.
bool ToDevicePoints(const DcState& s, const POINT* in, size_t count, std::vector<POINT>* out) noexcept {
    try {
        out->resize(count);
    } catch (...) {
        return false;
    }
    Matrix m = DeviceMatrix(s);
    for (size_t i = 0; i < count; ++i) {
        double dx, dy;
        Apply(m, in[i].x, in[i].y, &dx, &dy);
        (*out)[i] = POINT{RoundCoord(dx), RoundCoord(dy)};
    }
    return true;
}

// Measures the image of a vector (length, 0), so translation plays no part and rotation does not
// shorten it: with m11 = 0.6 and m12 = 0.8, a length of 10 gives hypot(6, 8) = 10.
int LengthToDevice(const DcState& s, double length) noexcept {
    Matrix m = DeviceMatrix(s);
    double v = std::hypot(length * m.m11, length * m.m12);
    return static_cast<int>(RoundCoord(v));
}

// Each side is measured along its own transformed axis. Signs are lost, so a flipped axis or a
// negative size still gives a positive extent.
SIZE SizeToDevice(const DcState& s, int cx, int cy) noexcept {
    Matrix m = DeviceMatrix(s);
    return SIZE{RoundCoord(std::hypot(cx * m.m11, cx * m.m12)), RoundCoord(std::hypot(cy * m.m21, cy * m.m22))};
}

// The viewport height is negated so that y grows upward in the metric and English modes; MM_TEXT
// replaces it with 1:1, y down. On a false return *viewport has been written but *window has not.
bool FixedExtents(const DcState& s, int mode, SIZE* window, SIZE* viewport) noexcept {
    int mmx = s.deviceMillimeters.cx, mmy = s.deviceMillimeters.cy;
    *viewport = SIZE{s.devicePixels.cx, -s.devicePixels.cy};
    switch (mode) {
        case MM_TEXT:
            *window = SIZE{1, 1};
            *viewport = SIZE{1, 1};
            return true;
        case MM_LOMETRIC:
        // MM_ISOTROPIC starts from the MM_LOMETRIC extents, which the application may then change.
        case MM_ISOTROPIC: *window = SIZE{mmx * 10, mmy * 10}; return true;
        case MM_HIMETRIC: *window = SIZE{mmx * 100, mmy * 100}; return true;
        // An inch is 254 tenths of a millimetre, so mm * 1000 / 254 counts hundredths of an inch:
        // 320 mm gives 1259.84, which MulDiv rounds to 1260. The next two modes differ only in
        // units per inch.
        case MM_LOENGLISH: *window = SIZE{MulDiv(mmx, 1000, 254), MulDiv(mmy, 1000, 254)}; return true;
        case MM_HIENGLISH: *window = SIZE{MulDiv(mmx, 10000, 254), MulDiv(mmy, 10000, 254)}; return true;
        case MM_TWIPS: *window = SIZE{MulDiv(mmx, 14400, 254), MulDiv(mmy, 14400, 254)}; return true;
        default: return false;
    }
}

// Only the viewport extent is changed, never the window's. With square pixels, a 100 x 100 window
// and a 200 x -100 viewport, xdim is twice ydim, so the viewport becomes 100 x -100 and keeps its
// signs.
void FixIsotropic(DcState& s) noexcept {
    const SIZE we = s.mapping.windowExt();
    SIZE ve = s.mapping.viewportExt();
    // These four values are divisors below.
    if (we.cx == 0 || we.cy == 0 || s.devicePixels.cx == 0 || s.devicePixels.cy == 0) return;
    // Physical size of one logical unit along each axis; the larger one is brought down.
    double xdim = std::fabs(static_cast<double>(ve.cx) * s.deviceMillimeters.cx /
                            (static_cast<double>(s.devicePixels.cx) * we.cx));
    double ydim = std::fabs(static_cast<double>(ve.cy) * s.deviceMillimeters.cy /
                            (static_cast<double>(s.devicePixels.cy) * we.cy));
    if (xdim == ydim || xdim == 0 || ydim == 0) return;
    if (xdim > ydim) {
        // Rounding can bring a small extent to zero, which would flatten the axis and leave DPtoLP
        // no inverse. An extent of 1 scaled by 0.25 gives floor(0.75) = 0 and is put back to 1, or
        // to -1 if it was negative.
        LONG minimum = ve.cx >= 0 ? 1 : -1;
        ve.cx = static_cast<LONG>(std::floor(ve.cx * ydim / xdim + 0.5));
        if (ve.cx == 0) ve.cx = minimum;
    } else {
        LONG minimum = ve.cy >= 0 ? 1 : -1;
        ve.cy = static_cast<LONG>(std::floor(ve.cy * xdim / ydim + 0.5));
        if (ve.cy == 0) ve.cy = minimum;
    }
    s.mapping.SetViewportExt(ve);
}

}  // namespace gdi

namespace {

bool ExtentsSettable(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// Offsets wrap like the 32-bit coordinates they move, however many a metafile piles up.
LONG WrapAdd(LONG a, int b) { return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

enum class Side { Window, Viewport };

// The Set and Offset forms for the window and the viewport origin differ only in which
// origin they move and whether the values replace it or add to it.
BOOL MoveOrigin(HDC hdc, Side side, int x, int y, bool offset, LPPOINT previous) {
    auto dc = gdi::LookupDc(hdc);
    if (!dc) return FALSE;
    gdi::Mapping& m = dc->state.mapping;
    const POINT o = side == Side::Window ? m.windowOrg() : m.viewportOrg();
    if (previous) *previous = o;
    // An offset past the 32-bit range wraps and the call still succeeds: INT_MAX moved by 1
    // becomes INT_MIN.
    const POINT moved = offset ? POINT{WrapAdd(o.x, x), WrapAdd(o.y, y)} : POINT{x, y};
    if (side == Side::Window) m.SetWindowOrg(moved);
    else m.SetViewportOrg(moved);
    return TRUE;
}

// The Set and Scale forms for the window and the viewport extent: the previous extent is
// reported whatever happens, fixed map modes ignore the call, and `compute` gives the new
// extent from the current one (false when it cannot).
template <typename Compute>
BOOL ChangeExtent(HDC hdc, Side side, LPSIZE previous, Compute compute) {
    auto dc = gdi::LookupDc(hdc);
    if (!dc) return FALSE;
    gdi::DcState& s = dc->state;
    const SIZE e = side == Side::Window ? s.mapping.windowExt() : s.mapping.viewportExt();
    if (previous) *previous = e;
    if (!ExtentsSettable(s.mapMode)) return TRUE;
    long long cx = 0, cy = 0;
    // A zero extent fails the call and leaves the current one in place, although *previous has
    // already been filled in.
    if (!compute(e, &cx, &cy) || cx == 0 || cy == 0) return FALSE;
    const SIZE changed{static_cast<LONG>(cx), static_cast<LONG>(cy)};
    if (side == Side::Window) s.mapping.SetWindowExt(changed);
    else s.mapping.SetViewportExt(changed);
    // The viewport is fitted to the window extent of this moment, and the shrunken value is what
    // later calls start from. Under MM_ISOTROPIC the window extent should therefore be set before
    // the viewport extent.
    if (s.mapMode == MM_ISOTROPIC) gdi::FixIsotropic(s);
    return TRUE;
}

BOOL SetExtent(HDC hdc, Side side, int x, int y, LPSIZE previous) {
    return ChangeExtent(hdc, side, previous, [&](const SIZE&, long long* cx, long long* cy) {
        *cx = x;
        *cy = y;
        return true;
    });
}

// The product is formed in 64 bits before the division, so 100 * 3 / 2 gives 150 and large factors
// do not overflow. Division truncates toward zero: 1 * 1 / 2 becomes 0, which ChangeExtent then
// refuses.
BOOL ScaleExtent(HDC hdc, Side side, int xn, int xd, int yn, int yd, LPSIZE previous) {
    return ChangeExtent(hdc, side, previous, [&](const SIZE& e, long long* cx, long long* cy) {
        if (xd == 0 || yd == 0) return false;
        *cx = static_cast<long long>(e.cx) * xn / xd;
        *cy = static_cast<long long>(e.cy) * yn / yd;
        return std::llabs(*cx) <= INT32_MAX && std::llabs(*cy) <= INT32_MAX;
    });
}

}  // namespace

extern "C" {

// Zero means failure, since valid modes start at MM_TEXT, which is 1. The origins are left alone
// by a mode change.
int WINAPI SetMapMode(HDC hdc, int iMode) {
    auto dc = LookupDc(hdc);
    if (!dc || iMode < MM_TEXT || iMode > MM_ANISOTROPIC) return 0;
    DcState& s = dc->state;
    int previous = s.mapMode;
    // Choosing the current mode again does not reset extents that were set under it.
    if (iMode == previous) return previous;
    SIZE window, viewport;
    // MM_ANISOTROPIC has no fixed extents, so it inherits those of the mode being left.
    if (FixedExtents(s, iMode, &window, &viewport)) {
        s.mapping.SetWindowExt(window);
        s.mapping.SetViewportExt(viewport);
    }
    s.mapMode = iMode;
    return previous;
}

int WINAPI GetMapMode(HDC hdc) {
    auto dc = LookupDc(hdc);
    return dc ? dc->state.mapMode : 0;
}

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return MoveOrigin(hdc, Side::Window, x, y, false, lppt);
}
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return MoveOrigin(hdc, Side::Viewport, x, y, false, lppt);
}
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return MoveOrigin(hdc, Side::Window, x, y, true, lppt);
}
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return MoveOrigin(hdc, Side::Viewport, x, y, true, lppt);
}
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) { return SetExtent(hdc, Side::Window, x, y, lpsz); }
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) { return SetExtent(hdc, Side::Viewport, x, y, lpsz); }
BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz) {
    return ScaleExtent(hdc, Side::Window, xn, xd, yn, yd, lpsz);
}
BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz) {
    return ScaleExtent(hdc, Side::Viewport, xn, xd, yn, yd, lpsz);
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
    auto dc = LookupDc(hdc);
    if (!dc || lppoint == nullptr) return FALSE;
    *lppoint = dc->state.mapping.windowOrg();
    return TRUE;
}

BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize) {
    auto dc = LookupDc(hdc);
    if (!dc || lpsize == nullptr) return FALSE;
    *lpsize = dc->state.mapping.windowExt();
    return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
    auto dc = LookupDc(hdc);
    if (!dc || lppoint == nullptr) return FALSE;
    *lppoint = dc->state.mapping.viewportOrg();
    return TRUE;
}

// Under MM_ISOTROPIC this is the extent after shrinking, which can differ from the one last passed
// to SetViewportExtEx.
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize) {
    auto dc = LookupDc(hdc);
    if (!dc || lpsize == nullptr) return FALSE;
    *lpsize = dc->state.mapping.viewportExt();
    return TRUE;
}

// Converts in place; a count of zero or less succeeds without touching the array.
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c) {
    auto dc = LookupDc(hdc);
    if (!dc || (lppt == nullptr && c > 0)) return FALSE;
    Matrix m = DeviceMatrix(dc->state);
    for (int i = 0; i < c; ++i) {
        double x, y;
        Apply(m, lppt[i].x, lppt[i].y, &x, &y);
        lppt[i] = POINT{RoundCoord(x), RoundCoord(y)};
    }
    return TRUE;
}

// The inverse is found before any point is written, so a mapping that cannot be inverted leaves
// the array as it was. Rounding makes the round trip inexact: at scale 0.5, logical 3 maps to 1.5,
// and neither 1 nor 2 maps back to 3.
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c) {
    auto dc = LookupDc(hdc);
    if (!dc || (lppt == nullptr && c > 0)) return FALSE;
    Matrix inverse;
    if (!Invert(DeviceMatrix(dc->state), &inverse)) return FALSE;
    for (int i = 0; i < c; ++i) {
        double x, y;
        Apply(inverse, lppt[i].x, lppt[i].y, &x, &y);
        lppt[i] = POINT{RoundCoord(x), RoundCoord(y)};
    }
    return TRUE;
}

}  // extern "C"
