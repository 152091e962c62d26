/*
 * Draws figures twice: first through the raster device, then, while the document is open, through
 * the canvas. That order matters because an island is cut from the pixels, which must already hold
 * the figure. Figures the canvas may be able to say in vector form are passed on with their
 * geometry, and the others are passed on only as the box of pixels to take. Text is split, its
 * masks going to the pixels and its glyph runs to the canvas. Read-back is answered from the
 * pixels alone, and after the document is finished drawing goes on in the pixels only.
 */
#include "vector/vector_device.h"

#include <algorithm>

namespace gdi::vector {

VectorDevice::~VectorDevice() {
    // Open() gives null when the host ended the capture before the DC went, so a finished document
    // is left alone. When the DC goes first, the document stays open for the host to finish, but
    // this is the last moment at which its pixels can still be read.
    if (Canvas* c = Open()) c->Flatten(surface_);
}

void VectorDevice::FillRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush) noexcept {
    // The pixels are drawn even when the canvas will say the fill in vector form: the canvas may
    // choose an island for this state, and a later island or read-back over the same area needs
    // this fill beneath it.
    raster_.FillRegion(t, st, rgn, brush);
    if (Canvas* c = Open()) c->FillRegion(t, st, rgn, brush);
}

void VectorDevice::FrameRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush, int w,
                               int h) noexcept {
    raster_.FrameRegion(t, st, rgn, brush, w, h);
    // The canvas has no frame figure, so the frame goes in as pixels. The island is the box of the
    // whole region, not just the `w` by `h` border, so whatever the surface already shows inside
    // the frame is placed again with it.
    if (Canvas* c = Open()) c->Island(t, RegionBounds(rgn));
}

void VectorDevice::InvertRegion(const Target& t, const Region& rgn) noexcept {
    raster_.InvertRegion(t, rgn);
    // An inversion depends on what lies beneath, so the document takes the inverted result from
    // the surface. Placed before the raster call, the island would show the old colours.
    if (Canvas* c = Open()) c->Island(t, RegionBounds(rgn));
}

void VectorDevice::PatBlt(const Target& t, const DrawState& st, RECT box, DWORD rop3, const Brush& brush) noexcept {
    raster_.PatBlt(t, st, box, rop3, brush);
    if (Canvas* c = Open()) c->PatBlt(t, st, box, rop3, brush);
}

void VectorDevice::SetPixel(const Target& t, int x, int y, uint32_t color) noexcept {
    raster_.SetPixel(t, x, y, color);
    if (Canvas* c = Open()) c->SetPixel(t, x, y, color);
}

void VectorDevice::Polyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count,
                            bool closed, raster::LineStyleState* style) noexcept {
    raster_.Polyline(t, st, pen, pts, count, closed, style);
    if (Canvas* c = Open()) c->Polyline(t, st, pen, pts, count, closed);
}

void VectorDevice::PolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count,
                              bool closed, raster::LineStyleState* style) noexcept {
    raster_.PolylineFx(t, st, pen, pts, count, closed, style);
    // The type of `pts` picks the canvas's PointFx overload here and its POINT overload in
    // Polyline above.
    if (Canvas* c = Open()) c->Polyline(t, st, pen, pts, count, closed);
}

void VectorDevice::PolyPolygon(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                               const POINT* pts, const int* counts, size_t polyCount) noexcept {
    raster_.PolyPolygon(t, st, pen, brush, pts, counts, polyCount);
    if (Canvas* c = Open()) c->PolyPolygon(t, st, pen, brush, pts, counts, polyCount);
}

void VectorDevice::FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts,
                                  const int* counts, size_t polyCount, int fillMode) noexcept {
    raster_.FillPolygonsFx(t, st, brush, pts, counts, polyCount, fillMode);
    if (Canvas* c = Open()) c->FillPolygons(t, st, brush, pts, counts, polyCount, fillMode);
}

void VectorDevice::Rectangle(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                             RECT box) noexcept {
    raster_.Rectangle(t, st, pen, brush, box);
    if (Canvas* c = Open()) c->Rectangle(t, st, pen, brush, box);
}

void VectorDevice::RoundRect(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, int ew,
                             int eh) noexcept {
    raster_.RoundRect(t, st, pen, brush, box, ew, eh);
    if (Canvas* c = Open()) c->RoundRect(t, st, pen, brush, box, ew, eh);
}

void VectorDevice::Ellipse(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                           RECT box) noexcept {
    raster_.Ellipse(t, st, pen, brush, box);
    if (Canvas* c = Open()) c->Ellipse(t, st, pen, brush, box);
}

