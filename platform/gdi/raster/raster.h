// The raster engine: everything the device context draws, in device pixels.
//
// The frame (device context state, mapping, players) calls in here with device
// coordinates only; nothing here sees a record or a logical coordinate.
//
// Pixel model (every file of this folder keeps to it):
// - A pixel (x, y) is the sample at the integer point (x, y); device y grows downwards.
// - Rectangles and regions hold x in [left, right) and y in [top, bottom).
// - Polygon fills light the pixels whose sample point is inside; a sample exactly on a
//   left or top edge is inside, on a right or bottom edge outside.
// - Cosmetic lines light their first pixel and never their last.
// - Bounding-box figures (Rectangle, Ellipse, RoundRect, Arc, Chord, Pie) take a box
//   whose right and bottom edges are excluded; fills go first, outlines second.
// - Every operation is clipped to the surface and to the clip region before any pixel is
//   touched, so absurd coordinates cost no more than the visible part.
//
// Colours are 0x00BBGGRR values (a COLORREF with the flag byte resolved by the caller).
// Raster operations work bitwise on the 24-bit value.
#ifndef METAFILTER_GDI_RASTER_RASTER_H
#define METAFILTER_GDI_RASTER_RASTER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "gdi_api.h"
#include "objects/dib_layout.h"
#include "objects/region.h"

