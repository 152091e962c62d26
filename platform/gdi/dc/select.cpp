// Selecting pens, brushes, fonts, regions and palettes into a DC.
#include "dc/dc.h"

using namespace gdi;

extern "C" {

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    auto dc = LookupDc(hdc);
    if (!dc) return nullptr;
    DcState& s = dc->state;
    switch (KindOf(reinterpret_cast<uintptr_t>(h))) {
        case ObjectKind::Pen: {
            auto pen = LookupPen(h);
            if (!pen) return nullptr;
            HGDIOBJ old = s.penHandle;
            s.penHandle = static_cast<HPEN>(h);
            s.pen = std::move(pen);
            s.lineStyle = raster::LineStyleState{};
            return old;
        }
        case ObjectKind::Brush: {
            auto brush = LookupBrush(h);
            if (!brush) return nullptr;
            HGDIOBJ old = s.brushHandle;
            s.brushHandle = static_cast<HBRUSH>(h);
            s.brush = std::move(brush);
            return old;
        }
        case ObjectKind::Font: {
            auto font = LookupFont(h);
            if (!font) return nullptr;
            HGDIOBJ old = s.fontHandle;
            s.fontHandle = static_cast<HFONT>(h);
            s.font = std::move(font);
            return old;
        }
        case ObjectKind::Region: {
            // Selecting a region sets the clip; the result is the region's complexity.
            int result = SelectClipRgn(hdc, static_cast<HRGN>(h));
            return result == ERROR ? nullptr : reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(result));
        }
        default: return nullptr;  // palettes go through SelectPalette; no bitmaps on a surface DC
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    auto dc = LookupDc(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN:
        case OBJ_EXTPEN: return dc->state.penHandle;
        case OBJ_BRUSH: return dc->state.brushHandle;
        case OBJ_FONT: return dc->state.fontHandle;
        case OBJ_PAL: return dc->state.paletteHandle;
        default: return nullptr;
    }
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
    (void)bForceBkgd;  // no foreground/background distinction on a true-colour device
    auto dc = LookupDc(hdc);
    auto pal = LookupPalette(hPal);
    if (!dc || !pal) return nullptr;
    HPALETTE old = dc->state.paletteHandle;
    dc->state.paletteHandle = hPal;
    dc->state.palette = std::move(pal);
    return old;
}

UINT WINAPI RealizePalette(HDC hdc) {
    auto dc = LookupDc(hdc);
    if (!dc) return GDI_ERROR;
    // A true-colour device maps every entry without changing anything.
    return dc->state.palette ? static_cast<UINT>(dc->state.palette->entries.size()) : 0;
}

}  // extern "C"
