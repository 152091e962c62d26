// WMF object records. Every create record takes the lowest free slot of the object
// table, even when what it describes cannot be made: a stand-in object keeps the later
// indexes in step with the ones the file was written with.
#include <cstring>

#include "objects/mono_bitmap.h"
#include "objects/objects.h"
#include "wmf/wmf_playback.h"

namespace gdi::wmf {
namespace {

HGDIOBJ StandInBrush() { return CreateSolidBrush(RGB(0, 0, 0)); }

Result CreatePenRec(Playback& p, const Record& r) {
    if (r.Words() < 5) {
        AddObject(p, CreatePen(PS_SOLID, 0, 0));
        return Result::Malformed;
    }
    // The style word may carry end cap and join bits; a 16-bit pen is never geometric.
    UINT style = r.U16(0);
    LOGPEN lp{style, POINT{r.I16(1), 0}, r.U32(3)};
    HPEN pen = CreatePenIndirect(&lp);
    AddObject(p, pen ? pen : CreatePen(PS_SOLID, 0, 0));
    return Result::Played;
}

Result CreateBrushRec(Playback& p, const Record& r) {
    if (r.Words() < 4) {
        AddObject(p, StandInBrush());
        return Result::Malformed;
    }
    UINT style = r.U16(0);
    COLORREF color = r.U32(1);
    UINT hatch = r.U16(3);
    HBRUSH brush = nullptr;
    if (style == BS_SOLID || style == BS_NULL || style == BS_HATCHED) {
        LOGBRUSH lb{style, color, hatch};
        brush = CreateBrushIndirect(&lb);
    }
    // Pattern styles carry no pattern here; GDI makes a solid black brush of them.
    AddObject(p, brush ? brush : StandInBrush());
    return Result::Played;
}

Result CreatePaletteRec(Playback& p, const Record& r) {
    size_t count = r.Words() >= 2 ? r.U16(1) : 0;
    if (r.Words() < 2 || count == 0 || r.paramBytes < 4 + 4 * count) {
        std::vector<PALETTEENTRY> one(1, PALETTEENTRY{0, 0, 0, 0});
        AddObject(p, InsertPalette(std::move(one)));
        return Result::Malformed;
    }
    std::vector<PALETTEENTRY> entries(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = r.params + 4 + 4 * i;
        entries[i] = PALETTEENTRY{e[0], e[1], e[2], e[3]};
    }
    AddObject(p, InsertPalette(std::move(entries)));
    return Result::Played;
}

// The 16-bit region object: a header, then scans of (count, top, bottom, x pairs, count).
Result CreateRegionRec(Playback& p, const Record& r) {
    std::vector<RECT> rects;
    bool ok = r.Words() >= 11;
    if (ok) {
        size_t scans = r.U16(5);
        size_t word = 11;
        for (size_t s = 0; s < scans && ok; ++s) {
            if (word + 3 > r.Words()) {
                ok = false;
                break;
            }
            size_t count = r.U16(word);
            int top = r.I16(word + 1), bottom = r.I16(word + 2);
            if (count % 2 != 0 || word + 3 + count + 1 > r.Words()) {
                ok = false;
                break;
            }
            for (size_t k = 0; k < count; k += 2)
                rects.push_back(RECT{r.I16(word + 3 + k), top, r.I16(word + 4 + k), bottom});
            word += 3 + count + 1;
        }
    }
    Region region = ok ? RegionFromRects(rects.data(), rects.size()) : Region{};
    AddObject(p, InsertRegion(std::move(region)));
    return ok ? Result::Played : Result::Malformed;
}

Result CreatePatternBrushRec(Playback& p, const Record& r) {
    HBRUSH brush = nullptr;
    if (r.Words() >= 16) {
        int width = r.I16(1), height = r.I16(2), widthBytes = r.I16(3);
        int bitsPixel = r.params[9];
        std::vector<uint8_t> dib;
        if (bitsPixel == 1 && widthBytes > 0)
            dib = DibFromMonoRows(width, height, static_cast<size_t>(widthBytes), r.params + 32, r.paramBytes - 32);
        if (!dib.empty()) brush = CreatePatternBrushFromDib(dib.data(), dib.size(), DIB_RGB_COLORS, true);
    }
    AddObject(p, brush ? brush : StandInBrush());
    return brush ? Result::Played : Result::Unsupported;
}

Result DibCreatePatternBrushRec(Playback& p, const Record& r) {
    HBRUSH brush = nullptr;
    if (r.Words() >= 2) {
        UINT style = r.U16(0), usage = r.U16(1);
        if (style == BS_PATTERN) usage = DIB_RGB_COLORS;
        brush = CreatePatternBrushFromDib(r.params + 4, r.paramBytes - 4, usage, false);
    }
    AddObject(p, brush ? brush : StandInBrush());
    return brush ? Result::Played : Result::Malformed;
}

Result SelectObjectRec(Playback& p, const Record& r) {
    NEED(1);
    HGDIOBJ object = ObjectAt(p, r.U16(0));
    if (object == nullptr) return Result::Malformed;
    if (GetObjectType(object) == OBJ_PAL) return Result::Malformed;  // palettes have their own record
    SelectObject(p.hdc, object);
    return Result::Played;
}

Result SelectClipRegionRec(Playback& p, const Record& r) {
    NEED(1);
    // A slot without a region (empty, or holding a pen or brush) resets the clip, as
    // SelectClipRgn(NULL) does; writers use index 0 for exactly that.
    HGDIOBJ object = ObjectAt(p, r.U16(0));
    if (object != nullptr && GetObjectType(object) != OBJ_REGION) object = nullptr;
    SelectClipRgn(p.hdc, static_cast<HRGN>(object));
    return Result::Played;
}

Result DeleteObjectRec(Playback& p, const Record& r) {
    NEED(1);
    uint16_t index = r.U16(0);
    HGDIOBJ object = ObjectAt(p, index);
    if (object == nullptr) return Result::Malformed;
    // A selected object stays in use until something replaces it; the DC keeps its own
    // reference, so the handle can go now.
    DeleteObject(object);
    p.objects[index] = nullptr;
    return Result::Played;
}

}  // namespace

const HandlerEntry kObjectHandlers[] = {
    {0x02FA, "META_CREATEPENINDIRECT", CreatePenRec},
    {0x02FC, "META_CREATEBRUSHINDIRECT", CreateBrushRec},
    {0x00F7, "META_CREATEPALETTE", CreatePaletteRec},
    {0x06FF, "META_CREATEREGION", CreateRegionRec},
    {0x01F9, "META_CREATEPATTERNBRUSH", CreatePatternBrushRec},
    {0x0142, "META_DIBCREATEPATTERNBRUSH", DibCreatePatternBrushRec},
    {0x012D, "META_SELECTOBJECT", SelectObjectRec},
    {0x012C, "META_SELECTCLIPREGION", SelectClipRegionRec},
    {0x01F0, "META_DELETEOBJECT", DeleteObjectRec},
    {0, nullptr, nullptr},
};

}  // namespace gdi::wmf
