// Where each glyph of a string goes: pen offsets along the baseline from the font's
// advances, or from a dx array (which always wins), plus character extra and
// justification, as device pixels relative to the start of the string.
#ifndef METAFILTER_GDI_TEXT_TEXT_LAYOUT_H
#define METAFILTER_GDI_TEXT_TEXT_LAYOUT_H

#include <cstdint>
#include <memory>
#include <vector>

#include "text/realized_font.h"

namespace gdi::text {

struct LayoutRequest {
    const uint32_t* glyphs = nullptr;  // glyph indices
    const uint16_t* chars = nullptr;   // the characters (null for ETO_GLYPH_INDEX text)
    size_t count = 0;
    const int* dx = nullptr;  // logical advances, one per glyph (two with pdy)
    bool pdy = false;         // dx holds (x, y) pairs
    int charExtra = 0;        // logical units added after every glyph
    int breakExtra = 0;       // logical units shared among the break characters
    int breakCount = 0;
};

struct TextLayout {
    std::vector<std::shared_ptr<const GlyphImage>> images;  // null entries draw nothing
    // Offset of each glyph's origin from the start, device pixels, and of the end.
    std::vector<double> offsetX, offsetY;
    double endX = 0, endY = 0;
    double width = 0;   // the extent along the baseline, device pixels (see metricAdvance)
    double across = 0;  // where the y advances (ETO_PDY) end, device pixels towards the descent
};

// False when out of memory.
bool LayoutText(const RealizedFont& font, const LayoutRequest& req, TextLayout* out) noexcept;

}  // namespace gdi::text

#endif
