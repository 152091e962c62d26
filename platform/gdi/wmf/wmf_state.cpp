// WMF records that set DC state: modes, colours, mapping, clipping, SaveDC/RestoreDC,
// palettes. Parameters are stored last argument first.
#include "wmf/wmf_playback.h"

namespace gdi::wmf {
namespace {

COLORREF Color(const Record& r, size_t word) { return r.U32(word); }

#define NEED(n) \
    if (r.Words() < (n)) return Result::Malformed

Result SaveDc(Playback& p, const Record&) {
    SaveDC(p.hdc);
    return Result::Played;
}
Result RestoreDc(Playback& p, const Record& r) {
    NEED(1);
    RestoreDC(p.hdc, r.I16(0));
    return Result::Played;
}
Result SetBkColorRec(Playback& p, const Record& r) {
    NEED(2);
    SetBkColor(p.hdc, Color(r, 0));
    return Result::Played;
}
Result SetTextColorRec(Playback& p, const Record& r) {
    NEED(2);
    SetTextColor(p.hdc, Color(r, 0));
    return Result::Played;
}
Result Ignore(Playback&, const Record&) { return Result::Played; }

// Records that hand a fixed number of words to one DC call. The words are stored last
// argument first: one mode word, a point (y, x) or a box / a pair of ratios (four words).
template <auto Call>
Result OneWord(Playback& p, const Record& r) {
    NEED(1);
    Call(p.hdc, r.U16(0));
    return Result::Played;
}
template <auto Call>
Result TwoWords(Playback& p, const Record& r) {
    NEED(2);
    Call(p.hdc, r.I16(1), r.I16(0));
    return Result::Played;
}
template <auto Call>
Result FourWords(Playback& p, const Record& r) {
    NEED(4);
    Call(p.hdc, r.I16(3), r.I16(2), r.I16(1), r.I16(0));
    return Result::Played;
}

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
Result RealizePaletteRec(Playback& p, const Record&) {
    RealizePalette(p.hdc);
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
Result SetPalEntries(Playback& p, const Record& r) { return PaletteEntries(p, r, false); }
Result AnimatePaletteRec(Playback& p, const Record& r) { return PaletteEntries(p, r, true); }
Result ResizePaletteRec(Playback& p, const Record& r) {
    NEED(1);
    ResizePalette(p.dc->state.paletteHandle, r.U16(0));
    return Result::Played;
}

#undef NEED

}  // namespace

const HandlerEntry kStateHandlers[] = {
    {0x001E, "META_SAVEDC", SaveDc},
    {0x0127, "META_RESTOREDC", RestoreDc},
    {0x0201, "META_SETBKCOLOR", SetBkColorRec},
    {0x0209, "META_SETTEXTCOLOR", SetTextColorRec},
    {0x0102, "META_SETBKMODE", OneWord<[](HDC dc, int v) { SetBkMode(dc, v); }>},
    {0x0103, "META_SETMAPMODE", OneWord<[](HDC dc, int v) { SetMapMode(dc, v); }>},
    {0x0104, "META_SETROP2", OneWord<[](HDC dc, int v) { SetROP2(dc, v); }>},
    {0x0105, "META_SETRELABS", Ignore},
    {0x0106, "META_SETPOLYFILLMODE", OneWord<[](HDC dc, int v) { SetPolyFillMode(dc, v); }>},
    {0x0107, "META_SETSTRETCHBLTMODE", OneWord<[](HDC dc, int v) { SetStretchBltMode(dc, v); }>},
    {0x0149, "META_SETLAYOUT", OneWord<[](HDC dc, int v) { SetLayout(dc, static_cast<DWORD>(v)); }>},
    {0x020B, "META_SETWINDOWORG", TwoWords<[](HDC dc, int x, int y) { SetWindowOrgEx(dc, x, y, nullptr); }>},
    {0x020C, "META_SETWINDOWEXT", TwoWords<[](HDC dc, int x, int y) { SetWindowExtEx(dc, x, y, nullptr); }>},
    {0x020D, "META_SETVIEWPORTORG", TwoWords<[](HDC dc, int x, int y) { SetViewportOrgEx(dc, x, y, nullptr); }>},
    {0x020E, "META_SETVIEWPORTEXT", TwoWords<[](HDC dc, int x, int y) { SetViewportExtEx(dc, x, y, nullptr); }>},
    {0x020F, "META_OFFSETWINDOWORG", TwoWords<[](HDC dc, int x, int y) { OffsetWindowOrgEx(dc, x, y, nullptr); }>},
    {0x0211, "META_OFFSETVIEWPORTORG", TwoWords<[](HDC dc, int x, int y) { OffsetViewportOrgEx(dc, x, y, nullptr); }>},
    {0x0410, "META_SCALEWINDOWEXT",
     FourWords<[](HDC dc, int xn, int xd, int yn, int yd) { ScaleWindowExtEx(dc, xn, xd, yn, yd, nullptr); }>},
    {0x0412, "META_SCALEVIEWPORTEXT",
     FourWords<[](HDC dc, int xn, int xd, int yn, int yd) { ScaleViewportExtEx(dc, xn, xd, yn, yd, nullptr); }>},
    {0x0214, "META_MOVETO", TwoWords<[](HDC dc, int x, int y) { MoveToEx(dc, x, y, nullptr); }>},
    {0x0220, "META_OFFSETCLIPRGN", TwoWords<[](HDC dc, int x, int y) { OffsetClipRgn(dc, x, y); }>},
    {0x0415, "META_EXCLUDECLIPRECT",
     FourWords<[](HDC dc, int l, int t, int r, int b) { ExcludeClipRect(dc, l, t, r, b); }>},
    {0x0416, "META_INTERSECTCLIPRECT",
     FourWords<[](HDC dc, int l, int t, int r, int b) { IntersectClipRect(dc, l, t, r, b); }>},
    {0x0234, "META_SELECTPALETTE", SelectPaletteRec},
    {0x0035, "META_REALIZEPALETTE", RealizePaletteRec},
    {0x0037, "META_SETPALENTRIES", SetPalEntries},
    {0x0436, "META_ANIMATEPALETTE", AnimatePaletteRec},
    {0x0139, "META_RESIZEPALETTE", ResizePaletteRec},
    // Printer escapes do nothing on a display DC.
    {0x0626, "META_ESCAPE", Ignore},
    {0, nullptr, nullptr},
};

}  // namespace gdi::wmf
