// GdiGradientFill: rectangles shaded along x or y, and triangles shaded between their
// corners.
//
// Vertices go through the DC's mapping to device pixels. A rectangle covers
// [left, right) x [top, bottom) of its two corners, normalised; a triangle covers the
// pixels a polygon fill of its corners lights. Colours are interpolated in the vertices'
// 16-bit channels with exact integer arithmetic and then cut to their high byte, which is
// what the reference renders show: a ramp from 0xFF00 to 0 over 100 pixels gives 252 at
// the second pixel (252.45), never 253. Pixels are stored without ROP2, inside the clip.
#include <algorithm>
#include <vector>

#include "dc/mapping.h"

namespace gdi {
namespace {

struct Channels {
    int64_t c[3];  // red, green, blue in 16 bits
};

Channels ChannelsOf(const TRIVERTEX& v) { return Channels{{v.Red, v.Green, v.Blue}}; }

void Store(uint8_t* px, const int64_t rgb16[3]) {
    px[0] = static_cast<uint8_t>(std::clamp<int64_t>(rgb16[2], 0, 0xFFFF) >> 8);
    px[1] = static_cast<uint8_t>(std::clamp<int64_t>(rgb16[1], 0, 0xFFFF) >> 8);
    px[2] = static_cast<uint8_t>(std::clamp<int64_t>(rgb16[0], 0, 0xFFFF) >> 8);
}

// The parts of row y from x0 to x1 that the DC may paint, as [from, to) runs.
template <typename Paint>
void ForEachRun(const Dc& dc, int y, int x0, int x1, Paint paint) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, dc.surface.width);
    if (y < 0 || y >= dc.surface.height || x0 >= x1) return;
    if (!dc.effectiveClip) {
        paint(x0, x1);
        return;
    }
    for (const RECT& c : dc.effectiveClip->rects) {
        if (c.top > y) break;  // bands are sorted from the top
        if (y >= c.bottom) continue;
        int from = std::max<int>(x0, c.left), to = std::min<int>(x1, c.right);
        if (from < to) paint(from, to);
    }
}

void FillRect(const Dc& dc, const TRIVERTEX& a, const TRIVERTEX& b, bool vertical) {
    POINT pa = ToDevice(dc.state, a.x, a.y), pb = ToDevice(dc.state, b.x, b.y);
    // The colour ramp runs from the vertex with the smaller coordinate to the other.
    bool aFirst = vertical ? pa.y <= pb.y : pa.x <= pb.x;
    Channels from = ChannelsOf(aFirst ? a : b), to = ChannelsOf(aFirst ? b : a);
    RECT r{std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::max(pa.x, pb.x), std::max(pa.y, pb.y)};
    int64_t span = vertical ? r.bottom - r.top : r.right - r.left;
    if (r.right <= r.left || r.bottom <= r.top) return;
    int yFrom = std::max<int>(r.top, 0), yTo = std::min<int>(r.bottom, dc.surface.height);
    for (int y = yFrom; y < yTo; ++y) {
        ForEachRun(dc, y, r.left, r.right, [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x) {
                int64_t d = vertical ? y - r.top : x - r.left;
                int64_t rgb[3];
                for (int k = 0; k < 3; ++k) rgb[k] = (from.c[k] * (span - d) + to.c[k] * d) / span;
                Store(raster::PixelAddress(dc.surface, x, y), rgb);
            }
        });
    }
}

__int128 Cross(POINT o, POINT a, POINT b) {
    return static_cast<__int128>(static_cast<int64_t>(a.x) - o.x) * (static_cast<int64_t>(b.y) - o.y) -
           static_cast<__int128>(static_cast<int64_t>(a.y) - o.y) * (static_cast<int64_t>(b.x) - o.x);
}

bool FillTriangle(const Dc& dc, const TRIVERTEX* v[3]) {
    POINT p[3];
    raster::PointFx fx[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = ToDevice(dc.state, v[i]->x, v[i]->y);
        fx[i] = raster::PointFx{p[i].x * (1 << raster::kFxShift), p[i].y * (1 << raster::kFxShift)};
    }
    __int128 area = Cross(p[0], p[1], p[2]);
    if (area == 0) return true;
    int sign = area < 0 ? -1 : 1;
    std::vector<raster::Span> spans;
    int three = 3;
    RECT limit{0, 0, dc.surface.width, dc.surface.height};
    if (!raster::PolygonSpans(fx, &three, 1, ALTERNATE, limit, &spans)) return false;
    Channels c[3] = {ChannelsOf(*v[0]), ChannelsOf(*v[1]), ChannelsOf(*v[2])};
    for (const raster::Span& s : spans) {
        ForEachRun(dc, s.y, s.x0, s.x1, [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x) {
                POINT q{x, s.y};
                // Each corner weighs by the area of the triangle opposite it.
                __int128 w[3] = {Cross(q, p[1], p[2]) * sign, Cross(q, p[2], p[0]) * sign, Cross(q, p[0], p[1]) * sign};
                int64_t rgb[3];
                for (int k = 0; k < 3; ++k) {
                    __int128 sum = 0;
                    for (int i = 0; i < 3; ++i) sum += std::max<__int128>(w[i], 0) * c[i].c[k];
                    rgb[k] = static_cast<int64_t>(sum / (area * sign));
                }
                Store(raster::PixelAddress(dc.surface, x, s.y), rgb);
            }
        });
    }
    return true;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

extern "C" BOOL WINAPI GdiGradientFill(HDC hdc, const TRIVERTEX* pVertex, ULONG nVertex, const void* pMesh, ULONG nMesh,
                                       ULONG ulMode) {
    auto dc = LookupDc(hdc);
    if (!dc || pVertex == nullptr || pMesh == nullptr || ulMode > GRADIENT_FILL_TRIANGLE) return FALSE;
    try {
        if (ulMode == GRADIENT_FILL_TRIANGLE) {
            const GRADIENT_TRIANGLE* t = static_cast<const GRADIENT_TRIANGLE*>(pMesh);
            for (ULONG i = 0; i < nMesh; ++i) {
                if (t[i].Vertex1 >= nVertex || t[i].Vertex2 >= nVertex || t[i].Vertex3 >= nVertex) return FALSE;
                const TRIVERTEX* v[3] = {&pVertex[t[i].Vertex1], &pVertex[t[i].Vertex2], &pVertex[t[i].Vertex3]};
                if (!FillTriangle(*dc, v)) return FALSE;
            }
        } else {
            const GRADIENT_RECT* r = static_cast<const GRADIENT_RECT*>(pMesh);
            for (ULONG i = 0; i < nMesh; ++i) {
                if (r[i].UpperLeft >= nVertex || r[i].LowerRight >= nVertex) return FALSE;
                FillRect(*dc, pVertex[r[i].UpperLeft], pVertex[r[i].LowerRight], ulMode == GRADIENT_FILL_RECT_V);
            }
        }
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}
