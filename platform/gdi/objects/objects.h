// The drawing objects behind pen, brush, font, palette and region handles. Pens, brushes
// and fonts never change after creation, so a device context shares them by pointer;
// palettes and regions can be changed through their handles.
#ifndef METAFILTER_GDI_OBJECTS_OBJECTS_H
#define METAFILTER_GDI_OBJECTS_OBJECTS_H

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi_api.h"
#include "objects/handle_table.h"
#include "objects/region.h"

namespace gdi {

// A packed device-independent bitmap kept whole: header, colour table and bits, as the
// pattern of a brush or pen. `usage` tells how the colour table is read.
struct PackedDib {
    std::vector<uint8_t> bytes;
    UINT usage = DIB_RGB_COLORS;
};

struct BrushObject {
    UINT style = BS_SOLID;  // BS_SOLID, BS_NULL, BS_HATCHED, BS_DIBPATTERNPT, BS_PATTERN
    COLORREF color = 0;
    UINT hatch = 0;
    std::shared_ptr<const PackedDib> pattern;  // BS_DIBPATTERNPT and BS_PATTERN
    bool monochromePattern = false;            // 1-bit pattern drawn in text/background colours
};

struct PenObject {
    DWORD style = PS_SOLID;  // full style: type, end cap, join and dash style
    int width = 0;           // logical units; 0 and cosmetic pens draw one pixel wide
    COLORREF color = 0;
    bool extended = false;  // made by ExtCreatePen
    BrushObject brush;      // geometric pens paint their area with a brush
    std::vector<DWORD> userStyle;
};

struct FontObject {
    LOGFONTW logfont;
};

struct PaletteObject {
    std::vector<PALETTEENTRY> entries;
    uint64_t version = 0;  // counts changes of the entries, for what is derived from them
};

struct RegionObject {
    Region region;
};

// Typed lookups; null for anything but a live handle of that kind.
std::shared_ptr<const PenObject> LookupPen(HGDIOBJ h) noexcept;
std::shared_ptr<const BrushObject> LookupBrush(HGDIOBJ h) noexcept;
std::shared_ptr<const FontObject> LookupFont(HGDIOBJ h) noexcept;
std::shared_ptr<PaletteObject> LookupPalette(HGDIOBJ h) noexcept;
std::shared_ptr<RegionObject> LookupRegion(HGDIOBJ h) noexcept;

// Handles for objects made inside the engine (players, stock table).
HPEN InsertPen(PenObject pen, bool stock = false) noexcept;
HBRUSH InsertBrush(BrushObject brush, bool stock = false) noexcept;
HFONT InsertFont(const LOGFONTW& lf, bool stock = false) noexcept;
HPALETTE InsertPalette(std::vector<PALETTEENTRY> entries, bool stock = false) noexcept;
HRGN InsertRegion(Region region) noexcept;

// A brush from a packed DIB, its size checked; null when the DIB is not usable.
HBRUSH CreatePatternBrushFromDib(const uint8_t* dib, size_t size, UINT usage, bool monochrome) noexcept;

// The default palette: the 20 static colours of a display.
const std::vector<PALETTEENTRY>& DefaultPaletteEntries() noexcept;

}  // namespace gdi

#endif
