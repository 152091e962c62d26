// DeleteObject, GetObjectType, GetObjectW and the live counters.
#include <algorithm>
#include <cstring>

#include "gdi_surface.h"
#include "objects/objects.h"

using namespace gdi;

extern "C" {

// Device contexts and metafiles share the handle table but are refused here. Each table call takes
// the lock separately, so another thread may delete the handle in between; RemoveObject checks it
// again and the result is then FALSE.
BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    uintptr_t h = reinterpret_cast<uintptr_t>(ho);
    ObjectKind kind = KindOf(h);
    if (!IsDrawingObjectKind(kind)) return FALSE;
    // Stock objects stay; Windows reports success all the same.
    if (IsStockHandle(h)) return TRUE;
    return RemoveObject(h, kind) ? TRUE : FALSE;
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
    switch (KindOf(reinterpret_cast<uintptr_t>(h))) {
        case ObjectKind::Pen: {
            // The table has one kind for both sorts of pen, so the object itself must be looked at
            // to tell them apart.
            auto pen = LookupPen(h);
            return pen && pen->extended ? OBJ_EXTPEN : OBJ_PEN;
        }
        case ObjectKind::Brush: return OBJ_BRUSH;
        case ObjectKind::Font: return OBJ_FONT;
        case ObjectKind::Palette: return OBJ_PAL;
        case ObjectKind::Region: return OBJ_REGION;
        case ObjectKind::Bitmap: return OBJ_BITMAP;
        // Every live device context is reported as a memory DC, whatever surface it draws on.
        case ObjectKind::Dc: return OBJ_MEMDC;
        case ObjectKind::Metafile: return OBJ_METAFILE;
        case ObjectKind::EnhMetafile: return OBJ_ENHMETAFILE;
        default: return 0;
    }
}

// A null buffer asks for the size needed. Otherwise pens, brushes and palettes need room for the
// whole result and give 0 without writing when it is short, while fonts are cut to fit. A negative
// size gives 0 even for a null buffer.
int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
    if (c < 0) return 0;
    size_t room = static_cast<size_t>(c);
    switch (KindOf(reinterpret_cast<uintptr_t>(h))) {
        case ObjectKind::Pen: {
            auto pen = LookupPen(h);
            if (!pen) return 0;
            if (!pen->extended) {
                if (pv == nullptr) return sizeof(LOGPEN);
                if (room < sizeof(LOGPEN)) return 0;
                // LOGPEN keeps its width in a POINT, of which only x carries a value.
                LOGPEN lp{pen->style, POINT{pen->width, 0}, pen->color};
                std::memcpy(pv, &lp, sizeof lp);
                return sizeof(LOGPEN);
            }
            // The structure ends in a variable array counted from its offset: three dash lengths
            // add 12 bytes, and none still adds 4, because one entry is always part of the result.
            size_t size = offsetof(EXTLOGPEN, elpStyleEntry) +
                          std::max<size_t>(1, pen->userStyle.size()) * sizeof(DWORD);
            if (pv == nullptr) return static_cast<int>(size);
            if (room < size) return 0;
            auto* e = static_cast<EXTLOGPEN*>(pv);
            e->elpPenStyle = pen->style;
            e->elpWidth = static_cast<DWORD>(pen->width);
            e->elpBrushStyle = pen->brush.style;
            e->elpColor = pen->brush.color;
            e->elpHatch = pen->brush.hatch;
            e->elpNumEntries = static_cast<DWORD>(pen->userStyle.size());
            // Gives the mandatory entry a defined value when the pen has no user style; otherwise
            // the loop overwrites it.
            e->elpStyleEntry[0] = 0;
            for (size_t i = 0; i < pen->userStyle.size(); ++i) e->elpStyleEntry[i] = pen->userStyle[i];
            return static_cast<int>(size);
        }
        case ObjectKind::Brush: {
            auto b = LookupBrush(h);
            if (!b) return 0;
            if (pv == nullptr) return sizeof(LOGBRUSH);
            if (room < sizeof(LOGBRUSH)) return 0;
            LOGBRUSH lb{b->style, b->color, b->hatch};
            std::memcpy(pv, &lb, sizeof lb);
            return sizeof(LOGBRUSH);
        }
        case ObjectKind::Font: {
            auto f = LookupFont(h);
            if (!f) return 0;
            if (pv == nullptr) return sizeof(LOGFONTW);
            // A short buffer receives the leading bytes of the LOGFONTW, and the return value is
            // the number copied, which is 0 for a size of 0.
            size_t n = std::min(room, sizeof(LOGFONTW));
            std::memcpy(pv, &f->logfont, n);
            return static_cast<int>(n);
        }
        case ObjectKind::Palette: {
            auto p = LookupPalette(h);
            if (!p) return 0;
            if (pv == nullptr) return sizeof(WORD);
            if (room < sizeof(WORD)) return 0;
            // Only the number of entries is reported, not the colours themselves.
            WORD n = static_cast<WORD>(p->entries.size());
            std::memcpy(pv, &n, sizeof n);
            return sizeof(WORD);
        }
        // Regions, bitmaps, device contexts and metafiles have no description here and give 0, as
        // dead handles do.
        default: return 0;
    }
}

int GdiTestLiveObjects(void) { return LiveDrawingObjects(); }
int GdiTestLiveMetafiles(void) { return LiveOfKind(ObjectKind::Metafile) + LiveOfKind(ObjectKind::EnhMetafile); }

}  // extern "C"
