// The arithmetic of realizing a font, apart from the font files: from a LOGFONT, the
// device transform and a face's design measures to the glyph axes on the device, the
// metrics GDI reports and the size the face is hinted at. Nothing here opens a file.
#ifndef METAFILTER_GDI_TEXT_FONT_GEOMETRY_H
#define METAFILTER_GDI_TEXT_FONT_GEOMETRY_H

#include <cstdint>
#include <vector>

#include "dc/transform.h"
#include "text/realized_font.h"

namespace gdi::text {

// Design measures of a face in font units, and the tables realizing reads from it.
struct FaceDesign {
    double upem = 2048;
    double winAscent = 0, winDescent = 0;
    double lineGap = 0, hheaAscent = 0, hheaDescent = 0;
    double avgWidth = 0, maxWidth = 0;
    double underlinePos = 0, underlineThick = 0;
    double strikePos = 0, strikeThick = 0;
    bool fixedPitch = false;
    uint16_t firstChar = 0x20, lastChar = 0xFFFC, defaultChar = 0, breakChar = 0x20;
    bool symbol = false;
    uint32_t codePages = 1;  // OS/2 ulCodePageRange1; Latin 1 alone when the face has none
    std::vector<uint8_t> gasp;
    // A symbol face (code page bit 31) without a Windows symbol map: its glyphs by symbol
    // code, from its Macintosh map, which such faces keep in the symbol encoding.
    std::vector<uint16_t> symbolCodes;
};

// Where a realized font's glyphs go on the device.
struct GlyphAxes {
    double emL = 0;      // the em in logical units
    double heightL = 0;  // |lfHeight|
    double cell = 0;     // the design cell, ascent + descent in font units
    // lfWidth: the average width asked for over the natural one.
    double widthFactor = 1;
    // Glyph space (y up, one em per unit) to device (y down), as two column vectors:
    // before the em is cut to whole device pixels, and after.
    double logicalGxX = 0, logicalGxY = 0, logicalGyX = 0, logicalGyY = 0;
    double gxX = 1, gxY = 0, gyX = 0, gyY = -1;
    double ppemX = 1, ppemY = 1;  // the em across and along, device pixels
    double alongX = 1, alongY = 0, downX = 0, downY = 1;  // unit directions
    double logicalToAlong = 1, logicalToDown = 1;         // device pixels per logical unit
    double yScale = 1;  // device pixels per logical y unit, which lfWidth is measured by
    bool logicalHinting = false;  // hinted at the logical size, then transformed
    bool degenerate = false;      // no size or no direction: nothing to draw
};

// The axes of `lf` under the linear map `m` (GM_ADVANCED when `advanced`).
GlyphAxes FontGlyphAxes(const LOGFONTW& lf, const Matrix& m, bool advanced, const FaceDesign& d);

// Whether the glyphs are drawn at all: a size, a direction and an em no larger than
// any page shows.
bool DrawableSize(const GlyphAxes& axes);

// The metrics GDI reports for the realized font. `weight` is the LOGFONT's (0 made 400);
// a synthesized bold reports it as asked.
FontMetrics FontMetricsFor(const LOGFONTW& lf, const GlyphAxes& axes, const FaceDesign& d, int weight,
                           bool synthesizedBold);

// The size a face is set to and the transform its outlines take after that.
struct FaceScale {
    long ppemX = 64, ppemY = 64;  // 26.6
    long xx = 0x10000, xy = 0, yx = 0, yy = 0x10000;  // FreeType's y-up transform, 16.16
    long deviceEmY = 64;  // the em on the device, 26.6
    double hintPpem = 1;  // the em the hinting sees, whole pixels (what the gasp table is read at)
};
FaceScale FontFaceScale(const LOGFONTW& lf, const GlyphAxes& axes, const FaceDesign& d);

// Whether the face's grid-fitting table allows grey-scale at this size (no table: yes).
bool GaspAllowsGrey(const std::vector<uint8_t>& table, unsigned ppem);

}  // namespace gdi::text

#endif