namespace gdi::raster {

// ---- surface ---------------------------------------------------------------------------

// 24-bit pixels, bytes blue, green, red. With bottomUp, device row y is memory row
// height - 1 - y (a DIB of positive height).
struct Surface {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool bottomUp = false;
};

// Address of pixel (x, y), null outside the surface.
uint8_t* PixelAddress(const Surface& s, int x, int y) noexcept;
// 0x00BBGGRR of pixel (x, y); CLR_INVALID outside.
uint32_t ReadPixel(const Surface& s, int x, int y) noexcept;
// Stores a colour at (x, y) when inside; no raster operation.
void WritePixel(const Surface& s, int x, int y, uint32_t color) noexcept;

// ---- drawing context -------------------------------------------------------------------

// What every drawing call draws into: the surface and the device clip region (null: the
// whole surface). The clip is used as given; callers keep it within the 27-bit range.
// The clip's bounds travel with it (worked out when the clip changes, not per call), so
// every primitive rejects what lies outside them before looking at a rectangle: set the
// clip through ClipTarget, or set both fields from a region whose bounds are known.
struct Target {
    Surface surface;
    const Region* clip = nullptr;
    RECT clipBounds{0, 0, 0, 0};  // RegionBounds(*clip); unused without a clip
};
// Sets the clip (null: none) and its bounds, which costs one pass over its rectangles.
void ClipTarget(Target& t, const Region* clip) noexcept;
// The box that primitives draw within: the surface's size cut to the clip's bounds
// (whether or not the surface has pixels).
RECT ClipBox(const Target& t) noexcept;

// The DC modes that affect pixels. Values are the Windows constants.
struct DrawState {
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    uint32_t textColor = 0x000000;
    uint32_t bkColor = 0xFFFFFF;
    POINT brushOrigin{0, 0};
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    float miterLimit = 10.0f;
};

// ---- images (decoded DIBs) ---------------------------------------------------------------

// A decoded bitmap, rows top-down. With monochrome, pixels hold 0 or 1 and take the DC
// text colour (0) and background colour (1) where they are drawn. `written` is empty or
// holds 1 per pixel that the bits set (RLE can leave pixels out; those are not drawn).
// Storage whose resize() leaves new elements as they are (assign and resize with a value
// still fill): a decoder that writes every pixel has no use for a zero fill before it.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using ImagePixels = std::vector<uint32_t, UninitialisedAllocator<uint32_t>>;

struct Image {
    int width = 0;
    int height = 0;
    ImagePixels pixels;
    std::vector<uint8_t> written;
    bool monochrome = false;
    bool bottomUp = true;  // orientation of the DIB it came from (source y of a blit)
    // Decoded from a DIB and drawn as one (StretchDIBits), whose coordinates start at its
    // bottom row in either order: a shrinking stretch counts its rows from there. A DIB
    // drawn through a DC, as the bitmap of a BitBlt, counts from its top like a surface.
    bool fromDib = false;
};

// An RLE image whose stream set no pixel comes back without pixels (nothing to blit);
// users that read every pixel (patterns, blends) give it its unwritten zero pixels here.
// False when the budget refuses them.
bool MaterialiseImage(Image* img) noexcept;

// Decodes a DIB whose header (and colour table) is at info[0..infoBytes) and whose bits
// are at bits[0..bitsBytes). `palette` serves DIB_PAL_COLORS (indexes past its end give
// black). monoAsDcColours makes a 1-bit DIB monochrome (text/background colours) instead
// of taking its colour table. False when anything does not fit or is not supported; the
// image is then left empty. The storage `out` already holds is reused, so a caller that
// keeps one image for its decodes touches no fresh pages for pictures of the same size.
bool DecodeDib(const uint8_t* info, size_t infoBytes, const uint8_t* bits, size_t bitsBytes, unsigned usage,
               const PALETTEENTRY* palette, size_t paletteCount, bool monoAsDcColours, Image* out) noexcept;
// Same for a packed DIB (header, colours and bits back to back).
bool DecodePackedDib(const uint8_t* dib, size_t size, unsigned usage, const PALETTEENTRY* palette, size_t paletteCount,
                     bool monoAsDcColours, Image* out) noexcept;

// ---- brushes and pens ------------------------------------------------------------------

// A brush ready to paint: colours resolved, pattern decoded.
struct Brush {
    UINT style = BS_SOLID;  // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN, BS_DIBPATTERN(PT)
    uint32_t color = 0;     // solid colour, or the hatch lines' colour
    UINT hatch = HS_HORIZONTAL;
    std::shared_ptr<const Image> pattern;  // pattern brushes; tiled from the brush origin
};

// A solid brush of one colour.
Brush SolidBrush(uint32_t color) noexcept;

// A pen with its width already in device pixels.
struct Pen {
    DWORD style = PS_SOLID;  // full style word: type, end cap, join, dash style
    int width = 0;           // device pixels; 0 or 1 (and every PS_COSMETIC pen) draw one pixel
    uint32_t color = 0;
    Brush brush;  // what geometric pens paint their area with (solid `color` if unset)
    bool brushSet = false;
    std::vector<DWORD> userStyle;  // PS_USERSTYLE dash and gap lengths, device pixels
};

// Where a styled cosmetic pen is in its dash pattern; kept across the segments of one
// figure. The frame may keep it across LineTo calls.
struct LineStyleState {
    unsigned index = 0;  // current entry of the dash pattern
    unsigned done = 0;   // pixels of that entry already drawn
};

// ---- spans and fills -------------------------------------------------------------------

// A run of pixels [x0, x1) on row y.
struct Span {
    int y;
    int x0;
    int x1;
};

// Paints spans with a brush and the state's ROP2 (the one path all fills share).
void FillSpans(const Target& t, const DrawState& st, const Brush& brush, const Span* spans, size_t count) noexcept;
// FillRgn and PaintRgn: the region with the brush and ROP2.
void FillRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush) noexcept;
// FrameRgn: a border w pixels wide and h high inside the region's edges.
void FrameRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush, int w, int h) noexcept;
// InvertRgn: every pixel of the region inverted.
void InvertRegion(const Target& t, const Region& rgn) noexcept;
// PatBlt: the rectangle (normalised, right/bottom excluded) with a ROP3 over P and D.
void PatBlt(const Target& t, const DrawState& st, RECT rc, DWORD rop3, const Brush& brush) noexcept;
// SetPixel: one pixel, no raster operation.
void SetPixel(const Target& t, int x, int y, uint32_t color) noexcept;
// A coverage mask (1 = draw) in one colour without ROP2, for glyphs. Mask rows are top-down,
// `stride` bytes apart, one byte per pixel.
void FillMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride, uint32_t color) noexcept;
// Smoothed glyph coverage (0..15 per byte, larger values count as 15) blended in the
// text colour without ROP2; same mask layout as FillMask.
void BlendCoverage(const Target& t, int x, int y, const uint8_t* coverage, int w, int h, int stride,
                   uint32_t color) noexcept;
// ExtFloodFill (FLOODFILLBORDER 0 / FLOODFILLSURFACE 1) with the brush and ROP2.
bool FloodFill(const Target& t, const DrawState& st, int x, int y, uint32_t color, UINT type,
               const Brush& brush) noexcept;

// ---- polygons and regions from shapes ---------------------------------------------------

// A device point in 1/16 pixel (28.4 fixed point), for figures that went through a world
// transform or a path flattening.
struct PointFx {
    int32_t x;
    int32_t y;
};
constexpr int kFxShift = 4;

// Scan-converts polygons (each closed implicitly) into spans with ALTERNATE or WINDING.
// The spans are clipped to `limit` (right/bottom excluded). False when out of memory or
// the input is too large.
bool PolygonSpans(const PointFx* pts, const int* counts, size_t polyCount, int fillMode, const RECT& limit,
                  std::vector<Span>* out) noexcept;

// ---- lines and shapes ------------------------------------------------------------------

// Polyline (and LineTo as a two-point polyline). closed adds the segment back to the start.
// Cosmetic pens follow the last-pixel-excluded rule; geometric pens are widened into
// polygons and filled with WINDING. `style` may be null (pattern starts afresh).
void Polyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count, bool closed,
              LineStyleState* style) noexcept;
