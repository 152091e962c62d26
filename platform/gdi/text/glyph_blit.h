// Puts rendered glyphs on a device through the clip region.
#ifndef METAFILTER_GDI_TEXT_GLYPH_BLIT_H
#define METAFILTER_GDI_TEXT_GLYPH_BLIT_H

#include "device/device.h"
#include "text/realized_font.h"

namespace gdi::text {

// Draws the glyph with its origin at device point (x, y), whole pixels for images and
// 1/16 pixel for outlines (ox16, oy16). Colour is 0x00BBGGRR. Smoothed images hold
// coverage levels 0..15 and are blended as GDI blends them.
void DrawGlyph(device::Device& d, const raster::Target& t, const GlyphImage& g, int x, int y, int ox16, int oy16, uint32_t color,
               bool smoothed) noexcept;

}  // namespace gdi::text

#endif
