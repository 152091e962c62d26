// Region handles: creation, combination and queries.
#include <algorithm>
#include <cstring>

#include "objects/objects.h"
#include "objects/region_scan.h"
#include "input_limits.h"

using namespace gdi;

namespace {

// Bounds the work of one region built from caller data.
constexpr DWORD kMaxRegionRects = mf_limits::kMaxRegionRects;

}  // namespace

extern "C" {

// Corners may be swapped. Equal edges give an empty region, which still goes to InsertRegion
// rather than being refused.
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) { return InsertRegion(RegionFromRect(x1, y1, x2, y2)); }

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
    if (lprect == nullptr) return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
    if (pptl == nullptr || cPoint < 2) return nullptr;
    // The address of cPoint serves as a counts array of length one.
    return CreatePolyPolygonRgn(pptl, &cPoint, 1, iMode);
}

HRGN WINAPI CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode) {
    if (pptl == nullptr || pc == nullptr || cPoly <= 0 || (iMode != ALTERNATE && iMode != WINDING)) return nullptr;
    try {
        Region r;
        // The scan refuses negative counts and polygons that exceed its point or work limits. A
        // polygon without area is no failure and yields an empty region.
        if (!ScanPolyPolygonRegion(pptl, pc, cPoly, iMode, &r)) return nullptr;
        return InsertRegion(std::move(r));
    } catch (...) {
        return nullptr;
    }
}

// Rebuilds a region from the layout GetRegionData writes. The rectangles need not be banded or
// sorted, since RegionFromRects or repeated unions put them in order.
HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData) {
    // nCount is a size in bytes and must cover the header before any header field is read.
    if (lpData == nullptr || nCount < sizeof(RGNDATAHEADER)) return nullptr;
    if (lpData->rdh.dwSize < sizeof(RGNDATAHEADER) || lpData->rdh.iType != RDH_RECTANGLES) return nullptr;
    DWORD count = lpData->rdh.nCount;
    if (count > kMaxRegionRects || (nCount - lpData->rdh.dwSize) / sizeof(RECT) < count) return nullptr;
    try {
        // The rectangles start dwSize bytes into the data, so they are copied out bytewise, which
        // asks nothing of their alignment.
        std::vector<RECT> rects(count);
        if (count != 0)
            std::memcpy(rects.data(), reinterpret_cast<const uint8_t*>(lpData) + lpData->rdh.dwSize,
                        count * sizeof(RECT));
        // An identity transform is skipped because float arithmetic would round large coordinates.
        if (lpx != nullptr &&
            (lpx->eM11 != 1 || lpx->eM12 != 0 || lpx->eM21 != 0 || lpx->eM22 != 1 || lpx->eDx != 0 || lpx->eDy != 0)) {
            // A scaling and translating transform maps each rectangle; rotation turns
            // rectangles into polygons.
            if (lpx->eM12 != 0 || lpx->eM21 != 0) {
                Region all;
                for (const RECT& rc : rects) {
                    POINT pts[4];
                    const LONG xs[4] = {rc.left, rc.right, rc.right, rc.left};
                    const LONG ys[4] = {rc.top, rc.top, rc.bottom, rc.bottom};
                    for (int i = 0; i < 4; ++i) {
                        // Points are row vectors: x' = x*eM11 + y*eM21 + eDx. A quarter turn with
                        // eM12 = 1, eM21 = -1 and zero diagonal takes (10, 0) to (0, 10).
                        pts[i].x = RoundToCoord(xs[i] * lpx->eM11 + ys[i] * lpx->eM21 + lpx->eDx);
                        pts[i].y = RoundToCoord(xs[i] * lpx->eM12 + ys[i] * lpx->eM22 + lpx->eDy);
                    }
                    int four = 4;
                    Region one;
                    // A mirroring transform reverses the corner order, but WINDING only asks for a
                    // nonzero count, so the inside stays the same.
                    if (ScanPolyPolygonRegion(pts, &four, 1, WINDING, &one)) all = CombineRegions(all, one, RGN_OR);
                }
                return InsertRegion(std::move(all));
            }
            // A negative scale swaps edges: with eM11 = -1, left 2 and right 5 become -2 and -5.
            // RegionFromRects puts them back in order.
            for (RECT& rc : rects) {
                rc.left = RoundToCoord(rc.left * lpx->eM11 + lpx->eDx);
                rc.right = RoundToCoord(rc.right * lpx->eM11 + lpx->eDx);
                rc.top = RoundToCoord(rc.top * lpx->eM22 + lpx->eDy);
                rc.bottom = RoundToCoord(rc.bottom * lpx->eM22 + lpx->eDy);
            }
        }
        return InsertRegion(RegionFromRects(rects.data(), rects.size()));
    } catch (...) {
        return nullptr;
    }
}

