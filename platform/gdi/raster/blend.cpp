// AlphaBlend's per-pixel work: one source pixel picked per destination pixel and blended
// per channel on bytes, as GDI does: with a premultiplied source, D = S + D * (255 - A) / 255
// rounded to nearest and kept to its low 8 bits, so a source colour above its alpha wraps
// around exactly as the reference renders show.
#include <algorithm>

#include "playback_budget.h"
#include "raster/raster_internal.h"

namespace gdi::raster {
namespace {

uint32_t Div255(uint32_t v) noexcept { return (v + 127) / 255; }

}  // namespace

int CompositeSourceIndex(int x, int source, int dest) noexcept {
    if (dest <= 0 || source <= 0) return 0;
    int64_t s = source, d = dest, i = x;
    // Shrinking takes the pixel under the right half of each destination step,
    // enlarging the one under its centre, ties going to the lower.
    int64_t index = source > dest ? ((2 * i + 2) * s - d) / (2 * d) : ((2 * i + 1) * s - 1) / (2 * d);
    return static_cast<int>(std::clamp<int64_t>(index, 0, s - 1));
}

int CompositeShrinkRow(int y, int source, int dest) noexcept {
    if (dest <= 0 || source <= 0) return 0;
    int64_t index = (2 * static_cast<int64_t>(y) * source + dest) / (2 * static_cast<int64_t>(dest));
    return static_cast<int>(std::clamp<int64_t>(index, 0, source - 1));
}

void BlendImage(const Target& t, const BlendDestination& d, const BlendSource& src, uint8_t constantAlpha) noexcept {
    const Image& image = src.image;
    const int dw = d.box.right - d.box.left, dh = d.box.bottom - d.box.top;
    if (dw <= 0 || dh <= 0 || src.width <= 0 || src.height <= 0) return;
    if (src.x < 0 || src.y < 0 || src.x > image.width - src.width || src.y > image.height - src.height) return;
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (image.pixels.size() < count || (src.alpha != nullptr && src.alphaCount < count)) return;
    const RECT vis = VisibleBounds(t);
    const int y0 = std::max<int>(d.box.top, vis.top), y1 = std::min<int>(d.box.bottom, vis.bottom);
    // Charged by the destination's visible box, a read and a blend per pixel.
    const int64_t across = int64_t{std::min<LONG>(d.box.right, vis.right)} - std::max<LONG>(d.box.left, vis.left);
    if (y0 >= y1 || across <= 0 ||
        !ChargeWork(kUnitsPerRopPixel * static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(across)))
        return;
    for (int y = y0; y < y1; ++y) {
        int iy = y - d.box.top;
        if (d.mirrorY) iy = dh - 1 - iy;
        const int sy = src.y + (src.height > dh ? CompositeShrinkRow(iy, src.height, dh)
                                                : CompositeSourceIndex(iy, src.height, dh));
        const size_t rowStart = static_cast<size_t>(sy) * static_cast<size_t>(image.width);
        uint8_t* row = RowAddress(t.surface, y);
        ForEachVisible(t, y, d.box.left, d.box.right, [&](int a, int b) {
            for (int x = a; x < b; ++x) {
                const int ix = x - d.box.left;
                const size_t i = rowStart + src.x + CompositeSourceIndex(d.mirrorX ? dw - 1 - ix : ix, src.width, dw);
                const uint32_t c = image.pixels[i];
                uint32_t s[3] = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF};  // blue, green, red
                uint32_t alpha = src.alpha != nullptr ? src.alpha[i] : 255;
                if (constantAlpha != 255) {
                    for (uint32_t& v : s) v = Div255(v * constantAlpha);
                    alpha = Div255(alpha * constantAlpha);
                }
                uint8_t* px = row + static_cast<ptrdiff_t>(x) * 3;
                for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(s[k] + Div255(px[k] * (255 - alpha)));
            }
        });
    }
}

}  // namespace gdi::raster
