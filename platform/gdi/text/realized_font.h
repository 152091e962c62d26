// A logical font made concrete for one device transform: the font file, its size in
// device pixels, the directions text runs in, the metrics GDI reports and the glyphs.
//
// Conventions: device coordinates grow right and down. A glyph image's pixel (0, 0) sits
// at origin + (left, top) on the device. Sizes are in device pixels along the font's own
// axes: `along` is the unit vector of the baseline, `down` the unit vector from the
// ascent towards the descent. Unrotated text has along = (1, 0) and down = (0, 1).
#ifndef METAFILTER_GDI_TEXT_REALIZED_FONT_H
#define METAFILTER_GDI_TEXT_REALIZED_FONT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dc/transform.h"
#include "device/device.h"
#include "raster/raster.h"
#include "text/font_map.h"

namespace gdi::text {

struct FontMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 400;
    int underlinePosition = 0;  // top of the underline, below the baseline
    int underlineThickness = 1;
    int strikeoutPosition = 0;  // top of the strike-out line, above the baseline
    int strikeoutThickness = 1;
    bool fixedPitch = false;
    uint16_t firstChar = 0x20;
    uint16_t lastChar = 0xFFFC;
    uint16_t defaultChar = 0x1F;
    uint16_t breakChar = 0x20;
};

// One rendered glyph. Small glyphs are coverage images (levels 0..15 when smoothed,
// 0 or 1 when aliased); glyphs too large for an image keep their outline as polygons in
// 28.4 fixed point relative to the origin, filled by the raster engine.
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // rows top-down, `width` bytes each
    std::vector<raster::PointFx> points;
    std::vector<int> counts;
    bool isOutline = false;
    int advance = 0;  // device pixels along the baseline, rounded as GDI advances the pen
    // The advance text extents are measured with. For aliased glyphs the reference GDI
    // measures with the smoothed hinting's advances while it moves the pen by the
    // aliased ones, so right and centred alignment, the opaque background and the
    // underline use these.
    int metricAdvance = 0;
};

struct FaceEntry;

struct RealizedFont {
    std::shared_ptr<FaceEntry> face;
    // The CJK fallback face has no Latin letters, which the faces it stands in for carry:
    // the default sans draws what it lacks (glyph indices with kFallbackGlyph set).
    std::shared_ptr<FaceEntry> fallback;
    FontMetrics metrics;
    std::string family;                     // the family of the file that draws
    bool namedFace = false;                 // that family is the LOGFONT's face (or its substitute)
    bool smoothed = false;                  // grey-scale glyphs
    bool symbolMap = false;                 // the face maps symbol codes (U+F000 range): a symbol face
    const uint16_t* symbolCodes = nullptr;  // 256 glyphs by symbol code, for faces without that map
    bool underline = false;
    bool strikeOut = false;
    bool drawable = true;  // false when the size is beyond what is drawn
    // Directions and scales of the text on the device.
    double alongX = 1, alongY = 0;
    double downX = 0, downY = 1;
    bool axisAligned = true;    // along = (1, 0) and down = (0, 1)
    double logicalToAlong = 1;  // device pixels per logical unit along the baseline
    double logicalToDown = 1;   // device pixels per logical unit across it
};

struct FaceDesign;

// The file that draws a logical font: the first installed candidate of the font mapper
// that serves the character set, the first installed one when none does, else the
// closest installed font. `design` is the file's design, kept for the process's life.
struct FaceChoice {
    FontFile file;
    const FaceDesign* design = nullptr;
    bool named = false;  // the file's family is the LOGFONT's face (or its substitute)
    uint32_t match = 0;  // how it was found, as the font-use notes report it (GDI_FONT_...)
};
// False when no font file at all can be opened.
bool ChooseFace(const LOGFONTW& lf, FaceChoice* out) noexcept;

// Realizes `lf` for a DC whose logical→device transform has the linear part `m`
// (translation ignored). `advanced` is GM_ADVANCED: glyphs follow the whole transform
// and lfOrientation turns them; otherwise glyphs stay upright and only scale. False
// when no font file at all can be opened.
bool RealizeFont(const LOGFONTW& lf, const Matrix& m, bool advanced, RealizedFont* out) noexcept;

constexpr uint32_t kFallbackGlyph = 0x80000000u;

// The font file behind a realized font (its fallback face with `fallback`) and the linear
// map of its outlines, em = 1 with y up, onto the device (y down), for a device that
// draws glyphs from the file itself. False when there is no such face.
struct FaceGeometry {
    std::string path;
    int index = 0;
    double xx = 1, xy = 0, yx = 0, yy = 1;  // device x = xx a + xy b, y = yx a + yy b
    bool bold = false;                      // the engine emboldens the outlines
    bool oblique = false;                   // the engine slants them
    bool smoothed = false;                  // hinted for grey glyphs
    long ppemX = 0, ppemY = 0;              // the size hinted at, 26.6
};
bool DescribeFace(const RealizedFont& font, bool fallback, FaceGeometry* out) noexcept;

// The glyph of a UTF-16 code unit (0 when the face has none: its .notdef is drawn).
uint32_t GlyphIndex(const RealizedFont& font, uint32_t ch) noexcept;

// The rendered glyph, from the face's cache; null when out of memory or not loadable.
std::shared_ptr<const GlyphImage> RenderGlyph(const RealizedFont& font, uint32_t glyph) noexcept;

// The glyph's hinted outline, the one RenderGlyph rasterizes; false for a bitmap glyph or
// one that cannot be loaded.
bool ShapeGlyph(const RealizedFont& font, uint32_t glyph, device::GlyphShape* out) noexcept;

}  // namespace gdi::text

#endif