// The destination must already be a region, and its old contents are replaced. It may also be one
// of the sources, since the result is complete before it is assigned.
int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    auto dst = LookupRegion(hrgnDst);
    auto a = LookupRegion(hrgnSrc1);
    if (!dst || !a || iMode < RGN_AND || iMode > RGN_COPY) return ERROR;
    try {
        if (iMode == RGN_COPY) {
            // Copying into a temporary first leaves the destination unchanged if the allocation
            // throws.
            Region copy = a->region;
            dst->region = std::move(copy);
        } else {
            // The second source is looked up only here, so RGN_COPY works with any value for it.
            auto b = LookupRegion(hrgnSrc2);
            if (!b) return ERROR;
            dst->region = CombineRegions(a->region, b->region, iMode);
        }
    } catch (...) {
        return ERROR;
    }
    return RegionComplexity(dst->region);
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    auto r = LookupRegion(hrgn);
    if (!r) return ERROR;
    OffsetRegion(r->region, x, y);
    return RegionComplexity(r->region);
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    auto r = LookupRegion(hrgn);
    // An empty region is no error: it gives an all-zero box and NULLREGION.
    if (!r || lprc == nullptr) return ERROR;
    *lprc = RegionBounds(r->region);
    return RegionComplexity(r->region);
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    auto r = LookupRegion(hrgn);
    if (!r) return FALSE;
    // The handle stays the same; only the region behind it is replaced.
    r->region = RegionFromRect(left, top, right, bottom);
    return TRUE;
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    auto r = LookupRegion(hrgn);
    return r && RegionContains(r->region, x, y) ? TRUE : FALSE;
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
    auto a = LookupRegion(hrgn1);
    auto b = LookupRegion(hrgn2);
    // ERROR is zero, the same as FALSE, so a bad handle reads as not equal.
    if (!a || !b) return ERROR;
    return RegionsEqual(a->region, b->region) ? TRUE : FALSE;
}

DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, RGNDATA* lpRgnData) {
    auto r = LookupRegion(hrgn);
    if (!r) return 0;
    // The header takes 32 bytes and each rectangle 16, so a region of three needs 80. A null
    // buffer asks for this size, and a buffer that is too small gets 0 with nothing written.
    size_t needed = sizeof(RGNDATAHEADER) + r->region.rects.size() * sizeof(RECT);
    if (lpRgnData == nullptr) return static_cast<DWORD>(needed);
    if (nCount < needed) return 0;
    lpRgnData->rdh.dwSize = sizeof(RGNDATAHEADER);
    lpRgnData->rdh.iType = RDH_RECTANGLES;
    lpRgnData->rdh.nCount = static_cast<DWORD>(r->region.rects.size());
    lpRgnData->rdh.nRgnSize = static_cast<DWORD>(r->region.rects.size() * sizeof(RECT));
    lpRgnData->rdh.rcBound = RegionBounds(r->region);
    if (!r->region.rects.empty())
        std::memcpy(reinterpret_cast<uint8_t*>(lpRgnData) + sizeof(RGNDATAHEADER), r->region.rects.data(),
                    r->region.rects.size() * sizeof(RECT));
    return static_cast<DWORD>(needed);
}

}  // extern "C"
