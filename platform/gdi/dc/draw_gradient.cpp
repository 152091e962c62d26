// GdiGradientFill: rectangles shaded along x or y, and triangles shaded between their
// corners.
//
// Vertices go through the DC's mapping to device pixels; the raster engine shades them.
// A rectangle covers [left, right) x [top, bottom) of its two corners, normalised; a
// triangle covers the pixels a polygon fill of its corners lights.
#include "dc/mapping.h"

namespace gdi {
namespace {

raster::GradientColor ColorOf(const TRIVERTEX& v) { return raster::GradientColor{{v.Red, v.Green, v.Blue}}; }

void FillRect(const Dc& dc, const TRIVERTEX& a, const TRIVERTEX& b, bool vertical) {
    dc.device->GradientRect(TargetOf(dc), ToDevice(dc.state, a.x, a.y), ToDevice(dc.state, b.x, b.y), ColorOf(a),
                         ColorOf(b), vertical);
}

bool FillTriangle(const Dc& dc, const TRIVERTEX* v[3]) {
    POINT p[3];
    raster::GradientColor c[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = ToDevice(dc.state, v[i]->x, v[i]->y);
        c[i] = ColorOf(*v[i]);
    }
    return dc.device->GradientTriangle(TargetOf(dc), p, c);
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