// Same with sub-pixel points (paths, world transforms).
void PolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count, bool closed,
                LineStyleState* style) noexcept;
// Polygon / PolyPolygon: fill with the state's fill mode, then the outline of each polygon.
void PolyPolygon(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, const POINT* pts,
                 const int* counts, size_t polyCount) noexcept;
// Fill only, sub-pixel (FillPath and friends).
void FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts, const int* counts,
                    size_t polyCount, int fillMode) noexcept;

// Bounding-box figures; the box is normalised here.
void Rectangle(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box) noexcept;
void RoundRect(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, int ellipseWidth,
               int ellipseHeight) noexcept;
void Ellipse(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box) noexcept;

enum class ArcKind { Arc, Chord, Pie };
// Arc, Chord and Pie: from the ray through `start` to the ray through `end`, in the
// state's arc direction. Arc ignores the brush.
void ArcShape(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, POINT start,
              POINT end, ArcKind kind) noexcept;

// ---- blits -------------------------------------------------------------------------------

// StretchDIBits / StretchBlt from an image: destination (x, y, w, h) in device pixels,
// source (x, y, w, h) in the image's own coordinates (for a bottom-up image y counts from
// the bottom row, as StretchDIBits does). Negative extents mirror. Any ROP3; the brush is
// P. Shrinking follows the state's stretch mode.
void StretchImage(const Target& t, const DrawState& st, int xDst, int yDst, int wDst, int hDst, const Image& src,
                  int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop3, const Brush& brush) noexcept;

// The rows of an uncompressed 24-bit DIB as they lie in its bits: bytes blue, green, red,
// each row rowBytes long, the first row the bottom one unless topDown.
struct DibRows {
    const uint8_t* bits = nullptr;
    size_t rowBytes = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
};
// What StretchImage draws with SRCCOPY from such a DIB decoded, when the destination
// extent (w, h), both positive, equals the source's: the bytes are the surface's own, so
// each visible run is copied from the bits without a decoded image. Source pixels outside
// the DIB leave the destination alone, as there.
void CopyDibRows(const Target& t, int xDst, int yDst, int w, int h, const DibRows& src, int xSrc,
                 int ySrc) noexcept;

// ---- composites and gradients ------------------------------------------------------------

// Which source column (or row) destination column x of a stretch from `source` to
// `dest` pixels takes, as GDI picks them for AlphaBlend: shrinking and enlarging round
// differently.
int CompositeSourceIndex(int x, int source, int dest) noexcept;
// Which source row, counted from the top, destination row y of a shrinking stretch takes.
int CompositeShrinkRow(int y, int source, int dest) noexcept;

// AlphaBlend: the destination box in device pixels (normalised) and whether the mapping
// mirrored it; the source rectangle in image pixels counted from the top row, with
// per-pixel alpha (one byte per image pixel, rows top-down) or null for opaque.
struct BlendDestination {
    RECT box;
    bool mirrorX;
    bool mirrorY;
};
struct BlendSource {
    const Image& image;
    const uint8_t* alpha;
    size_t alphaCount;
    int x, y, width, height;
};
void BlendImage(const Target& t, const BlendDestination& dst, const BlendSource& src, uint8_t constantAlpha) noexcept;

// A gradient vertex's colour: red, green, blue in 16 bits.
struct GradientColor {
    int64_t rgb[3];
};
// GRADIENT_FILL_RECT_H/V between two device corners ([left, right) x [top, bottom)).
void GradientRect(const Target& t, POINT a, POINT b, const GradientColor& ca, const GradientColor& cb,
                  bool vertical) noexcept;
// GRADIENT_FILL_TRIANGLE over the pixels a polygon fill of the corners lights. False when
// out of memory.
bool GradientTriangle(const Target& t, const POINT corners[3], const GradientColor colors[3]) noexcept;

// ---- read-back ---------------------------------------------------------------------------

// GetPixel: the pixel at (x, y) whatever the clip; CLR_INVALID outside the surface.
uint32_t ReadPixel(const Target& t, int x, int y) noexcept;
// The pixels of `area` (device pixels) as an image, rows top-down; pixels outside the
// surface read as black. False when the area is empty, too large or memory runs out.
bool ReadImage(const Target& t, RECT area, Image* out) noexcept;

// ---- raster operations -----------------------------------------------------------------

// ROP2 code (1..16) applied to pen/brush P and destination D.
uint32_t ApplyRop2(int rop2, uint32_t p, uint32_t d) noexcept;
// ROP3 index (bits 16..23 of the ROP dword) applied to P, S and D.
uint32_t ApplyRop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d) noexcept;

}  // namespace gdi::raster

#endif
