// Puts rendered glyphs and text decorations on the device through the clip region.
#ifndef METAFILTER_GDI_TEXT_GLYPH_BLIT_H
#define METAFILTER_GDI_TEXT_GLYPH_BLIT_H

#include "raster/raster.h"
#include "text/realized_font.h"

namespace gdi::text {

// Smoothed coverage is blended as the reference GDI does: for level k and each channel
// of the text colour t, the destination is clamped into [t * up[k] / 255,
// t + (255 - t) * down[k] / 255], where up and down are gamma ramps measured from its
// renders. Level 15 is the text colour itself, level 0 leaves the pixel alone.
uint8_t BlendChannel(uint8_t dst, uint8_t text, int level) noexcept;

// Draws the glyph with its origin at device point (x, y), whole pixels for images and
// 1/16 pixel for outlines (ox16, oy16). Colour is 0x00BBGGRR.
void DrawGlyph(const raster::Target& t, const GlyphImage& g, int x, int y, int ox16, int oy16, uint32_t color,
               bool smoothed) noexcept;

}  // namespace gdi::text

#endif
