// Regions as GDI keeps them: a set of pixels stored as y-x banded rectangles.
//
// Every rectangle includes its left and top edges and excludes its right and bottom
// ones. Rectangles are sorted by band (top), then by left; rectangles of one band share
// top and bottom and never touch or overlap; vertically adjacent bands with the same
// spans are merged. The empty region has no rectangles. Coordinates are kept within the
// 27-bit range GDI allows, so arithmetic on them never overflows.
#ifndef METAFILTER_GDI_OBJECTS_REGION_H
#define METAFILTER_GDI_OBJECTS_REGION_H

#include <vector>

#include "gdi_api.h"

namespace gdi {

constexpr int kRegionCoordLimit = (1 << 27) - 1;

struct Region {
    std::vector<RECT> rects;
};

Region RegionFromRect(int left, int top, int right, int bottom);
// Builds a region from arbitrary rectangles (any order, may overlap).
Region RegionFromRects(const RECT* rects, size_t count);
Region CombineRegions(const Region& a, const Region& b, int mode);
// r = r AND rect, or r = r DIFF rect, in place; the same result as CombineRegions.
void CombineRegionWithRect(Region& r, const RECT& rect, int mode);
// r AND rect as a new region, reading only the bands of r that meet the rectangle's rows.
Region RegionAndRect(const Region& r, const RECT& rect);
void OffsetRegion(Region& r, int dx, int dy);
RECT RegionBounds(const Region& r);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionComplexity(const Region& r);
bool RegionContains(const Region& r, int x, int y);
bool RegionsEqual(const Region& a, const Region& b);
// The invariant above, checked: null when it holds, else what is wrong. With `bounds`, also
// that they are the region's extent (all zero for the empty region).
const char* RegionProblem(const Region& r, const RECT* bounds = nullptr) noexcept;

}  // namespace gdi

#endif
