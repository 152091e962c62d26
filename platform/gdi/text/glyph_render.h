// One glyph of a sized FreeType face turned into a GlyphImage: FreeType's hinting, its
// monochrome rasterizer for aliased text, its grey rasterizer quantised to the 16
// coverage levels the reference GDI blends with, and outlines for glyphs too large for
// an image.
#ifndef METAFILTER_GDI_TEXT_GLYPH_RENDER_H
#define METAFILTER_GDI_TEXT_GLYPH_RENDER_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include "device/device.h"
#include "text/realized_font.h"
#include "input_limits.h"

namespace gdi::text {

struct GlyphRenderOptions {
    bool smoothed = false;
    bool transformed = false;   // the face has a transform: embedded bitmaps do not apply
    long emboldenStrength = 0;  // 26.6; 0 for none
    bool oblique = false;
    bool advanceUp = false;  // advances rounded up to whole pixels, not to the nearest
    bool turned = false;     // the transform turns or shears: advances from the unhinted width
};

// Images larger than this on either side are drawn from their outline instead.
constexpr int kMaxGlyphImageSide = mf_limits::kMaxGlyphImageSide;

// The 16 coverage levels from FreeType's 8-bit grey.
inline uint8_t CoverageLevel(uint8_t v) { return v < 31 ? 0 : static_cast<uint8_t>(v >= 241 ? 15 : (v - 16) / 15); }

// Called with FreeType's lock held. False when the glyph cannot be loaded.
bool RenderFaceGlyph(FT_Face face, uint32_t glyph, const GlyphRenderOptions& options, GlyphImage* out) noexcept;

// The same glyph's hinted outline, as RenderFaceGlyph rasterizes it. False for a glyph
// drawn from an embedded bitmap, or one that cannot be loaded.
bool ShapeFaceGlyph(FT_Face face, uint32_t glyph, const GlyphRenderOptions& options, device::GlyphShape* out) noexcept;

}  // namespace gdi::text

#endif
