// What the vector device paints with: brushes (solid colours, and hatches and patterns as
// tiles the raster engine paints), and bitmaps as lossless images.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "vector/vector_canvas.h"
#include "vector/vector_image.h"

namespace gdi::vector {
namespace {

constexpr DWORD kSrcCopy = 0x00CC0020;
constexpr DWORD kNotSrcCopy = 0x00330008;
constexpr int kHatchSize = 8;

// One tile of a hatched or pattern brush as the raster engine paints it from the origin,
// with the state's ROP2; the pixels it leaves alone (hatch gaps in TRANSPARENT mode)
// are transparent, told apart by painting onto black and onto white.
cairo_surface_t* BrushTile(const raster::DrawState& st, const raster::Brush& brush) noexcept {
    int w = kHatchSize, h = kHatchSize;
    if (brush.style != BS_HATCHED) {
        if (!brush.pattern || brush.pattern->width <= 0 || brush.pattern->height <= 0) return nullptr;
        w = brush.pattern->width;
        h = brush.pattern->height;
    }
    try {
        const int stride = w * 3;
        std::vector<uint8_t> black(static_cast<size_t>(stride) * h, 0), white(black.size(), 0xFF);
        std::vector<raster::Span> spans;
        spans.reserve(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) spans.push_back(raster::Span{y, 0, w});
        raster::DrawState tile = st;
        tile.brushOrigin = POINT{0, 0};
        for (std::vector<uint8_t>* pixels : {&black, &white}) {
            raster::Target t;
            t.surface = raster::Surface{pixels->data(), w, h, stride, false};
            raster::FillSpans(t, tile, brush, spans.data(), spans.size());
        }
        cairo_surface_t* img = NewImage(w, h);
        if (img == nullptr) return nullptr;
        for (int y = 0; y < h; ++y) {
            uint32_t* row = ImageRow(img, y);
            for (int x = 0; x < w; ++x) {
                const uint8_t* b = &black[static_cast<size_t>(y) * stride + x * 3];
                const uint8_t* wh = &white[static_cast<size_t>(y) * stride + x * 3];
                const bool left = b[0] == 0 && b[1] == 0 && b[2] == 0 && wh[0] == 0xFF && wh[1] == 0xFF &&
                                  wh[2] == 0xFF;
                row[x] = left ? 0 : 0xFF000000u | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | b[0];
            }
        }
        cairo_surface_mark_dirty(img);
        return img;
    } catch (...) {
        return nullptr;
    }
}

// The colour every pixel of the tile has, or 0 (transparent) when they differ.
uint32_t UniformColor(cairo_surface_t* tile) noexcept {
    const int w = cairo_image_surface_get_width(tile), h = cairo_image_surface_get_height(tile);
    const uint32_t first = ImageRow(tile, 0)[0];
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = ImageRow(tile, y);
        for (int x = 0; x < w; ++x)
            if (row[x] != first) return 0;
    }
    return first;
}

}  // namespace

bool Canvas::SetBrush(const raster::DrawState& st, const raster::Brush& brush) noexcept {
    if (brush.style == BS_NULL || st.rop2 == R2_NOP) return false;
    if (brush.style == BS_SOLID || st.rop2 == R2_BLACK || st.rop2 == R2_WHITE) {
        SetColor(raster::ApplyRop2(st.rop2, brush.color, 0) & 0xFFFFFF);
        return true;
    }
    cairo_surface_t* tile = BrushTile(st, brush);
    if (tile == nullptr) return false;
    if (const uint32_t argb = UniformColor(tile); argb >> 24 == 0xFF) {
        // One opaque colour throughout: said as that colour, which readers neither tile nor
        // blend with what lies between their tiles.
        cairo_surface_destroy(tile);
        SetColor(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
        return true;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, 0, 0, 1, -st.brushOrigin.x, -st.brushOrigin.y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    return true;
}

void Canvas::StretchImage(const raster::Target& t, const raster::DrawState& st, int xDst, int yDst, int wDst, int hDst,
                          const raster::Image& src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop3,
                          const raster::Brush& brush) noexcept {
    if (wDst == 0 || hDst == 0 || wSrc == 0 || hSrc == 0) return;
    const int64_t xEnd = int64_t{xDst} + wDst, yEnd = int64_t{yDst} + hDst;
    const RECT dst{static_cast<LONG>(std::min<int64_t>(xDst, xEnd)), static_cast<LONG>(std::min<int64_t>(yDst, yEnd)),
                   static_cast<LONG>(std::max<int64_t>(xDst, xEnd)), static_cast<LONG>(std::max<int64_t>(yDst, yEnd))};
    if (rop3 == BLACKNESS || rop3 == WHITENESS || rop3 == PATCOPY) {
        PatBlt(t, st, dst, rop3, brush);
        return;
    }
    if ((rop3 != kSrcCopy && rop3 != kNotSrcCopy) || src.pixels.empty()) {
        if (rop3 != 0x00AA0029) Island(t, dst);
        return;
    }
    // Source coordinates of the destination: u = xSrc + (x - xDst) wSrc / wDst across, and
    // down the picture's top-down rows (a bottom-up DIB counts ySrc from its bottom row).
    const double sx = static_cast<double>(wSrc) / wDst, sy = static_cast<double>(hSrc) / hDst;
    const double u0 = xSrc - xDst * sx;
    const double vTop = src.bottomUp ? static_cast<double>(src.height) - ySrc - hSrc : ySrc;
    const double v0 = vTop - yDst * sy;
    // Only the part of the image the blit reads is embedded.
    auto span = [](double a, double b, int size, int* lo, int* hi) {
        *lo = static_cast<int>(std::clamp(std::floor(std::min(a, b)), 0.0, static_cast<double>(size)));
        *hi = static_cast<int>(std::clamp(std::ceil(std::max(a, b)), 0.0, static_cast<double>(size)));
    };
    int ux0, ux1, vy0, vy1;
    span(u0 + dst.left * sx, u0 + dst.right * sx, src.width, &ux0, &ux1);
    span(v0 + dst.top * sy, v0 + dst.bottom * sy, src.height, &vy0, &vy1);
    if (ux0 >= ux1 || vy0 >= vy1) return;
    cairo_surface_t* img = NewImage(ux1 - ux0, vy1 - vy0);
    if (img == nullptr) return;
    const bool invert = rop3 == kNotSrcCopy;
    for (int v = vy0; v < vy1; ++v) {
        uint32_t* row = ImageRow(img, v - vy0);
        const size_t base = static_cast<size_t>(v) * src.width;
        for (int u = ux0; u < ux1; ++u) {
            const size_t i = base + u;
            if (!src.written.empty() && src.written[i] == 0) {
                row[u - ux0] = 0;
                continue;
            }
            uint32_t c = src.pixels[i];
            if (src.monochrome) c = c == 0 ? st.textColor : st.bkColor;
            if (invert) c = ~c;
            row[u - ux0] = Argb(c & 0xFFFFFF);
        }
    }
    cairo_surface_mark_dirty(img);
    if (Enter(t)) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, sx, 0, 0, sy, u0 - ux0, v0 - vy0);
        const bool smooth = st.stretchMode == HALFTONE;
        if (smooth || !FillPixelRects(img, m, dst))
            PlaceImage(img, m, dst.left, dst.top, dst.right, dst.bottom, smooth);
        Leave();
    }
    cairo_surface_destroy(img);
}

}  // namespace gdi::vector
