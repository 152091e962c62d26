// The device table: the drawing primitives a device context hands to whatever draws its
// surface. The DC (mapping, clipping, the selected objects) decides what is drawn; a device
// decides how. The raster engine is the first device (RasterDevice); the bounds device
// (bounds_device.h) records only where a playback would draw.
//
// What every primitive receives:
// - device coordinates only (pixels, or 1/16 pixel for the *Fx points), y growing
//   downwards, after the DC's mapping and world transform; nothing logical, no record;
// - the pen and brush resolved for this device: widths in device pixels, colours as
//   0x00BBGGRR with palette indexes resolved, pattern brushes decoded into images;
// - the draw state (ROP2, background mode and colours, brush origin, fill, stretch and arc
//   modes, miter limit) with colours resolved;
// - the target: the surface's size (and, for the raster device, its pixels) and the
//   effective clip region with its box, which every primitive must honour; nothing may
//   show outside the clip.
// Shapes arrive as shapes (boxes, polygons, polylines with the pen), so a device that
// wants outlines rather than spans strokes and fills them itself; it finds GDI's own
// geometry (wide-pen outlines, dash patterns: raster/stroke.h; curve flattening:
// path/path.h; glyph ids and positions: text/text_layout.h) above or beside the table.
//
// Read-back primitives (ReadPixel, ReadImage, FloodFill, whose result depends on pixels
// already drawn) may be declined: ServesReadBack() says whether a device answers them.
// A device that declines returns CLR_INVALID / false from them and the DC call fails as
// it would on a pixel outside the surface. Every other primitive must be served.
#ifndef METAFILTER_GDI_DEVICE_DEVICE_H
#define METAFILTER_GDI_DEVICE_DEVICE_H

#include <string>
#include <vector>

#include "raster/raster.h"

namespace gdi::device {

using raster::Brush;
using raster::DrawState;
using raster::Image;
using raster::Pen;
using raster::PointFx;
using raster::Target;

// A font file and the linear map of its outlines (em = 1, y up) onto the device (y down).
struct GlyphFace {
    std::string path;
    int index = 0;
    double xx = 1, xy = 0, yx = 0, yy = 1;  // device x = xx a + xy b, y = yx a + yy b
    bool bold = false;                      // emboldened outlines
    bool oblique = false;                   // slanted outlines
    bool smoothed = false;                  // grey glyphs, hinted for grey
    long ppemX = 0, ppemY = 0;              // the size the glyphs are hinted at, 26.6
};

// One glyph as the raster engine draws it, in device pixels from the glyph's origin (y
// down): its image's coverage, or, for a glyph drawn from its outline, that hinted
// outline as closed contours of moves, lines and cubic curves.
struct GlyphShape {
    enum Op : uint8_t { kMove, kLine, kCubic };
    std::vector<Op> ops;
    std::vector<double> xy;  // 2 per move and line, 6 per cubic
    bool evenOdd = false;
    int left = 0, top = 0, width = 0, height = 0;  // the glyph's image, when it has one
    std::vector<uint8_t> lit;                      // coverage, width x height, rows top-down
    uint8_t full = 1;                              // the coverage of a pixel wholly inside
    double advance = 0;                            // pixels along the baseline
};

// The shapes of a run's glyphs, asked for by the glyph's place in the run.
class GlyphShapes {
public:
    virtual bool Shape(size_t index, GlyphShape* out) const noexcept = 0;

protected:
    ~GlyphShapes() = default;
};

// One text record's glyphs, as the text engine laid them out.
struct GlyphRun {
    const GlyphFace* faces[2] = {nullptr, nullptr};  // the font's face, and its fallback for what it lacks
    const uint32_t* glyphs = nullptr;                // glyph indices in their face
    const uint8_t* face = nullptr;                   // which of the two faces draws each glyph
    const double* x = nullptr;                       // device origin of each glyph
    const double* y = nullptr;
    const bool* drawn = nullptr;  // false where the raster engine drew nothing
    size_t count = 0;
    const uint16_t* chars = nullptr;  // the UTF-16 text, one unit per glyph; null for glyph indices
    uint32_t color = 0;
    const GlyphShapes* shapes = nullptr;  // the glyphs as drawn, for a device that keeps them
};

class Device {
public:
    virtual ~Device() = default;

