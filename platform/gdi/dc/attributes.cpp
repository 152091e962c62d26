// Colours and modes: stored on the DC, used when drawing.
#include "dc/dc.h"

using namespace gdi;

namespace {

// Gets and sets the drawing attributes kept in a DC's DcState. Apart from GetNearestColor, the
// calls go through Swap, which turns the handle into a DC and runs a small lambda on its state; a
// handle that finds no DC yields the failure value passed in. Setters whose argument has a fixed
// range check it first, so a rejected value leaves the state as it was. Nothing is drawn here: a
// new value takes effect when a later drawing call reads the state.
template <typename T, typename F>
T Swap(HDC hdc, T failure, F&& change) {
    // The local dc shares ownership, so the state stays alive while change works on a reference
    // into it.
    auto dc = LookupDc(hdc);
    if (!dc) return failure;
    return change(dc->state);
}

}  // namespace

extern "C" {

// The colour is kept with its flag byte, so PALETTEINDEX(3) reads back as PALETTEINDEX(3). Turning
// it into RGB is left to DrawStateOf.
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    return Swap<COLORREF>(hdc, CLR_INVALID, [&](DcState& s) {
        COLORREF old = s.bkColor;
        s.bkColor = color;
        return old;
    });
}
COLORREF WINAPI GetBkColor(HDC hdc) {
    return Swap<COLORREF>(hdc, CLR_INVALID, [](DcState& s) { return s.bkColor; });
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    return Swap<COLORREF>(hdc, CLR_INVALID, [&](DcState& s) {
        COLORREF old = s.textColor;
        s.textColor = color;
        return old;
    });
}
COLORREF WINAPI GetTextColor(HDC hdc) {
    return Swap<COLORREF>(hdc, CLR_INVALID, [](DcState& s) { return s.textColor; });
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    // Both modes are nonzero (TRANSPARENT is 1, OPAQUE is 2), so 0 can mean failure without hiding
    // a previous mode.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Swap<int>(hdc, 0, [&](DcState& s) {
        int old = s.bkMode;
        s.bkMode = mode;
        return old;
    });
}
int WINAPI GetBkMode(HDC hdc) {
    return Swap<int>(hdc, 0, [](DcState& s) { return s.bkMode; });
}

int WINAPI SetROP2(HDC hdc, int rop2) {
    // The sixteen operations run without gaps from R2_BLACK (1) to R2_WHITE (16), so a range test
    // is enough: 0 and 17 are refused.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    return Swap<int>(hdc, 0, [&](DcState& s) {
        int old = s.rop2;
        s.rop2 = rop2;
        return old;
    });
}
int WINAPI GetROP2(HDC hdc) {
    return Swap<int>(hdc, 0, [](DcState& s) { return s.rop2; });
}

int WINAPI SetPolyFillMode(HDC hdc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return Swap<int>(hdc, 0, [&](DcState& s) {
        int old = s.polyFillMode;
        s.polyFillMode = mode;
        return old;
    });
}
int WINAPI GetPolyFillMode(HDC hdc) {
    return Swap<int>(hdc, 0, [](DcState& s) { return s.polyFillMode; });
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    // The stretch modes are also contiguous, from BLACKONWHITE (1) to HALFTONE (4).
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return Swap<int>(hdc, 0, [&](DcState& s) {
        int old = s.stretchMode;
        s.stretchMode = mode;
        return old;
    });
}
int WINAPI GetStretchBltMode(HDC hdc) {
    return Swap<int>(hdc, 0, [](DcState& s) { return s.stretchMode; });
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    // Failure is GDI_ERROR rather than 0, because 0 is a real alignment: TA_LEFT, TA_TOP and
    // TA_NOUPDATECP combined. The flags are stored unchecked.
    return Swap<UINT>(hdc, GDI_ERROR, [&](DcState& s) {
        UINT old = s.textAlign;
        s.textAlign = align;
        return old;
    });
}
UINT WINAPI GetTextAlign(HDC hdc) {
    return Swap<UINT>(hdc, GDI_ERROR, [](DcState& s) { return s.textAlign; });
}

int WINAPI SetArcDirection(HDC hdc, int dir) {
    if (dir != AD_COUNTERCLOCKWISE && dir != AD_CLOCKWISE) return 0;
    return Swap<int>(hdc, 0, [&](DcState& s) {
        int old = s.arcDirection;
        s.arcDirection = dir;
        return old;
    });
}
int WINAPI GetArcDirection(HDC hdc) {
    return Swap<int>(hdc, 0, [](DcState& s) { return s.arcDirection; });
}

BOOL WINAPI SetMiterLimit(HDC hdc, FLOAT limit, FLOAT* old) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with limits below 1.
    if (!(limit >= 1.0f)) return FALSE;
    return Swap<BOOL>(hdc, FALSE, [&](DcState& s) {
        // The previous limit goes out before it is overwritten; callers that don't want it pass
        // null.
        if (old) *old = s.miterLimit;
        s.miterLimit = limit;
        return TRUE;
    });
}
BOOL WINAPI GetMiterLimit(HDC hdc, FLOAT* plimit) {
    if (plimit == nullptr) return FALSE;
    return Swap<BOOL>(hdc, FALSE, [&](DcState& s) {
        *plimit = s.miterLimit;
        return TRUE;
    });
}

BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return Swap<BOOL>(hdc, FALSE, [&](DcState& s) {
        if (lppt) *lppt = s.brushOrg;
        s.brushOrg = POINT{x, y};
        return TRUE;
    });
}
BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt) {
    if (lppt == nullptr) return FALSE;
    return Swap<BOOL>(hdc, FALSE, [&](DcState& s) {
        *lppt = s.brushOrg;
        return TRUE;
    });
}

int WINAPI SetTextCharacterExtra(HDC hdc, int extra) {
    // Zero and negative spacing are both valid, so failure needs a value outside normal use:
    // 0x80000000, the lowest int.
    return Swap<int>(hdc, static_cast<int>(0x80000000u), [&](DcState& s) {
        int old = s.textCharExtra;
        s.textCharExtra = extra;
        return old;
    });
}
int WINAPI GetTextCharacterExtra(HDC hdc) {
    return Swap<int>(hdc, static_cast<int>(0x80000000u), [](DcState& s) { return s.textCharExtra; });
}

BOOL WINAPI SetTextJustification(HDC hdc, int extra, int count) {
    return Swap<BOOL>(hdc, FALSE, [&](DcState& s) {
        // The two values are stored as a pair, and a later call replaces both. The earlier pair is
        // not handed back.
        s.breakExtra = extra;
        s.breakCount = count;
        return TRUE;
    });
}

DWORD WINAPI SetLayout(HDC hdc, DWORD l) {
    // A layout of 0 is the default, so failure has to be GDI_ERROR.
    return Swap<DWORD>(hdc, GDI_ERROR, [&](DcState& s) {
        DWORD old = s.layout;
        s.layout = l;
        return old;
    });
}
DWORD WINAPI GetLayout(HDC hdc) {
    return Swap<DWORD>(hdc, GDI_ERROR, [](DcState& s) { return s.layout; });
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
    if (lppt == nullptr) return FALSE;
    return Swap<BOOL>(hdc, FALSE, [&](DcState& s) {
        *lppt = s.current;
        return TRUE;
    });
}

COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color) {
    // ResolveColor needs the whole DC to reach its palette, while Swap passes on just the state,
    // so the lookup is done here.
    auto dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    return ResolveColor(*dc, color);
}

}  // extern "C"
