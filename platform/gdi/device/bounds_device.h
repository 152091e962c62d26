// The bounds device: draws nothing and keeps the box of every pixel a playback would
// touch, inside the clip. It answers no read-back (a flood fill counts as its whole
// visible box). The box may be larger than the ink: shapes count their whole box, wide
// pens their widest reach, masks their box of non-zero bytes; it is never smaller.
#ifndef METAFILTER_GDI_DEVICE_BOUNDS_DEVICE_H
#define METAFILTER_GDI_DEVICE_BOUNDS_DEVICE_H

#include "device/device.h"

namespace gdi::device {

class BoundsDevice final : public Device {
public:
    // What the primitives so far would touch; empty (all zero) when nothing.
    RECT Box() const noexcept { return box_; }

    void FillRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush) noexcept override;
    void FrameRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush, int w,
                     int h) noexcept override;
    void InvertRegion(const Target& t, const Region& rgn) noexcept override;
    void PatBlt(const Target& t, const DrawState& st, RECT box, DWORD rop3, const Brush& brush) noexcept override;
    void SetPixel(const Target& t, int x, int y, uint32_t color) noexcept override;
    void Polyline(const Target& t, const DrawState& st, const Pen& pen, const POINT* pts, size_t count, bool closed,
                  raster::LineStyleState* style) noexcept override;
    void PolylineFx(const Target& t, const DrawState& st, const Pen& pen, const PointFx* pts, size_t count,
                    bool closed, raster::LineStyleState* style) noexcept override;
    void PolyPolygon(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, const POINT* pts,
                     const int* counts, size_t polyCount) noexcept override;
    void FillPolygonsFx(const Target& t, const DrawState& st, const Brush& brush, const PointFx* pts,
                        const int* counts, size_t polyCount, int fillMode) noexcept override;
    void Rectangle(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush,
                   RECT box) noexcept override;
    void RoundRect(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, int ew,
                   int eh) noexcept override;
    void Ellipse(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box) noexcept override;
    void ArcShape(const Target& t, const DrawState& st, const Pen& pen, const Brush& brush, RECT box, POINT start,
                  POINT end, raster::ArcKind kind) noexcept override;
    void StretchImage(const Target& t, const DrawState& st, int xDst, int yDst, int wDst, int hDst, const Image& src,
                      int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop3, const Brush& brush) noexcept override;
    bool CopiesDibRows() const noexcept override { return true; }
    void CopyDibRows(const Target& t, int xDst, int yDst, int w, int h, const raster::DibRows& src, int xSrc,
                     int ySrc) noexcept override;
    void FillMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride,
                  uint32_t color) noexcept override;
    void BlendCoverage(const Target& t, int x, int y, const uint8_t* coverage, int w, int h, int stride,
                       uint32_t color) noexcept override;
    void BlendImage(const Target& t, const raster::BlendDestination& dst, const raster::BlendSource& src,
                    uint8_t constantAlpha) noexcept override;
    void GradientRect(const Target& t, POINT a, POINT b, const raster::GradientColor& ca,
                      const raster::GradientColor& cb, bool vertical) noexcept override;
    bool GradientTriangle(const Target& t, const POINT corners[3],
                          const raster::GradientColor colors[3]) noexcept override;
    bool ServesReadBack() const noexcept override { return false; }
    uint32_t ReadPixel(const Target&, int, int) noexcept override { return CLR_INVALID; }
    bool ReadImage(const Target&, RECT, Image*) noexcept override { return false; }
    bool FloodFill(const Target& t, const DrawState& st, int x, int y, uint32_t color, UINT type,
                   const Brush& brush) noexcept override;

private:
    // Adds [left, right) x [top, bottom), cut to the surface and the clip's box.
    void Add(const Target& t, int64_t left, int64_t top, int64_t right, int64_t bottom) noexcept;
    void AddStroke(const Target& t, const DrawState& st, const Pen& pen, int64_t left, int64_t top, int64_t right,
                   int64_t bottom) noexcept;
    void AddMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride) noexcept;

    RECT box_{0, 0, 0, 0};
};

}  // namespace gdi::device

#endif
