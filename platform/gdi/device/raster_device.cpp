// The raster engine behind the device table: every primitive is the raster call of the
// same name.
#include "device/device.h"

namespace gdi::device {
namespace {

// Forwards the device table to the raster engine's free functions, so a caller holding a Device
// reference reaches the pixels through one virtual call. Arguments pass through unchanged: no
// clipping, corner ordering or range check happens here, and the target brings the surface and its
// clip on each call. The class has no fields, which lets one instance serve different surfaces.
// Glyphs keeps its inherited empty body, so text arrives as pixels through FillMask and
// BlendCoverage.
class Raster final : public Device {
public:
    void FillRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush) noexcept override {
        // The raster:: qualifier matters in each forward: a bare FillRegion would find this member
        // first and call itself without end.
        raster::FillRegion(t, st, rgn, brush);
    }
    void FrameRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush, int w,
                     int h) noexcept override {
        raster::FrameRegion(t, st, rgn, brush, w, h);
    }
    void InvertRegion(const Target& t, const Region& rgn) noexcept override { raster::InvertRegion(t, rgn); }
    void PatBlt(const Target& t, const DrawState& st, RECT box, DWORD rop3, const Brush& brush) noexcept override {
        raster::PatBlt(t, st, box, rop3, brush);
    }
    void SetPixel(const Target& t, int x, int y, uint32_t color) noexcept override { raster::SetPixel(t, x, y, color); }

    void Polyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count, bool closed,
                  raster::LineStyleState* style) noexcept override {
        // Dash progress lives in the caller's style object, as this device keeps none; passing
        // null instead would restart the pattern at each call.
        raster::Polyline(t, st, pen, pts, count, closed, style);
    }
    void PolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count,
                    bool closed, raster::LineStyleState* style) noexcept override {
        // Points go on unscaled in 1/16 pixel: x = 24 is 1.5 pixels here, but pixel 24 in
        // Polyline.
        raster::PolylineFx(t, st, pen, pts, count, closed, style);
    }
    void PolyPolygon(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, const POINT* pts,
                     const int* counts, size_t polyCount) noexcept override {
        raster::PolyPolygon(t, st, pen, brush, pts, counts, polyCount);
    }
    void FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts,
                        const int* counts, size_t polyCount, int fillMode) noexcept override {
        // The fill mode is its own argument here and must be passed on; PolyPolygon takes it from
        // the draw state.
        raster::FillPolygonsFx(t, st, brush, pts, counts, polyCount, fillMode);
    }
    void Rectangle(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                   RECT box) noexcept override {
        raster::Rectangle(t, st, pen, brush, box);
    }
    void RoundRect(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, int ew,
                   int eh) noexcept override {
        raster::RoundRect(t, st, pen, brush, box, ew, eh);
    }
    void Ellipse(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box) noexcept override {
        raster::Ellipse(t, st, pen, brush, box);
    }
    void ArcShape(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, POINT start,
                  POINT end, raster::ArcKind kind) noexcept override {
        raster::ArcShape(t, st, pen, brush, box, start, end, kind);
    }

    void StretchImage(const Target& t, const DrawState& st, int xDst, int yDst, int wDst, int hDst, const Image& src,
                      int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop3, const Brush& brush) noexcept override {
        // Four destination ints precede the image and four source ints follow it; a swapped pair
        // would still compile.
        raster::StretchImage(t, st, xDst, yDst, wDst, hDst, src, xSrc, ySrc, wSrc, hSrc, rop3, brush);
    }
    // Must stay paired with CopyDibRows below: the inherited body of that method is empty, so
    // answering true without the override would lose those copies.
    bool CopiesDibRows() const noexcept override { return true; }
    void CopyDibRows(const Target& t, int xDst, int yDst, int w, int h, const raster::DibRows& src, int xSrc,
                     int ySrc) noexcept override {
        raster::CopyDibRows(t, xDst, yDst, w, h, src, xSrc, ySrc);
    }
    void FillMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride,
                  uint32_t color) noexcept override {
        raster::FillMask(t, x, y, mask, w, h, stride, color);
    }
    void BlendCoverage(const Target& t, int x, int y, const uint8_t* coverage, int w, int h, int stride,
                       uint32_t color) noexcept override {
        // Takes the same argument types as FillMask, so the compiler would not notice the two
        // calls being exchanged.
        raster::BlendCoverage(t, x, y, coverage, w, h, stride, color);
    }
    void BlendImage(const Target& t, const raster::BlendDestination& dst, const raster::BlendSource& src,
                    uint8_t constantAlpha) noexcept override {
        raster::BlendImage(t, dst, src, constantAlpha);
    }
    void GradientRect(const Target& t, POINT a, POINT b, const raster::GradientColor& ca,
                      const raster::GradientColor& cb, bool vertical) noexcept override {
        raster::GradientRect(t, a, b, ca, cb, vertical);
    }
    bool GradientTriangle(const Target& t, const POINT corners[3],
                          const raster::GradientColor colors[3]) noexcept override {
        // The engine's result is handed back, so the caller learns of a refusal.
        return raster::GradientTriangle(t, corners, colors);
    }

    // True commits the three methods below to real answers taken from the target's pixels.
    bool ServesReadBack() const noexcept override { return true; }
    uint32_t ReadPixel(const Target& t, int x, int y) noexcept override { return raster::ReadPixel(t, x, y); }
    bool ReadImage(const Target& t, RECT area, Image* out) noexcept override {
        return raster::ReadImage(t, area, out);
    }
    bool FloodFill(const Target& t, const DrawState& st, int x, int y, uint32_t color, UINT type,
                   const Brush& brush) noexcept override {
        return raster::FloodFill(t, st, x, y, color, type, brush);
    }
};

}  // namespace

Device& RasterDevice() noexcept {
    // Built on the first call, thread-safe under C++11 rules, and kept until program exit; callers
    // borrow the reference and must not delete it.
    static Raster device;
    return device;
}

}  // namespace gdi::device
