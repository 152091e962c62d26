// A document font of the raster engine's glyphs at one size and rendering: a cairo user
// font (Type 3 in PDF and PostScript) whose glyphs are drawn in device pixels from their
// origin, turned so that the font's x axis runs along the baseline. A glyph of an image is
// the pixels it covers by half or more; a glyph too large for an image is its outline.
#ifndef METAFILTER_GDI_VECTOR_VECTOR_GLYPH_FONT_H
#define METAFILTER_GDI_VECTOR_VECTOR_GLYPH_FONT_H

#include <unordered_map>

#include "device/device.h"

struct _cairo_font_face;

namespace gdi::vector {

// Readers place a glyph's picture at the whole pixel below its origin: the origins are
// given this much past the pixel they mean, so that arithmetic a hair short of it does not
// drop them a whole one; a reader that places them exactly finds every outer edge still
// inside its pixel.
constexpr double kOriginNudge = 1.0 / 16;

// The glyphs given to one document font so far, by glyph index.
struct ShapedFont {
    std::unordered_map<unsigned long, device::GlyphShape> glyphs;
    double alongX = 1, alongY = 0;  // the baseline's direction on the device, the font's x axis
    double em = 1;                  // the size hinted at, or the farthest a glyph reaches, in pixels

    // Keeps the glyph (cairo draws it when the document is finished).
    void Add(unsigned long glyph, device::GlyphShape&& shape);
};

// A font of no glyphs yet for text of the face; null when it cannot be made. The caller
// holds the one reference.
_cairo_font_face* CreateShapedFont(const device::GlyphFace& face) noexcept;

// The glyphs of a font CreateShapedFont made.
ShapedFont* ShapedFontOf(_cairo_font_face* font) noexcept;

}  // namespace gdi::vector

#endif
