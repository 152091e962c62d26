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
    if ((b->style == BS_DIBPATTERNPT || b->style == BS_PATTERN || b->style == BS_DIBPATTERN) && b->pattern) {
        try {
            auto image = std::make_shared<raster::Image>();
            const PaletteObject* pal = dc.state.palette.get();
            const PALETTEENTRY* entries = pal && !pal->entries.empty() ? pal->entries.data() : nullptr;
            size_t count = pal ? pal->entries.size() : 0;
            if (raster::DecodePackedDib(b->pattern->bytes.data(), b->pattern->bytes.size(), b->pattern->usage,
                                        entries, count, b->monochromePattern, image.get())) {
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

bool PenIsNull(const PenObject* pen) noexcept {
    return pen == nullptr || (pen->style & PS_STYLE_MASK) == PS_NULL;
}

raster::Pen RasterPen(const Dc& dc, const PenObject* p) noexcept {
    raster::Pen out;
    if (p == nullptr) {
        out.style = PS_NULL;
        return out;
    }
    out.style = p->style;
    out.color = ResolveColor(dc, p->color);
    bool cosmetic = p->extended && (p->style & PS_TYPE_MASK) == PS_COSMETIC;
    out.width = cosmetic ? 1 : LengthToDevice(dc.state, p->width);
    if (p->extended) {
        out.brush = RasterBrush(dc, &p->brush);
        out.brushSet = true;
        out.color = out.brush.color;
    }
    try {
        out.userStyle = p->userStyle;
        if (!cosmetic)
            for (DWORD& e : out.userStyle) e = static_cast<DWORD>(LengthToDevice(dc.state, e));
    } catch (...) {
        out.userStyle.clear();
    }
    return out;
}

DrawContext MakeDrawContext(const Dc& dc) noexcept {
    DrawContext c;
    c.target = TargetOf(dc);
    c.state = DrawStateOf(dc);
    c.pen = RasterPen(dc, dc.state.pen.get());
    c.brush = RasterBrush(dc, dc.state.brush.get());
    return c;
}

}  // namespace gdi
