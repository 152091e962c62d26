// WMF records that set DC state: modes, colours, mapping, clipping, SaveDC/RestoreDC,
// palettes. Parameters are stored last argument first.
#include "wmf/wmf_playback.h"

namespace gdi::wmf {
namespace {

Result Ignore(Playback&, const Record&) { return Result::Played; }

// GDI takes the slot from the second parameter word, which the one-word records that
// writers produce do not have: it reads the word after the record (the next record's
// size), which seldom names a palette, and the default palette stays selected.
Result SelectPaletteRec(Playback& p, const Record& r) {
    NEED(1);
    uint16_t slot = 0;
    if (!r.WordPastEnd(1, &slot)) return Result::Malformed;
    HGDIOBJ pal = ObjectAt(p, slot);
    if (pal == nullptr || GetObjectType(pal) != OBJ_PAL) return Result::Played;
    SelectPalette(p.hdc, static_cast<HPALETTE>(pal), FALSE);
    return Result::Played;
}
// SETPALENTRIES and ANIMATEPALETTE act on the palette selected into the DC.
Result PaletteEntries(Playback& p, const Record& r, bool animate) {
    NEED(2);
    UINT start = r.U16(0), count = r.U16(1);
    if (r.paramBytes < 4 + static_cast<size_t>(count) * 4) return Result::Malformed;
    std::vector<PALETTEENTRY> entries(count);
    for (UINT i = 0; i < count; ++i) {
        const uint8_t* e = r.params + 4 + 4 * i;
        entries[i] = PALETTEENTRY{e[0], e[1], e[2], e[3]};
    }
    HPALETTE pal = p.dc->state.paletteHandle;
    if (count == 0) return Result::Played;
    if (animate) AnimatePalette(pal, start, count, entries.data());
    else SetPaletteEntries(pal, start, count, entries.data());
    return Result::Played;
}
Result ResizePaletteRec(Playback& p, const Record& r) {
    NEED(1);
    ResizePalette(p.dc->state.paletteHandle, r.U16(0));
    return Result::Played;
}
Result SetPalEntries(Playback& p, const Record& r) { return PaletteEntries(p, r, false); }
Result AnimatePaletteRec(Playback& p, const Record& r) { return PaletteEntries(p, r, true); }

}  // namespace

const HandlerEntry kStateHandlers[] = {
    {0x001E, "META_SAVEDC", Fields<SaveDC>},
    {0x0127, "META_RESTOREDC", Fields<RestoreDC, int16_t>},
    {0x0201, "META_SETBKCOLOR", Fields<SetBkColor, uint32_t>},
    {0x0209, "META_SETTEXTCOLOR", Fields<SetTextColor, uint32_t>},
    {0x0102, "META_SETBKMODE", Fields<SetBkMode, uint16_t>},
    {0x0103, "META_SETMAPMODE", Fields<SetMapMode, uint16_t>},
    {0x0104, "META_SETROP2", Fields<SetROP2, uint16_t>},
    {0x0105, "META_SETRELABS", Ignore},
    {0x0106, "META_SETPOLYFILLMODE", Fields<SetPolyFillMode, uint16_t>},
    {0x0107, "META_SETSTRETCHBLTMODE", Fields<SetStretchBltMode, uint16_t>},
    {0x0149, "META_SETLAYOUT", Fields<SetLayout, uint16_t>},
    {0x020B, "META_SETWINDOWORG", Fields<SetWindowOrgEx, int16_t, int16_t>},
    {0x020C, "META_SETWINDOWEXT", Fields<SetWindowExtEx, int16_t, int16_t>},
    {0x020D, "META_SETVIEWPORTORG", Fields<SetViewportOrgEx, int16_t, int16_t>},
    {0x020E, "META_SETVIEWPORTEXT", Fields<SetViewportExtEx, int16_t, int16_t>},
    {0x020F, "META_OFFSETWINDOWORG", Fields<OffsetWindowOrgEx, int16_t, int16_t>},
    {0x0211, "META_OFFSETVIEWPORTORG", Fields<OffsetViewportOrgEx, int16_t, int16_t>},
    {0x0410, "META_SCALEWINDOWEXT", Fields<ScaleWindowExtEx, int16_t, int16_t, int16_t, int16_t>},
    {0x0412, "META_SCALEVIEWPORTEXT", Fields<ScaleViewportExtEx, int16_t, int16_t, int16_t, int16_t>},
    {0x0214, "META_MOVETO", Fields<MoveToEx, int16_t, int16_t>},
    {0x0220, "META_OFFSETCLIPRGN", Fields<OffsetClipRgn, int16_t, int16_t>},
    {0x0415, "META_EXCLUDECLIPRECT", Fields<ExcludeClipRect, int16_t, int16_t, int16_t, int16_t>},
    {0x0416, "META_INTERSECTCLIPRECT", Fields<IntersectClipRect, int16_t, int16_t, int16_t, int16_t>},
    {0x0234, "META_SELECTPALETTE", SelectPaletteRec},
    {0x0035, "META_REALIZEPALETTE", Fields<RealizePalette>},
    {0x0037, "META_SETPALENTRIES", SetPalEntries},
    {0x0436, "META_ANIMATEPALETTE", AnimatePaletteRec},
    {0x0139, "META_RESIZEPALETTE", ResizePaletteRec},
    // Printer escapes do nothing on a display DC.
    {0x0626, "META_ESCAPE", Ignore},
    {0, nullptr, nullptr},
};

}  // namespace gdi::wmf
