// The vector device: the raster device's pixels, and the same figures again in a vector
// document (vector_canvas.h). The pixels stay what the raster device alone would draw: the
// islands of the document are cut from them, and read-back reads them.
#ifndef METAFILTER_GDI_VECTOR_VECTOR_DEVICE_H
#define METAFILTER_GDI_VECTOR_VECTOR_DEVICE_H

#include <memory>

#include "device/device.h"
#include "vector/vector_canvas.h"

namespace gdi::vector {

using device::Brush;
using device::DrawState;
using device::Image;
using device::Pen;
using device::PointFx;
using device::Target;

// A device for one DC, made by TakeCapture with the canvas that the thread's capture also holds.
// The maker must call SetSurface before the device goes, since the destructor hands that surface
// to the canvas. An override that adds a figure has to draw it in the raster device before telling
// the canvas.
class VectorDevice final : public device::Device {
public:
    // A null canvas is accepted: Open() then answers null and the device draws pixels only.
    explicit VectorDevice(std::shared_ptr<Canvas> canvas) noexcept : canvas_(std::move(canvas)) {}
    // The DC goes before its pixels do: a document left to the pixels takes them now.
    ~VectorDevice() override;
    // The surface the DC draws (set once, when the DC is made).
    void SetSurface(const raster::Surface& s) noexcept { surface_ = s; }

    void FillRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush) noexcept override;
    void FrameRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush, int w,
                     int h) noexcept override;
    void InvertRegion(const Target& t, const Region& rgn) noexcept override;
    void PatBlt(const Target& t, const DrawState& st, RECT box, DWORD rop3, const Brush& brush) noexcept override;
    void SetPixel(const Target& t, int x, int y, uint32_t color) noexcept override;
    // `style` is handed to the raster device alone; the canvas's Polyline takes no such state.
    void Polyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count, bool closed,
                  raster::LineStyleState* style) noexcept override;
    void PolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count, bool closed,
                    raster::LineStyleState* style) noexcept override;
    void PolyPolygon(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, const POINT* pts,
                     const int* counts, size_t polyCount) noexcept override;
    void FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts, const int* counts,
                        size_t polyCount, int fillMode) noexcept override;
    void Rectangle(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                   RECT box) noexcept override;
    void RoundRect(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, int ew,
                   int eh) noexcept override;
    void Ellipse(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box) noexcept override;
    void ArcShape(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, POINT start,
                  POINT end, raster::ArcKind kind) noexcept override;
    void StretchImage(const Target& t, const DrawState& st, int xDst, int yDst, int wDst, int hDst, const Image& src,
                      int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop3, const Brush& brush) noexcept override;
    void FillMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride,
                  uint32_t color) noexcept override;
    void BlendCoverage(const Target& t, int x, int y, const uint8_t* coverage, int w, int h, int stride,
                       uint32_t color) noexcept override;
    void BlendImage(const Target& t, const raster::BlendDestination& dst, const raster::BlendSource& src,
                    uint8_t constantAlpha) noexcept override;
    void GradientRect(const Target& t, POINT a, POINT b, const raster::GradientColor& ca,
                      const raster::GradientColor& cb, bool vertical) noexcept override;
    // The answer is the raster device's, whether or not a document is open, and an island is
    // placed only when it is true.
    bool GradientTriangle(const Target& t, const POINT corners[3],
                          const raster::GradientColor colors[3]) noexcept override;
    void Glyphs(const Target& t, const device::GlyphRun& run) noexcept override;
    // True because ReadPixel and ReadImage are answered by the raster device, whose pixels are
    // kept up to date beside the document, even after it is finished.
    bool ServesReadBack() const noexcept override { return true; }
    uint32_t ReadPixel(const Target& t, int x, int y) noexcept override;
    bool ReadImage(const Target& t, RECT area, Image* out) noexcept override;
    bool FloodFill(const Target& t, const DrawState& st, int x, int y, uint32_t color, UINT type,
                   const Brush& brush) noexcept override;

private:
    // The canvas while its document is open, else null.
    Canvas* Open() const noexcept { return canvas_ && !canvas_->finished() ? canvas_.get() : nullptr; }
    // Borrowed, not owned. Figures reach it with their target, which names the surface to draw on,
    // so it needs nothing from `surface_`.
    device::Device& raster_ = device::RasterDevice();
    // Shared with the thread's capture, so either may go first. The host can finish the document
    // while this device lives, which is why the methods ask Open() at each call instead of keeping
    // the pointer.
    std::shared_ptr<Canvas> canvas_;
    // Read only by the destructor, for Flatten; the figures use the surface of their own target.
    // Its pixels must outlive this device.
    raster::Surface surface_;
};

}  // namespace gdi::vector

#endif