    // Region fills: FillRgn/PaintRgn with the brush and ROP2, FrameRgn (a border w across
    // and h down inside the region's edges), InvertRgn. The region is in device pixels.
    virtual void FillRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush) noexcept = 0;
    virtual void FrameRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush, int w,
                             int h) noexcept = 0;
    virtual void InvertRegion(const Target& t, const Region& rgn) noexcept = 0;
    // A box (any corner order, right/bottom excluded) with a ROP3 of pattern and
    // destination only.
    virtual void PatBlt(const Target& t, const DrawState& st, RECT box, DWORD rop3, const Brush& brush) noexcept = 0;
    // One pixel stored as it is, no ROP2.
    virtual void SetPixel(const Target& t, int x, int y, uint32_t color) noexcept = 0;

    // Lines and shapes, as raster/raster.h describes them: polylines with the pen (a null
    // `style` starts the dash pattern afresh), polygons filled with the state's fill mode
    // and outlined, sub-pixel polygon fills, and the bounding-box figures.
    virtual void Polyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count,
                          bool closed, raster::LineStyleState* style) noexcept = 0;
    virtual void PolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count,
                            bool closed, raster::LineStyleState* style) noexcept = 0;
    virtual void PolyPolygon(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                             const POINT* pts, const int* counts, size_t polyCount) noexcept = 0;
    virtual void FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts,
                                const int* counts, size_t polyCount, int fillMode) noexcept = 0;
    virtual void Rectangle(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                           RECT box) noexcept = 0;
    virtual void RoundRect(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box,
                           int ellipseWidth, int ellipseHeight) noexcept = 0;
    virtual void Ellipse(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                         RECT box) noexcept = 0;
    virtual void ArcShape(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box,
                          POINT start, POINT end, raster::ArcKind kind) noexcept = 0;

    // Images: a stretched blit with any ROP3 (the brush is P), a one-colour mask (glyphs),
    // smoothed coverage, AlphaBlend, and gradient fills.
    virtual void StretchImage(const Target& t, const DrawState& st, int xDst, int yDst, int wDst, int hDst,
                              const Image& src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop3,
                              const Brush& brush) noexcept = 0;
    // The 1:1 SRCCOPY of an uncompressed 24-bit DIB from its bits (raster::CopyDibRows),
    // which StretchImage would draw from the DIB decoded. Optional: a device whose
    // CopiesDibRows() is false is handed the decoded DIB through StretchImage instead.
    virtual bool CopiesDibRows() const noexcept { return false; }
    virtual void CopyDibRows(const Target&, int, int, int, int, const raster::DibRows&, int, int) noexcept {}
    virtual void FillMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride,
                          uint32_t color) noexcept = 0;
    virtual void BlendCoverage(const Target& t, int x, int y, const uint8_t* coverage, int w, int h, int stride,
                               uint32_t color) noexcept = 0;
    virtual void BlendImage(const Target& t, const raster::BlendDestination& dst, const raster::BlendSource& src,
                            uint8_t constantAlpha) noexcept = 0;
    virtual void GradientRect(const Target& t, POINT a, POINT b, const raster::GradientColor& ca,
                              const raster::GradientColor& cb, bool vertical) noexcept = 0;
    virtual bool GradientTriangle(const Target& t, const POINT corners[3],
                                  const raster::GradientColor colors[3]) noexcept = 0;

    // Text as text, for a device that keeps it (a document): one record's glyphs with
    // their faces, places and characters. The same text's glyph masks and coverage come
    // through FillMask and BlendCoverage for every device; a device without text ignores
    // this.
    virtual void Glyphs(const Target& t, const GlyphRun& run) noexcept {
        (void)t;
        (void)run;
    }

    // Read-back (may be declined, see above).
    virtual bool ServesReadBack() const noexcept = 0;
    virtual uint32_t ReadPixel(const Target& t, int x, int y) noexcept = 0;
    virtual bool ReadImage(const Target& t, RECT area, Image* out) noexcept = 0;
    virtual bool FloodFill(const Target& t, const DrawState& st, int x, int y, uint32_t color, UINT type,
                           const Brush& brush) noexcept = 0;
};

// The raster engine as a device: draws into the target's pixels. One shared instance;
// it keeps no state of its own.
Device& RasterDevice() noexcept;

}  // namespace gdi::device

#endif
