/*
 * Draws one glyph on a surface of three bytes per pixel. DrawGlyph picks the way: outlines are
 * filled as polygons, unsmoothed images go to the raster engine as a mask, and smoothed images are
 * blended here. For blending it cuts the glyph's box to the surface and then to the clip
 * rectangles, so BlendRect can paint each remaining piece without bounds checks.
 */
#include "text/glyph_blit.h"

#include <algorithm>
#include <vector>

namespace gdi::text {

namespace {

// At level 8 black text takes a white channel down to 178 (kDown), and white text lifts a black
// one to 199 (kUp).
constexpr uint8_t kUp[16] = {0, 104, 124, 140, 154, 167, 178, 189, 199, 208, 217, 225, 233, 240, 248, 255};
constexpr uint8_t kDown[16] = {255, 240, 233, 225, 217, 208, 199, 189, 178, 167, 154, 140, 124, 104, 77, 0};

// The box lies inside the surface: rows are addressed once, and each channel's range for
// each coverage level is worked out once per glyph piece, not per pixel.
void BlendRect(const raster::Surface& s, const GlyphImage& g, int gx, int gy, RECT r, uint32_t color) {
    if (s.pixels == nullptr) return;
    const uint8_t text[3] = {static_cast<uint8_t>((color >> 16) & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
                             static_cast<uint8_t>(color & 0xFF)};  // blue, green, red as stored
    uint8_t lo[16][3], hi[16][3];
    for (int level = 0; level < 16; ++level)
        for (int c = 0; c < 3; ++c) {
            lo[level][c] = static_cast<uint8_t>(text[c] * kUp[level] / 255);
            hi[level][c] = static_cast<uint8_t>(text[c] + (255 - text[c]) * kDown[level] / 255);
        }
    for (int y = r.top; y < r.bottom; ++y) {
        // Shifted back by gx so that device x indexes the coverage directly: with gx 10, cov[10]
        // is the glyph's first column.
        const uint8_t* cov = &g.coverage[static_cast<size_t>(y - gy) * static_cast<size_t>(g.width)] - gx;
        uint8_t* row = s.bottomUp ? s.pixels + static_cast<ptrdiff_t>(s.height - 1 - y) * s.stride
                                  : s.pixels + static_cast<ptrdiff_t>(y) * s.stride;
        for (int x = r.left; x < r.right; ++x) {
            const int level = std::min<int>(cov[x], 15);
            if (level == 0) continue;
            uint8_t* p = row + static_cast<ptrdiff_t>(x) * 3;
            for (int c = 0; c < 3; ++c) p[c] = std::clamp(p[c], lo[level][c], hi[level][c]);
        }
    }
}

}  // namespace

// Same arithmetic as BlendRect's tables, so the two must change together. lo never exceeds text
// and hi is never below it, which keeps the clamp's bounds in order.
uint8_t BlendChannel(uint8_t dst, uint8_t text, int level) noexcept {
    level = std::clamp(level, 0, 15);
    int lo = text * kUp[level] / 255;
    int hi = text + (255 - text) * kDown[level] / 255;
    return static_cast<uint8_t>(std::clamp<int>(dst, lo, hi));
}

void DrawGlyph(const raster::Target& t, const GlyphImage& g, int x, int y, int ox16, int oy16, uint32_t color,
               bool smoothed) noexcept {
    if (g.isOutline) {
        if (g.points.empty()) return;
        try {
            // Copied because the image is const and may be shared through the glyph cache. Points
            // are in sixteenths of a pixel, so the offsets add directly.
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
            raster::FillPolygonsFx(t, st, brush, pts.data(), g.counts.data(), g.counts.size(), WINDING);
        } catch (...) {
        }
        return;
    }
    if (g.width <= 0 || g.height <= 0) return;
    int gx = x + g.left, gy = y + g.top;
    if (!smoothed) {
        raster::FillMask(t, gx, gy, g.coverage.data(), g.width, g.height, g.width, color);
        return;
    }
    RECT box{std::max(gx, 0), std::max(gy, 0), std::min(gx + g.width, t.surface.width),
             std::min(gy + g.height, t.surface.height)};
    if (box.left >= box.right || box.top >= box.bottom) return;
    if (t.clip == nullptr) {
        BlendRect(t.surface, g, gx, gy, box, color);
        return;
    }
    for (const RECT& c : t.clip->rects) {
        // Stopping here relies on the rectangles being ordered by their top edge.
        if (c.top >= box.bottom) break;
        RECT r{std::max(c.left, box.left), std::max(c.top, box.top), std::min(c.right, box.right),
               std::min(c.bottom, box.bottom)};
        if (r.left < r.right && r.top < r.bottom) BlendRect(t.surface, g, gx, gy, r, color);
    }
}

}  // namespace gdi::text
