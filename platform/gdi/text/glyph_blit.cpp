/*
 * Sends large glyphs, kept as outlines, to the polygon filler at the 1/16 pixel origin, and glyph
 * images to the mask or coverage blitter at the whole-pixel origin.
 */
#include "text/glyph_blit.h"

#include <vector>

namespace gdi::text {

void DrawGlyph(device::Device& d, const raster::Target& t, const GlyphImage& g, int x, int y, int ox16, int oy16, uint32_t color,
               bool smoothed) noexcept {
    if (g.isOutline) {
        if (g.points.empty()) return;
        try {
            // The glyph is const, so a copy is moved; its points are in 1/16 pixel like ox16 and
            // oy16, and add without scaling.
            std::vector<raster::PointFx> pts(g.points);
            for (raster::PointFx& p : pts) {
                p.x += ox16;
                p.y += oy16;
            }
            raster::DrawState st;
            st.rop2 = R2_COPYPEN;
            st.polyFillMode = WINDING;
            raster::Brush brush;
            brush.style = BS_SOLID;
            brush.color = color;
            d.FillPolygonsFx(t, st, brush, pts.data(), g.counts.data(), g.counts.size(), WINDING);
        } catch (...) {
        }
        return;
    }
    if (g.width <= 0 || g.height <= 0) return;
    // top is negative for rows above the baseline, so adding it moves up.
    int gx = x + g.left, gy = y + g.top;
    if (!smoothed) {
        d.FillMask(t, gx, gy, g.coverage.data(), g.width, g.height, g.width, color);
        return;
    }
    d.BlendCoverage(t, gx, gy, g.coverage.data(), g.width, g.height, g.width, color);
}

}  // namespace gdi::text
