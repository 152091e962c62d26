// Blits that combine each source pixel with the destination on their own terms rather
// than through a ROP3 (AlphaBlend). The players hand over the bitmap with the sizes of
// their buffers, so nothing is read outside them.
#ifndef METAFILTER_GDI_DC_DRAW_COMPOSITE_H
#define METAFILTER_GDI_DC_DRAW_COMPOSITE_H

#include <cstddef>
#include <cstdint>

#include "dc/dc.h"

namespace gdi {

// A source bitmap: header and colours at info, bits at bits, and the source rectangle in
// bitmap pixels counted from the top row.
struct CompositeSource {
    const uint8_t* info;
    size_t infoBytes;
    const uint8_t* bits;
    size_t bitsBytes;
    UINT usage;
    int x, y, width, height;
};

// AlphaBlend with a BLENDFUNCTION packed as the records store it (BlendOp, BlendFlags,
// SourceConstantAlpha, AlphaFormat from the low byte up); destination in logical units.
// False when GDI would refuse: a source rectangle outside the bitmap, a negative or empty
// extent, or per-pixel alpha asked of a bitmap that is not 32 bits deep.
bool AlphaBlendChecked(Dc& dc, int xDst, int yDst, int wDst, int hDst, const CompositeSource& src,
                       uint32_t blend) noexcept;

}  // namespace gdi

#endif
