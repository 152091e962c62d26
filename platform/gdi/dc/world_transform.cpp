// Graphics mode and world transform.
#include <cmath>

#include "dc/mapping.h"

using namespace gdi;

namespace {

// The determinant is computed in double because products of small floats, such as 1e-30 times
// 1e-30, would underflow to zero in single precision and make an invertible matrix look singular.
bool Usable(const XFORM& x) {
    double det = static_cast<double>(x.eM11) * x.eM22 - static_cast<double>(x.eM12) * x.eM21;
    return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
           std::isfinite(x.eDx) && std::isfinite(x.eDy) && det != 0;
}

}  // namespace

extern "C" {

int WINAPI SetGraphicsMode(HDC hdc, int iMode) {
    auto dc = LookupDc(hdc);
    // Both valid modes are nonzero, so 0 can only mean failure to the caller.
    if (!dc || (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED)) return 0;
    Mapping& m = dc->state.mapping;
    // Leaving the advanced mode requires the identity transform, as on Windows.
    if (iMode == GM_COMPATIBLE && m.graphicsMode() == GM_ADVANCED && !IsIdentity(FromXform(m.world()))) return 0;
    int previous = m.graphicsMode();
    m.SetGraphicsMode(iMode);
    return previous;
}

int WINAPI GetGraphicsMode(HDC hdc) {
    auto dc = LookupDc(hdc);
    return dc ? dc->state.mapping.graphicsMode() : 0;
}

BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* lpxf) {
    auto dc = LookupDc(hdc);
    if (!dc || lpxf == nullptr || dc->state.mapping.graphicsMode() != GM_ADVANCED || !Usable(*lpxf)) return FALSE;
    dc->state.mapping.SetWorld(*lpxf);
    return TRUE;
}

BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf) {
    auto dc = LookupDc(hdc);
    if (!dc || lpxf == nullptr) return FALSE;
    *lpxf = dc->state.mapping.world();
    return TRUE;
}

BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode) {
    auto dc = LookupDc(hdc);
    if (!dc || dc->state.mapping.graphicsMode() != GM_ADVANCED) return FALSE;
    Mapping& m = dc->state.mapping;
    switch (mode) {
        // This mode ignores lpxf, which may therefore be null.
        case MWT_IDENTITY: m.SetWorld(XFORM{1, 0, 0, 1, 0, 0}); return TRUE;
        case MWT_LEFTMULTIPLY:
        case MWT_RIGHTMULTIPLY:
        case MWT_SET: {
            if (lpxf == nullptr || !Usable(*lpxf)) return FALSE;
            XFORM result = *lpxf;
            // Order matters for the offset: with a world scale of 2 and a translation by 10 in
            // lpxf, the left product translates first and ends with dx 20, while the right product
            // scales first and ends with dx 10.
            if (mode == MWT_LEFTMULTIPLY) result = ToXform(Compose(FromXform(*lpxf), FromXform(m.world())));
            if (mode == MWT_RIGHTMULTIPLY) result = ToXform(Compose(FromXform(m.world()), FromXform(*lpxf)));
            // Two usable factors can still overflow or become singular once the product is
            // narrowed to float. Checking before SetWorld leaves the current transform in place on
            // failure.
            if (!Usable(result)) return FALSE;
            m.SetWorld(result);
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // extern "C"
