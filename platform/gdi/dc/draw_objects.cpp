/*
 * Turns the pen and brush selected in a DC into the forms the raster engine draws with, and
 * bundles them with the device, target and draw state for one call. MakeDrawContext keeps the
 * converted pen and brush in the DC's drawObjects cache and rebuilds each only when something in
 * its key changes. RasterBrush and RasterPen do the conversion and can also be called directly for
 * objects that are not selected.
 */
#include "dc/draw_objects.h"

#include "dc/mapping.h"

namespace gdi {

raster::Brush RasterBrush(const Dc& dc, const BrushObject* b) noexcept {
    raster::Brush out;
    if (b == nullptr) {
        out.style = BS_NULL;
        return out;
    }
    out.style = b->style;
    out.color = ResolveColor(dc, b->color);
    out.hatch = b->hatch;
    // Decoding allocates and this function is noexcept, so exceptions are caught here and end as a
    // null brush, like a failed decode.
    if ((b->style == BS_DIBPATTERNPT || b->style == BS_PATTERN || b->style == BS_DIBPATTERN) && b->pattern) {
        try {
            auto image = std::make_shared<raster::Image>();
            const PaletteObject* pal = dc.state.palette.get();
            const PALETTEENTRY* entries = pal && !pal->entries.empty() ? pal->entries.data() : nullptr;
            size_t count = pal ? pal->entries.size() : 0;
            if (raster::DecodePackedDib(b->pattern->bytes.data(), b->pattern->bytes.size(), b->pattern->usage, entries,
                                        count, b->monochromePattern, image.get()) &&
                raster::MaterialiseImage(image.get())) {
                out.pattern = std::move(image);
            } else {
                out.style = BS_NULL;  // an undecodable pattern paints nothing
            }
        } catch (...) {
            out.style = BS_NULL;
        }
    }
    return out;
}

bool PenIsNull(const PenObject* pen) noexcept { return pen == nullptr || (pen->style & PS_STYLE_MASK) == PS_NULL; }

raster::Pen RasterPen(const Dc& dc, const PenObject* p) noexcept {
    raster::Pen out;
    if (p == nullptr) {
        out.style = PS_NULL;
        return out;
    }
    out.style = p->style;
    out.color = ResolveColor(dc, p->color);
    // The extended test is needed because PS_COSMETIC is zero: a plain pen would match it too and
    // lose its scaled width.
    bool cosmetic = p->extended && (p->style & PS_TYPE_MASK) == PS_COSMETIC;
    out.width = cosmetic ? 1 : LengthToDevice(dc.state, p->width);
    if (p->extended) {
        out.brush = RasterBrush(dc, &p->brush);
        out.brushSet = true;
        // An extended pen takes its colour from its brush, replacing the one resolved above.
        out.color = out.brush.color;
    }
    try {
        out.userStyle = p->userStyle;
        // Custom dash lengths scale with the mapping as the width does, except for cosmetic pens,
        // whose lengths are used as they are.
        if (!cosmetic)
            for (DWORD& e : out.userStyle) e = static_cast<DWORD>(LengthToDevice(dc.state, e));
    } catch (...) {
        out.userStyle.clear();
    }
    return out;
}

DrawContext MakeDrawContext(const Dc& dc) noexcept {
    DrawContext c;
    c.device = dc.device;
    c.target = TargetOf(dc);
    c.state = DrawStateOf(dc);
    DrawObjectCache& cache = dc.drawObjects;
    const DcState& s = dc.state;
    const uint64_t paletteVersion = s.palette ? s.palette->version : 0;
    // A pen's widths follow the scale of the device matrix's first column.
    const Matrix m = DeviceMatrix(s);
    // The version is compared as well as the pointer, so a palette whose entries change in place
    // under a new version still forces a rebuild.
    if (!cache.penValid || cache.pen != s.pen || cache.penPalette != s.palette ||
        cache.penPaletteVersion != paletteVersion || cache.penScaleX != m.m11 || cache.penScaleY != m.m12) {
        cache.penValid = false;
        cache.rasterPen = RasterPen(dc, s.pen.get());
        cache.pen = s.pen;
        cache.penPalette = s.palette;
        cache.penPaletteVersion = paletteVersion;
        cache.penScaleX = m.m11;
        cache.penScaleY = m.m12;
        cache.penValid = true;
    }
    // No scale in this key, since RasterBrush converts no lengths.
    if (!cache.brushValid || cache.brush != s.brush || cache.brushPalette != s.palette ||
        cache.brushPaletteVersion != paletteVersion) {
        cache.brushValid = false;
        cache.rasterBrush = RasterBrush(dc, s.brush.get());
        cache.brush = s.brush;
        cache.brushPalette = s.palette;
        cache.brushPaletteVersion = paletteVersion;
        cache.brushValid = true;
    }
    // Copying the pen copies its dash vector, which can throw inside a noexcept function;
    // RasterPen handles that failure itself.
    try {
        c.pen = cache.rasterPen;
    } catch (...) {
        c.pen = RasterPen(dc, s.pen.get());
    }
    c.brush = cache.rasterBrush;
    return c;
}

}  // namespace gdi
