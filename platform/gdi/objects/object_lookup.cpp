// Typed access to the table and the engine's own constructors of objects.
#include <new>

#include "objects/dib_layout.h"
#include "objects/objects.h"

namespace gdi {
namespace {

// Moves the value into shared storage and registers it. The catch turns a failed allocation into
// 0, which the typed wrappers cast to a null handle; without it the exception would end the
// process at the noexcept boundary.
template <typename T>
uintptr_t InsertValue(ObjectKind kind, T value, bool stock) noexcept {
    try {
        return InsertObject(kind, std::make_shared<T>(std::move(value)), stock);
    } catch (...) {
        return 0;
    }
}

}  // namespace

// The table stores untyped pointers, so the cast inside Lookup is sound only because the kind is
// compared first. Each kind must therefore always be inserted with the type its lookup names.
std::shared_ptr<const PenObject> LookupPen(HGDIOBJ h) noexcept { return Lookup<const PenObject>(h, ObjectKind::Pen); }
std::shared_ptr<const BrushObject> LookupBrush(HGDIOBJ h) noexcept {
    return Lookup<const BrushObject>(h, ObjectKind::Brush);
}
std::shared_ptr<const FontObject> LookupFont(HGDIOBJ h) noexcept {
    return Lookup<const FontObject>(h, ObjectKind::Font);
}
// Not const, unlike the pen, brush and font lookups: a change made through this pointer is seen by
// every other holder of the same palette.
std::shared_ptr<PaletteObject> LookupPalette(HGDIOBJ h) noexcept {
    return Lookup<PaletteObject>(h, ObjectKind::Palette);
}
std::shared_ptr<RegionObject> LookupRegion(HGDIOBJ h) noexcept { return Lookup<RegionObject>(h, ObjectKind::Region); }

HPEN InsertPen(PenObject pen, bool stock) noexcept {
    return reinterpret_cast<HPEN>(InsertValue(ObjectKind::Pen, std::move(pen), stock));
}
HBRUSH InsertBrush(BrushObject brush, bool stock) noexcept {
    return reinterpret_cast<HBRUSH>(InsertValue(ObjectKind::Brush, std::move(brush), stock));
}
HFONT InsertFont(const LOGFONTW& lf, bool stock) noexcept {
    return reinterpret_cast<HFONT>(InsertValue(ObjectKind::Font, FontObject{lf}, stock));
}
HPALETTE InsertPalette(std::vector<PALETTEENTRY> entries, bool stock) noexcept {
    return reinterpret_cast<HPALETTE>(InsertValue(ObjectKind::Palette, PaletteObject{std::move(entries)}, stock));
}
HRGN InsertRegion(Region region) noexcept {
    return reinterpret_cast<HRGN>(InsertValue(ObjectKind::Region, RegionObject{std::move(region)}, false));
}

// Measures the DIB first and then copies it, so the brush does not depend on the caller's buffer
// afterwards.
HBRUSH CreatePatternBrushFromDib(const uint8_t* dib, size_t size, UINT usage, bool monochrome) noexcept {
    DibLayout layout;
    size_t bitsOffset = 0;
    if (!MeasurePackedDib(dib, size, usage, &layout, &bitsOffset)) return nullptr;
    try {
        auto packed = std::make_shared<PackedDib>();
        // Only the measured part is kept, and bytes behind it are dropped. An 8 x 8 DIB of 1 bit
        // with a 40-byte header and two RGBQUAD colours has its bits at 48 and needs 8 rows of 4
        // bytes, so 80 bytes are copied.
        size_t used = bitsOffset + static_cast<size_t>(layout.bitsSize);
        packed->bytes.assign(dib, dib + used);
        packed->usage = usage;
        BrushObject b;
        b.style = BS_DIBPATTERNPT;
        b.pattern = std::move(packed);
        b.monochromePattern = monochrome;
        return InsertBrush(std::move(b));
    } catch (...) {
        return nullptr;
    }
}

}  // namespace gdi