void VectorDevice::ArcShape(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box,
                            POINT start, POINT end, raster::ArcKind kind) noexcept {
    raster_.ArcShape(t, st, pen, brush, box, start, end, kind);
    if (Canvas* c = Open()) c->Arc(t, st, pen, brush, box, start, end, kind);
}

void VectorDevice::StretchImage(const Target& t, const DrawState& st, int xDst, int yDst, int wDst, int hDst,
                                const Image& src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop3,
                                const Brush& brush) noexcept {
    raster_.StretchImage(t, st, xDst, yDst, wDst, hDst, src, xSrc, ySrc, wSrc, hSrc, rop3, brush);
    if (Canvas* c = Open()) c->StretchImage(t, st, xDst, yDst, wDst, hDst, src, xSrc, ySrc, wSrc, hSrc, rop3, brush);
}

// Glyph masks and coverage are text's pixels; the document has the text itself (Glyphs).
void VectorDevice::FillMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride,
                            uint32_t color) noexcept {
    raster_.FillMask(t, x, y, mask, w, h, stride, color);
}

void VectorDevice::BlendCoverage(const Target& t, int x, int y, const uint8_t* coverage, int w, int h, int stride,
                                 uint32_t color) noexcept {
    raster_.BlendCoverage(t, x, y, coverage, w, h, stride, color);
}

void VectorDevice::Glyphs(const Target& t, const device::GlyphRun& run) noexcept {
    // Leaves the pixels untouched: text shows in islands and read-back only if its masks also come
    // through FillMask or BlendCoverage.
    if (Canvas* c = Open()) c->Glyphs(t, run);
}

// A blend reads what is beneath, and the gradients are the raster's for now: islands.
void VectorDevice::BlendImage(const Target& t, const raster::BlendDestination& dst, const raster::BlendSource& src,
                              uint8_t constantAlpha) noexcept {
    raster_.BlendImage(t, dst, src, constantAlpha);
    if (Canvas* c = Open()) c->Island(t, dst.box);
}

void VectorDevice::GradientRect(const Target& t, POINT a, POINT b, const raster::GradientColor& ca,
                                const raster::GradientColor& cb, bool vertical) noexcept {
    raster_.GradientRect(t, a, b, ca, cb, vertical);
    // The two corners may come in any order, and the island needs left <= right and top <= bottom.
    // With a = (30, 5) and b = (10, 25) the box is (10, 5)-(30, 25), its right and bottom edges
    // excluded.
    if (Canvas* c = Open())
        c->Island(t, RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
}

bool VectorDevice::GradientTriangle(const Target& t, const POINT corners[3],
                                    const raster::GradientColor colors[3]) noexcept {
    const bool drawn = raster_.GradientTriangle(t, corners, colors);
    if (Canvas* c = Open(); c != nullptr && drawn) {
        // Starts as the single pixel of the first corner and grows over the other two. The 1 is
        // added because an island excludes its right and bottom edges: corners (2, 3), (10, 3) and
        // (2, 9) give (2, 3)-(11, 10), which still holds pixel column 10 and row 9.
        RECT box{corners[0].x, corners[0].y, corners[0].x + 1, corners[0].y + 1};
        for (int i = 1; i < 3; ++i)
            box = RECT{std::min(box.left, corners[i].x), std::min(box.top, corners[i].y),
                       std::max(box.right, corners[i].x + 1), std::max(box.bottom, corners[i].y + 1)};
        c->Island(t, box);
    }
    return drawn;
}

uint32_t VectorDevice::ReadPixel(const Target& t, int x, int y) noexcept { return raster_.ReadPixel(t, x, y); }

bool VectorDevice::ReadImage(const Target& t, RECT area, Image* out) noexcept {
    return raster_.ReadImage(t, area, out);
}

// Where a fill spreads depends on the pixels: the document takes the raster's.
bool VectorDevice::FloodFill(const Target& t, const DrawState& st, int x, int y, uint32_t color, UINT type,
                             const Brush& brush) noexcept {
    const bool filled = raster_.FloodFill(t, st, x, y, color, type, brush);
    // The raster device answers only whether it filled, not how far, so the island is the whole
    // surface, cut by the target's clip. A fill that did nothing places no island.
    if (Canvas* c = Open(); c != nullptr && filled) c->Island(t, RECT{0, 0, t.surface.width, t.surface.height});
    return filled;
}

}  // namespace gdi::vector
