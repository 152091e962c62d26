// The region invariant, checked in one pass: what every region operation must leave.
#include "objects/region.h"

namespace gdi {

const char* RegionProblem(const Region& r, const RECT* bounds) noexcept {
    const std::vector<RECT>& rects = r.rects;
    RECT extent{0, 0, 0, 0};
    // The band before the current one: where it starts in the list and how long it is.
    size_t prevStart = 0, prevCount = 0, bandStart = 0;
    auto sameSpans = [&rects](size_t a, size_t b, size_t n) {
        for (size_t k = 0; k < n; ++k)
            if (rects[a + k].left != rects[b + k].left || rects[a + k].right != rects[b + k].right) return false;
        return true;
    };
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& rc = rects[i];
        if (rc.left >= rc.right || rc.top >= rc.bottom) return "an empty rectangle";
        if (rc.left < -kRegionCoordLimit || rc.top < -kRegionCoordLimit || rc.right > kRegionCoordLimit ||
            rc.bottom > kRegionCoordLimit)
            return "a coordinate past the limit";
        if (i == 0) {
            extent = rc;
            continue;
        }
        const RECT& before = rects[i - 1];
        if (rc.top == before.top) {
            if (rc.bottom != before.bottom) return "a band whose rectangles differ in height";
            if (rc.left <= before.right) return "rectangles of a band that touch, overlap or are out of order";
        } else {
            if (rc.top < before.bottom) return "bands that overlap or are out of order";
            // The band that just ended: merged into the one above when they meet with the same spans.
            const size_t count = i - bandStart;
            if (prevCount == count && rects[prevStart].bottom == rects[bandStart].top &&
                sameSpans(prevStart, bandStart, count))
                return "bands that meet with the same spans are not merged";
            prevStart = bandStart;
            prevCount = count;
            bandStart = i;
        }
        if (rc.left < extent.left) extent.left = rc.left;
        if (rc.right > extent.right) extent.right = rc.right;
        extent.bottom = rc.bottom;
    }
    if (!rects.empty()) {
        const size_t count = rects.size() - bandStart;
        if (prevCount == count && bandStart > 0 && rects[prevStart].bottom == rects[bandStart].top &&
            sameSpans(prevStart, bandStart, count))
            return "bands that meet with the same spans are not merged";
    }
    if (bounds != nullptr && (bounds->left != extent.left || bounds->top != extent.top ||
                              bounds->right != extent.right || bounds->bottom != extent.bottom))
        return "bounds that are not the region's extent";
    return nullptr;
}

}  // namespace gdi
