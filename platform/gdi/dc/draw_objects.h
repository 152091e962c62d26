// The DC's selected objects as the raster engine takes them: widths in device pixels,
// colours resolved through the palette, patterns decoded.
#ifndef METAFILTER_GDI_DC_DRAW_OBJECTS_H
#define METAFILTER_GDI_DC_DRAW_OBJECTS_H

#include "dc/dc.h"

namespace gdi {

raster::Brush RasterBrush(const Dc& dc, const BrushObject* brush) noexcept;
raster::Pen RasterPen(const Dc& dc, const PenObject* pen) noexcept;
bool PenIsNull(const PenObject* pen) noexcept;

// Everything one drawing call needs, gathered once.
struct DrawContext {
    device::Device* device;
    raster::Target target;
    raster::DrawState state;
    raster::Pen pen;
    raster::Brush brush;
};
DrawContext MakeDrawContext(const Dc& dc) noexcept;

}  // namespace gdi

#endif
