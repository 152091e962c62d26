// Creation of pens, brushes and fonts with Windows' argument rules.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "objects/objects.h"

using namespace gdi;

namespace {

// Style values run consecutively from PS_SOLID to PS_ALTERNATE, so one comparison rejects the
// unused ones. Type, end cap and join bits are masked off and do not matter here.
bool ValidPenStyle(DWORD style) { return (style & PS_STYLE_MASK) <= PS_ALTERNATE; }

}  // namespace

extern "C" {

// No argument is refused here: odd styles and widths are adjusted instead. The embedded brush
// repeats the pen colour, so both pen creators fill in the same fields.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    PenObject p;
    DWORD style = static_cast<DWORD>(iStyle);
    if (!ValidPenStyle(style) || (style & PS_STYLE_MASK) == PS_USERSTYLE || (style & PS_STYLE_MASK) == PS_ALTERNATE)
        style = PS_SOLID;  // CreatePen treats styles it does not know as solid
    p.style = style & PS_STYLE_MASK;
    // The magnitude; the most negative width has none in an int and becomes the largest.
    p.width = cWidth >= 0 ? cWidth : (cWidth == INT_MIN ? INT_MAX : -cWidth);
    // Dashed styles are cosmetic: only one pixel wide pens can be dashed.
    DWORD dash = p.style;
    // PS_NULL and PS_INSIDEFRAME lie outside this range and keep their style at any width. A
    // PS_DOT pen of width -3 ends as a solid pen of width 3, while width 0 or 1 stays dotted.
    if (p.width > 1 && dash >= PS_DASH && dash <= PS_DASHDOTDOT) p.style = PS_SOLID;
    p.color = color;
    p.brush.style = BS_SOLID;
    p.brush.color = color;
    return InsertPen(std::move(p));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
    if (plpen == nullptr) return nullptr;
    // Only the x part of the width counts; y is ignored.
    return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
    // A null style gives the stock null pen whatever the rest asks (measured).
    if ((iPenStyle & PS_STYLE_MASK) == PS_NULL) return static_cast<HPEN>(GetStockObject(NULL_PEN));
    // This check comes after the null style, so a PS_NULL request succeeds even without a brush.
    if (plbrush == nullptr || !ValidPenStyle(iPenStyle)) return nullptr;
    DWORD type = iPenStyle & PS_TYPE_MASK;
    DWORD dash = iPenStyle & PS_STYLE_MASK;
    if (type != PS_COSMETIC && type != PS_GEOMETRIC) return nullptr;
    // End cap and join each occupy their own bit field with ascending values from round, so one
    // upper bound per field is enough.
    if ((iPenStyle & PS_ENDCAP_MASK) > PS_ENDCAP_FLAT || (iPenStyle & PS_JOIN_MASK) > PS_JOIN_MITER) return nullptr;
    // Dash lengths belong to PS_USERSTYLE alone, which needs 1 to 16 of them. Other styles must
    // pass a zero count and a null pointer.
    if (dash == PS_USERSTYLE) {
        if (cStyle == 0 || cStyle > 16 || pstyle == nullptr) return nullptr;
    } else if (cStyle != 0 || pstyle != nullptr) {
        return nullptr;
    }
    // Cosmetic pens must be one unit wide with a solid brush. PS_ALTERNATE is accepted only for
    // them.
    if (type == PS_COSMETIC) {
        if (cWidth != 1 || plbrush->lbStyle != BS_SOLID) return nullptr;
    } else if (dash == PS_ALTERNATE) {
        return nullptr;
    }
    // The width is stored as an int, so a larger value would turn negative.
    if (cWidth > 0x7FFFFFFF) return nullptr;
    PenObject p;
    // Unlike CreatePen, this keeps the type, end cap and join bits in the style, so readers must
    // mask it before comparing dash styles.
    p.style = iPenStyle;
    p.width = static_cast<int>(cWidth);
    p.extended = true;
    p.color = plbrush->lbColor;
    p.brush.style = plbrush->lbStyle;
    p.brush.color = plbrush->lbColor;
    p.brush.hatch = static_cast<UINT>(plbrush->lbHatch);
    if (plbrush->lbStyle == BS_HATCHED && p.brush.hatch > HS_DIAGCROSS) return nullptr;
    if (plbrush->lbStyle == BS_DIBPATTERNPT || plbrush->lbStyle == BS_DIBPATTERN || plbrush->lbStyle == BS_PATTERN) {
        // Pattern pens arrive as a brush handle in lbHatch from the players.
        auto brush = LookupBrush(reinterpret_cast<HGDIOBJ>(plbrush->lbHatch));
        if (!brush) return nullptr;
        // The looked-up brush replaces the style, colour and hatch set above, while p.color still
        // holds lbColor.
        p.brush = *brush;
    }
    if (dash == PS_USERSTYLE) p.userStyle.assign(pstyle, pstyle + cStyle);
    return InsertPen(std::move(p));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    BrushObject b;
    b.style = BS_SOLID;
    b.color = color;
    return InsertBrush(std::move(b));
}

HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color) {
    if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) return nullptr;
    BrushObject b;
    b.style = BS_HATCHED;
    b.color = color;
    b.hatch = static_cast<UINT>(iHatch);
    return InsertBrush(std::move(b));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
    if (plbrush == nullptr) return nullptr;
    // The meaning of lbHatch depends on the style: a hatch index for BS_HATCHED, a pointer to a
    // packed DIB for BS_DIBPATTERNPT, whose colour usage sits in the low word of lbColor. Styles
    // without a case give null.
    switch (plbrush->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
        case BS_NULL: {
            BrushObject b;
            b.style = BS_NULL;
            return InsertBrush(std::move(b));
        }
        case BS_HATCHED: return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
        case BS_DIBPATTERNPT:
            return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(plbrush->lbHatch),
                                           static_cast<UINT>(plbrush->lbColor & 0xFFFF));
        default: return nullptr;
    }
}

HBRUSH WINAPI CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
    // The caller must pass a complete packed DIB, because SIZE_MAX sets no bound on what may be
    // read.
    if (lpPackedDIB == nullptr || iUsage > DIB_PAL_INDICES) return nullptr;
    // Without a size, trust the header as Windows does; the players use the checked form.
    return CreatePatternBrushFromDib(static_cast<const uint8_t*>(lpPackedDIB), SIZE_MAX, iUsage, false);
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
    if (lplf == nullptr) return nullptr;
    LOGFONTW lf = *lplf;
    // A caller may fill all the characters of the name, so the copy is terminated before anyone
    // reads it as a string.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return InsertFont(lf);
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
    if (lplf == nullptr) return nullptr;
    LOGFONTW lf;
    // Both structures have the same layout up to the face name, so the numeric fields copy as one
    // block.
    std::memcpy(&lf, lplf, offsetof(LOGFONTA, lfFaceName));
    // Bytes widen through unsigned char without a code page: 0xE9 becomes U+00E9, where a signed
    // char would give 0xFFE9.
    for (int i = 0; i < LF_FACESIZE; ++i) lf.lfFaceName[i] = static_cast<unsigned char>(lplf->lfFaceName[i]);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return InsertFont(lf);
}

}  // extern "C"
