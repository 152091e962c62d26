// Stock objects: made once per process, shared by every DC, never deleted.
#include <cstring>

#include "objects/objects.h"
#include "objects/stock_objects.h"

namespace gdi {
namespace {

// Zeroing first leaves every field not set here at 0, including the width, and also supplies the
// terminator of the face name. The copy stops after LF_FACESIZE - 1 characters, so a longer name
// is cut and still ends in a zero. Each char is widened on its own, which suits only plain ASCII
// names.
LOGFONTW MakeFont(LONG height, LONG weight, BYTE charset, BYTE pitch, const char* face) {
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charset;
    lf.lfPitchAndFamily = pitch;
    for (int i = 0; face[i] != '\0' && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(face[i]);
    return lf;
}

BrushObject Solid(COLORREF c) {
    BrushObject b;
    b.style = BS_SOLID;
    b.color = c;
    return b;
}

PenObject PenOf(DWORD style, COLORREF c) {
    PenObject p;
    p.style = style;
    // GDI takes width 0 as a pen one pixel wide, whatever the transform.
    p.width = 0;
    p.color = c;
    return p;
}

// The table is indexed directly by the GDI stock constants, DC_PEN being the highest. Slots the
// constructor does not fill keep their null handle: index 9, between NULL_PEN and OEM_FIXED_FONT,
// has no stock object, so a lookup there gives null.
struct StockTable {
    HGDIOBJ handles[DC_PEN + 1] = {};
    StockTable() {
        handles[WHITE_BRUSH] = InsertBrush(Solid(RGB(255, 255, 255)), true);
        handles[LTGRAY_BRUSH] = InsertBrush(Solid(RGB(192, 192, 192)), true);
        handles[GRAY_BRUSH] = InsertBrush(Solid(RGB(128, 128, 128)), true);
        handles[DKGRAY_BRUSH] = InsertBrush(Solid(RGB(64, 64, 64)), true);
        handles[BLACK_BRUSH] = InsertBrush(Solid(RGB(0, 0, 0)), true);
        BrushObject hollow;
        hollow.style = BS_NULL;
        handles[NULL_BRUSH] = InsertBrush(hollow, true);
        handles[WHITE_PEN] = InsertPen(PenOf(PS_SOLID, RGB(255, 255, 255)), true);
        handles[BLACK_PEN] = InsertPen(PenOf(PS_SOLID, RGB(0, 0, 0)), true);
        handles[NULL_PEN] = InsertPen(PenOf(PS_NULL, RGB(0, 0, 0)), true);
        // The faces and sizes of a 96-dpi display's stock fonts.
        handles[OEM_FIXED_FONT] = InsertFont(MakeFont(12, 400, 255, 0x31, "Terminal"), true);
        handles[ANSI_FIXED_FONT] = InsertFont(MakeFont(12, 400, 0, 0x31, "Courier"), true);
        handles[ANSI_VAR_FONT] = InsertFont(MakeFont(12, 400, 0, 0x22, "MS Sans Serif"), true);
        // The DC's default font; its 7 units of width make it narrow (measured).
        LOGFONTW system = MakeFont(16, 700, 0, 0x22, "System");
        system.lfWidth = 7;
        handles[SYSTEM_FONT] = InsertFont(system, true);
        // Same face, height and weight as SYSTEM_FONT, but the width stays 0, so the two fonts are
        // not interchangeable.
        handles[DEVICE_DEFAULT_FONT] = InsertFont(MakeFont(16, 700, 0, 0x22, "System"), true);
        handles[DEFAULT_PALETTE] = InsertPalette(DefaultPaletteEntries(), true);
        handles[SYSTEM_FIXED_FONT] = InsertFont(MakeFont(16, 400, 0, 0x31, "Fixedsys"), true);
        // A negative height asks for character height instead of cell height: 8 points at 96 dpi
        // is 8 * 96 / 72 = 10.67, rounded to 11.
        handles[DEFAULT_GUI_FONT] = InsertFont(MakeFont(-11, 400, 0, 0x00, "MS Shell Dlg"), true);
        handles[DC_BRUSH] = InsertBrush(Solid(RGB(255, 255, 255)), true);
        handles[DC_PEN] = InsertPen(PenOf(PS_SOLID, RGB(0, 0, 0)), true);
    }
};

// The table is built on the first call, and the language makes other threads wait until it is
// complete. Nothing the constructor calls may come back here, because re-entering the
// initialization of a local static is undefined.
const StockTable& Stock() {
    static const StockTable* table = new StockTable;  // never destroyed: handles outlive statics
    return *table;
}

}  // namespace

HGDIOBJ StockObject(int index) noexcept {
    // Checked before the table is touched, as the index comes straight from the caller of
    // GetStockObject.
    if (index < 0 || index > DC_PEN) return nullptr;
    return Stock().handles[index];
}

// The 20 colours of GDI's default palette, in index order, with all flags zero. A local static
// makes them ready whenever they are first asked for, which the stock table relies on while it is
// being built.
const std::vector<PALETTEENTRY>& DefaultPaletteEntries() noexcept {
    static const std::vector<PALETTEENTRY> entries = {
        {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
        {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
        {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
        {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
    };
    return entries;
}

}  // namespace gdi

extern "C" HGDIOBJ WINAPI GetStockObject(int i) { return gdi::StockObject(i); }
