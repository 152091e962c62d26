// Internal pieces of pen strokes: dash patterns, cosmetic segments, wide-pen outlines.
#ifndef METAFILTER_GDI_RASTER_STROKE_H
#define METAFILTER_GDI_RASTER_STROKE_H

#include <vector>

#include "raster/raster_internal.h"

namespace gdi::raster {

// Dash and gap lengths in pixels, dash first; count 0 means solid.
struct DashPattern {
    const DWORD* entries = nullptr;
    unsigned count = 0;
};

DashPattern CosmeticPattern(const Pen& pen) noexcept;

// What a painter does to one pixel, worked out once: nothing, a solid colour copied, or
// the brush through the ROP2.
struct PixelInk {
    enum class Kind { None, Solid, Brush };
    Kind kind = Kind::None;
    uint8_t bytes[3] = {0, 0, 0};  // blue, green, red of a solid copy
    Painter painter{};
};

// What the segments of one cosmetic figure share: the target and its visible box, the
// pattern, and the inks of dashes and gaps (gaps of kind None are left alone).
struct CosmeticPen {
    const Target* target = nullptr;
    RECT visible{0, 0, 0, 0};
    DashPattern dash;
    PixelInk ink;
    PixelInk gap;
};
// `gap` null: gaps left alone. The painters' brushes and state must outlive the pen.
CosmeticPen MakeCosmeticPen(const Target& t, const Painter& ink, const Painter* gap, const DashPattern& dash) noexcept;

// One cosmetic segment from a (drawn) to b (not drawn), dashes in the pen's ink and gaps
// in its gap ink.
void CosmeticSegment(const CosmeticPen& pen, LineStyleState& style, POINT a, POINT b) noexcept;

// True when the pen draws one-pixel lines.
bool IsCosmetic(const Pen& pen) noexcept;

// The outline of a wide stroke along pts (1/16 pixel) as polygons to fill with WINDING,
// all oriented the same way, plus the centres (whole pixels) of the round caps and joins,
// each a filled ellipse of the pen's width. False when out of memory.
bool WidenPolyline(const Pen& pen, float miterLimit, const PointFx* pts, size_t count, bool closed,
                   std::vector<PointFx>* outPts, std::vector<int>* outCounts, std::vector<POINT>* discs) noexcept;

// The visible pixels of a wide stroke, the union of its polygons and discs, as spans
// sorted by row and column that never overlap. False when out of memory or too large.
bool WideStrokeSpans(const Target& t, int width, const std::vector<PointFx>& pts, const std::vector<int>& counts,
                     const std::vector<POINT>& discs, std::vector<Span>* out) noexcept;

// Paints a wide stroke: the union of its polygons and discs, each pixel once.
// When a disc the stroke of pts (round joins or caps) puts at one of its points holds the
// whole visible box, the stroke paints exactly that box: *out gets its rows and true, and
// the stroke need not be widened at all.
bool WideStrokeHoldsBox(const Target& t, const Pen& pen, const PointFx* pts, size_t count, bool closed,
                        std::vector<Span>* out) noexcept;

void PaintWideStroke(const Target& t, const DrawState& st, const Brush& ink, int width, const std::vector<PointFx>& pts,
                     const std::vector<int>& counts, const std::vector<POINT>& discs) noexcept;

}  // namespace gdi::raster

#endif
