// Gradient fills: rectangles shaded along x or y, and triangles shaded between their
// corners. Colours are interpolated in the vertices' 16-bit channels with exact integer
// arithmetic and then cut to their high byte, which is what the reference renders show:
// a ramp from 0xFF00 to 0 over 100 pixels gives 252 at the second pixel (252.45), never
// 253. Pixels are stored without ROP2, inside the clip.
#include <algorithm>
#include <vector>

#include "playback_budget.h"
#include "raster/raster_internal.h"

namespace gdi::raster {
namespace {

void Store(uint8_t* px, const int64_t rgb16[3]) noexcept {
    px[0] = static_cast<uint8_t>(std::clamp<int64_t>(rgb16[2], 0, 0xFFFF) >> 8);
    px[1] = static_cast<uint8_t>(std::clamp<int64_t>(rgb16[1], 0, 0xFFFF) >> 8);
    px[2] = static_cast<uint8_t>(std::clamp<int64_t>(rgb16[0], 0, 0xFFFF) >> 8);
}

__int128 Cross(POINT o, POINT a, POINT b) noexcept {
    return static_cast<__int128>(static_cast<int64_t>(a.x) - o.x) * (static_cast<int64_t>(b.y) - o.y) -
           static_cast<__int128>(static_cast<int64_t>(a.y) - o.y) * (static_cast<int64_t>(b.x) - o.x);
}

}  // namespace

void GradientRect(const Target& t, POINT a, POINT b, const GradientColor& ca, const GradientColor& cb,
                  bool vertical) noexcept {
    // The colour ramp runs from the vertex with the smaller coordinate to the other.
    const bool aFirst = vertical ? a.y <= b.y : a.x <= b.x;
    const GradientColor& from = aFirst ? ca : cb;
    const GradientColor& to = aFirst ? cb : ca;
    const RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    const int64_t span = vertical ? static_cast<int64_t>(r.bottom) - r.top : static_cast<int64_t>(r.right) - r.left;
    const RECT vis = VisibleBounds(t);
    const int y0 = std::max<int>(r.top, vis.top), y1 = std::min<int>(r.bottom, vis.bottom);
    // Charged by the visible box, a colour worked out per pixel.
    const int64_t across = int64_t{std::min<LONG>(r.right, vis.right)} - std::max<LONG>(r.left, vis.left);
    if (y0 >= y1 || across <= 0 ||
        !ChargeWork(kUnitsPerRopPixel * static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(across)))
        return;
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = RowAddress(t.surface, y);
        ForEachVisible(t, y, r.left, r.right, [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x) {
                const int64_t d = vertical ? static_cast<int64_t>(y) - r.top : static_cast<int64_t>(x) - r.left;
                int64_t rgb[3];
                for (int k = 0; k < 3; ++k) rgb[k] = (from.rgb[k] * (span - d) + to.rgb[k] * d) / span;
                Store(row + static_cast<ptrdiff_t>(x) * 3, rgb);
            }
        });
    }
}

bool GradientTriangle(const Target& t, const POINT p[3], const GradientColor c[3]) noexcept {
    const __int128 area = Cross(p[0], p[1], p[2]);
    if (area == 0) return true;
    const int sign = area < 0 ? -1 : 1;
    PointFx fx[3];
    for (int i = 0; i < 3; ++i)
        fx[i] = PointFx{ClampCoord(p[i].x) * (1 << kFxShift), ClampCoord(p[i].y) * (1 << kFxShift)};
    try {
        std::vector<Span> spans;
        const int three = 3;
        const RECT limit = VisibleBounds(t);
        if (!PolygonSpans(fx, &three, 1, ALTERNATE, limit, &spans)) return false;
        uint64_t pixels = 0;
        for (const Span& s : spans) pixels += static_cast<uint64_t>(s.x1 - s.x0);
        if (!ChargeWork(kUnitsPerRopPixel * pixels)) return false;
        for (const Span& s : spans) {
            uint8_t* row = RowAddress(t.surface, s.y);
            ForEachVisible(t, s.y, s.x0, s.x1, [&](int x0, int x1) {
                for (int x = x0; x < x1; ++x) {
                    const POINT q{x, s.y};
                    // Each corner weighs by the area of the triangle opposite it.
                    const __int128 w[3] = {Cross(q, p[1], p[2]) * sign, Cross(q, p[2], p[0]) * sign,
                                           Cross(q, p[0], p[1]) * sign};
                    int64_t rgb[3];
                    for (int k = 0; k < 3; ++k) {
                        __int128 sum = 0;
                        for (int i = 0; i < 3; ++i) sum += std::max<__int128>(w[i], 0) * c[i].rgb[k];
                        rgb[k] = static_cast<int64_t>(sum / (area * sign));
                    }
                    Store(row + static_cast<ptrdiff_t>(x) * 3, rgb);
                }
            });
        }
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace gdi::raster
