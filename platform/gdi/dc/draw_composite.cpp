// AlphaBlend onto the DC's pixels.
//
// It stretches by picking one source pixel per destination pixel (CompositeSourceIndex)
// and touch each destination pixel inside the clip once. Blending works per channel on
// bytes, as GDI does: with a premultiplied source, D = S + D * (255 - A) / 255 rounded to
// nearest and kept to its low 8 bits, so a source colour above its alpha wraps around
// exactly as the reference renders show.
#include "dc/draw_composite.h"

#include <algorithm>
#include <vector>

#include "dc/mapping.h"
#include "objects/dib_layout.h"

namespace gdi {
namespace {

constexpr uint32_t kAcSrcAlpha = 0x01;

uint32_t Div255(uint32_t v) { return (v + 127) / 255; }

struct Decoded {
    raster::Image image;
    std::vector<uint8_t> alpha;  // per pixel, rows top-down; empty without per-pixel alpha
};

bool DecodeSource(const Dc& dc, const CompositeSource& src, bool wantAlpha, Decoded* out) {
    if (src.info == nullptr || src.bits == nullptr || src.usage > DIB_PAL_INDICES) return false;
    DibLayout layout;
    if (!MeasureDibHeader(src.info, src.infoBytes, src.usage, &layout)) return false;
    if (wantAlpha && (layout.bitCount != 32 || (layout.compression != BI_RGB && layout.compression != BI_BITFIELDS)))
        return false;
    const PaletteObject* pal = dc.state.palette.get();
    const PALETTEENTRY* entries = pal && !pal->entries.empty() ? pal->entries.data() : nullptr;
    size_t count = pal ? pal->entries.size() : 0;
    if (!raster::DecodeDib(src.info, src.infoBytes, src.bits, src.bitsBytes, src.usage, entries, count, false,
                           &out->image) ||
        !raster::MaterialiseImage(&out->image))
        return false;
    if (wantAlpha) {
        // The decoder checked that every row fits in the bits.
        size_t w = static_cast<size_t>(layout.width), h = static_cast<size_t>(layout.height);
        out->alpha.resize(w * h);
        for (size_t r = 0; r < h; ++r) {
            const uint8_t* row = src.bits + r * layout.rowBytes;
            size_t dy = layout.topDown ? r : h - 1 - r;
            for (size_t x = 0; x < w; ++x) out->alpha[dy * w + x] = row[4 * x + 3];
        }
    }
    return true;
}

// The destination rectangle in device pixels, normalised, with the mirroring the mapping
// gave it.
struct DeviceRect {
    RECT rc;
    bool mirrorX, mirrorY;
};

DeviceRect MapDestination(const DcState& s, int x, int y, int w, int h) {
    POINT a = ToDevice(s, x, y);
    POINT b = ToDevice(s, static_cast<double>(x) + w, static_cast<double>(y) + h);
    return DeviceRect{RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, b.x < a.x,
                      b.y < a.y};
}

bool SourceInside(const CompositeSource& s, const raster::Image& img) {
    return s.x >= 0 && s.y >= 0 && s.width > 0 && s.height > 0 && s.x <= img.width - s.width &&
           s.y <= img.height - s.height;
}

// Calls op(pixel, sourceIndex) for every destination pixel inside the surface and clip.
// Rows count from the top of the source rectangle whatever the bitmap's orientation:
// enlarging picks them as columns, shrinking takes round(i * source / dest) (48 -> 32
// takes 0, 2, 3, 5, 6, ...), as measured.
template <typename Op>
void ForEachPixel(const Dc& dc, const DeviceRect& d, const CompositeSource& src, const raster::Image& image, Op op) {
    int dw = d.rc.right - d.rc.left, dh = d.rc.bottom - d.rc.top;
    if (dw <= 0 || dh <= 0) return;
    RECT surface{0, 0, dc.surface.width, dc.surface.height};
    std::vector<RECT> areas;
    if (dc.effectiveClip) areas = dc.effectiveClip->rects;
    else areas.push_back(surface);
    for (const RECT& c : areas) {
        RECT r{std::max({c.left, d.rc.left, surface.left}), std::max({c.top, d.rc.top, surface.top}),
               std::min({c.right, d.rc.right, surface.right}), std::min({c.bottom, d.rc.bottom, surface.bottom})};
        for (int y = r.top; y < r.bottom; ++y) {
            int iy = y - d.rc.top;
            if (d.mirrorY) iy = dh - 1 - iy;
            int sy = src.y + (src.height > dh ? CompositeShrinkRow(iy, src.height, dh)
                                              : CompositeSourceIndex(iy, src.height, dh));
            for (int x = r.left; x < r.right; ++x) {
                int ix = x - d.rc.left;
                int sx = src.x + CompositeSourceIndex(d.mirrorX ? dw - 1 - ix : ix, src.width, dw);
                uint8_t* px = raster::PixelAddress(dc.surface, x, y);
                if (px != nullptr) op(px, static_cast<size_t>(sy) * static_cast<size_t>(image.width) + sx);
            }
        }
    }
}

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

bool AlphaBlendChecked(Dc& dc, int xDst, int yDst, int wDst, int hDst, const CompositeSource& src,
                       uint32_t blend) noexcept {
    if (wDst < 0 || hDst < 0 || src.width < 0 || src.height < 0) return false;
    uint8_t op = static_cast<uint8_t>(blend), sca = static_cast<uint8_t>(blend >> 16);
    uint8_t format = static_cast<uint8_t>(blend >> 24);
    if (op != 0) return false;  // AC_SRC_OVER is the only operation
    bool perPixel = (format & kAcSrcAlpha) != 0;
    try {
        Decoded d;
        if (!DecodeSource(dc, src, perPixel, &d) || !SourceInside(src, d.image)) return false;
        DeviceRect rect = MapDestination(dc.state, xDst, yDst, wDst, hDst);
        const std::vector<uint32_t>& colors = d.image.pixels;
        const std::vector<uint8_t>& alpha = d.alpha;
        ForEachPixel(dc, rect, src, d.image, [&](uint8_t* px, size_t i) {
            uint32_t c = colors[i];
            uint32_t s[3] = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF};  // blue, green, red
            uint32_t a = perPixel ? alpha[i] : 255;
            if (sca != 255) {
                for (uint32_t& v : s) v = Div255(v * sca);
                a = Div255(a * sca);
            }
            for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(s[k] + Div255(px[k] * (255 - a)));
        });
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi
