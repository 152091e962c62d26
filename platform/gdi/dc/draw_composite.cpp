// AlphaBlend: the source decoded (with its alpha bytes when it has them) and the
// destination mapped to device pixels; the raster engine picks and blends the pixels.
#include "dc/draw_composite.h"

#include <algorithm>
#include <vector>

#include "dc/mapping.h"
#include "objects/dib_layout.h"

namespace gdi {
namespace {

constexpr uint32_t kAcSrcAlpha = 0x01;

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
raster::BlendDestination MapDestination(const DcState& s, int x, int y, int w, int h) {
    POINT a = ToDevice(s, x, y);
    POINT b = ToDevice(s, static_cast<double>(x) + w, static_cast<double>(y) + h);
    return raster::BlendDestination{
        RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, b.x < a.x, b.y < a.y};
}

bool SourceInside(const CompositeSource& s, const raster::Image& img) {
    return s.x >= 0 && s.y >= 0 && s.width > 0 && s.height > 0 && s.x <= img.width - s.width &&
           s.y <= img.height - s.height;
}

}  // namespace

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
        const raster::BlendDestination rect = MapDestination(dc.state, xDst, yDst, wDst, hDst);
        const raster::BlendSource from{d.image,  perPixel ? d.alpha.data() : nullptr,
                                       d.alpha.size(), src.x, src.y, src.width, src.height};
        dc.device->BlendImage(TargetOf(dc), rect, from, sca);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi
