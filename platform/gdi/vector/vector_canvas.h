// The vector device: the figures the raster device fills, drawn again into a cairo
// document in device space, one device pixel one unit.
//
// Pixel rules carried over (raster.h): GDI samples pixel (x, y) at the integer point, so a
// point of the device is drawn half a unit further right and down, where the pixel square
// [x, x + 1) has its centre; a rasterizer that lights the pixels whose centre a figure
// covers then lights GDI's. Boxes that GDI fills up to but excluding their right and bottom
// edges become squares [left, right) x [top, bottom). A cosmetic pen is a hairline (one
// device pixel at any resolution: a zero-width line in PDF and PostScript; in SVG, where
// a zero width draws nothing, one CSS pixel).
//
// Whatever reads the destination (ROP2 other than the copies, ROP3 other than the source
// and pattern copies, flood fills, blends, gradients for now) is drawn only by the raster
// device; the canvas then places the raster's pixels of the figure's box as an image, an
// island, clipped as the figure was.
#ifndef METAFILTER_GDI_VECTOR_VECTOR_CANVAS_H
#define METAFILTER_GDI_VECTOR_VECTOR_CANVAS_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gdi_vector.h"
#include "device/device.h"
#include "raster/raster.h"

struct _cairo;
struct _cairo_surface;
struct _cairo_font_face;
struct _cairo_matrix;

namespace gdi::vector {

bool CairoAvailable() noexcept;

struct ShapedFont;

class Canvas {
public:
    // A document of `width` x `height` device pixels on the request's page; null when cairo
    // is missing or the document cannot be begun.
    static std::shared_ptr<Canvas> Open(const GdiVectorRequest& request, int width, int height) noexcept;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Ends the document; true when it was made whole and every byte was written.
    bool Finish() noexcept;
    bool finished() const noexcept { return cr_ == nullptr; }

    // Whether a figure drawn with this state is said in vector form; else it is an island.
    static bool Paints(const raster::DrawState& st) noexcept;

    void FillPolygons(const raster::Target& t, const raster::DrawState& st, const raster::Brush& brush,
                      const raster::PointFx* pts, const int* counts, size_t polyCount, int fillMode) noexcept;
    void Polyline(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                  const raster::PointFx* pts, size_t count, bool closed) noexcept;
    void Polyline(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen, const POINT* pts,
                  size_t count, bool closed) noexcept;
    void PolyPolygon(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                     const raster::Brush& brush, const POINT* pts, const int* counts, size_t polyCount) noexcept;
    void Rectangle(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                   const raster::Brush& brush, RECT box) noexcept;
    void RoundRect(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                   const raster::Brush& brush, RECT box, int ellipseWidth, int ellipseHeight) noexcept;
    void Ellipse(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                 const raster::Brush& brush, RECT box) noexcept;
    void Arc(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen, const raster::Brush& brush,
             RECT box, POINT start, POINT end, raster::ArcKind kind) noexcept;
    void FillRegion(const raster::Target& t, const raster::DrawState& st, const Region& rgn,
                    const raster::Brush& brush) noexcept;
    void PatBlt(const raster::Target& t, const raster::DrawState& st, RECT rc, DWORD rop3,
                const raster::Brush& brush) noexcept;
    void SetPixel(const raster::Target& t, int x, int y, uint32_t color) noexcept;
    void StretchImage(const raster::Target& t, const raster::DrawState& st, int xDst, int yDst, int wDst, int hDst,
                      const raster::Image& src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop3,
                      const raster::Brush& brush) noexcept;
    void Glyphs(const raster::Target& t, const device::GlyphRun& run) noexcept;

    // The raster device's pixels of `area` (right and bottom excluded) placed as an image
    // under the target's clip: what the raster engine drew there stands for the figure.
    void Island(const raster::Target& t, RECT area) noexcept;

    // When the islands grew past their bound, the rest of the playback was left to the
    // pixels: this places the whole surface, finished, as the last island. The surface
    // must be the DC's, before its pixels go.
    void Flatten(const raster::Surface& surface) noexcept;

    // Islands placed since the last call, which the record that made them takes.
    uint32_t TakePendingIslands() noexcept;

private:
    Canvas() = default;
    bool Begin(const GdiVectorRequest& request, int width, int height) noexcept;
    // Saves the state and sets the target's clip; false when nothing can show.
    bool Enter(const raster::Target& t) noexcept;
    // Enter for a figure in `box` drawn with `pen`; a state that vector form cannot say
    // places the box and the pen's reach as an island instead, and answers false.
    bool EnterBox(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen, RECT box) noexcept;
    void Leave() noexcept;
    bool SetBrush(const raster::DrawState& st, const raster::Brush& brush) noexcept;
    void SetColor(uint32_t color) noexcept;
    // Strokes the current path with the pen (cosmetic hairline or wide), or clears it.
    void StrokePen(const raster::DrawState& st, const raster::Pen& pen) noexcept;
    void WideStroke(const raster::DrawState& st, const raster::Pen& pen, const raster::PointFx* pts, size_t count,
                    bool closed) noexcept;
    void CosmeticStroke(const raster::DrawState& st, const raster::Pen& pen) noexcept;
    // Strokes the current path with `dashes`, left out where it lies farther than `reach`
    // outside the visible box, so that the dashes laid out are those that may show.
    void StrokeDashed(const double* dashes, int count, double reach) noexcept;
    void PixelRect(double l, double t, double r, double b) noexcept;
    // Fills the box (l, t)-(r, b), cut to the image's extent, with the image mapped by
    // `toImage` (device to image pixels, axis-aligned).
    void PlaceImage(_cairo_surface* img, const _cairo_matrix& toImage, double l, double t, double r, double b,
                    bool smooth) noexcept;
    // Fills the box `dst` with the image's pixels as rectangles, each lit where the device
    // pixels' centres fall (a nearest-pixel stretch at any resolution); false, drawing
    // nothing, when the image is not axis-aligned or holds more rectangles than is worth it.
    bool FillPixelRects(_cairo_surface* img, const _cairo_matrix& toImage, RECT dst) noexcept;
    void EllipsePath(double cx, double cy, double rx, double ry) noexcept;
    // The document's font of the text engine's glyphs at one size and rendering, with
    // the run's glyphs that it lacks added; null when it cannot be made.
    _cairo_font_face* ShapedFaceFor(const device::GlyphRun& run, size_t from, size_t to) noexcept;
    // The partly covered pixels of a run's smoothed glyphs, as the raster engine blended them.
    void GlyphEdges(const raster::Target& t, const device::GlyphRun& run, size_t from, size_t to,
                    const ShapedFont& font) noexcept;
    void Write(const unsigned char* data, size_t length) noexcept;
    // An SVG document's head, held until its root element has come and marked.
    void HoldSvgHead(const unsigned char* data, size_t length) noexcept;
    void ReleaseSvgHead() noexcept;

    _cairo_surface* surface_ = nullptr;
    _cairo* cr_ = nullptr;
    uint32_t format_ = 0;
    GdiVectorWrite write_ = nullptr;
    void* context_ = nullptr;
    bool writeFailed_ = false;
    bool svgHeadHeld_ = false;
    std::string svgHead_;
    int width_ = 0;
    int height_ = 0;
    RECT visible_{0, 0, 0, 0};  // the box the figure being drawn may show in
    double svgPixel_ = 1;       // an SVG hairline's width in device pixels
    uint32_t pendingIslands_ = 0;
    uint64_t islandPixels_ = 0;  // of every island so far
    bool flattened_ = false;     // islands past their bound: nothing more is drawn
    // Fonts of the raster engine's glyphs, one per face, size and rendering.
    std::map<std::string, _cairo_font_face*> faces_;

    friend int WriteChunk(void* closure, const unsigned char* data, unsigned int length);
};

}  // namespace gdi::vector

#endif
