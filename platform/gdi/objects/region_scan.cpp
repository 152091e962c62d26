/*
 * Turns polygons into a region by scanning them row by row. Points become non-horizontal edges
 * pointing downwards, each remembering its original direction. For each row the crossings of the
 * active edges are sorted, and the fill mode decides which gaps between them are inside. Those
 * gaps become rectangles one row high, which RegionFromRects merges into bands. Limits on points
 * and work are checked before the scan starts.
 */
#include "objects/region_scan.h"

#include <algorithm>
#include <cmath>

#include "playback_budget.h"

#include "input_limits.h"

namespace gdi {
namespace {

// Rows times edges that one polygon region may cost.
constexpr long long kMaxScanWork = mf_limits::kMaxRegionScanWork;
constexpr long long kMaxPoints = mf_limits::kMaxRegionPolygonPoints;

// Winding is 1 for an edge drawn downwards and -1 for one that was turned round.
struct Edge {
    long long x0, y0, x1, y1;  // y0 < y1
    int winding;
};

}  // namespace

int RoundToCoord(double v) noexcept {
    // Only NaN differs from itself; it becomes 0.
    if (!(v == v)) return 0;
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2. The limits are applied before the cast,
    // because converting an out-of-range double to int is undefined.
    double r = std::floor(v + 0.5);
    if (r > kRegionCoordLimit) return kRegionCoordLimit;
    if (r < -kRegionCoordLimit) return -kRegionCoordLimit;
    return static_cast<int>(r);
}

bool ScanPolyPolygonRegion(const POINT* points, const INT* counts, int polygons, int mode, Region* out,
                           const RECT* window) {
    // Failures up to the point limit leave *out untouched; a refusal for too much work leaves it
    // empty.
    if (points == nullptr || counts == nullptr || polygons <= 0 || out == nullptr) return false;
    long long total = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0) return false;
        total += counts[i];
        if (total > kMaxPoints) return false;
    }
    std::vector<Edge> edges;
    long long top = 0, bottom = 0;
    bool any = false;
    const POINT* p = points;
    for (int i = 0; i < polygons; ++i) {
        int n = counts[i];
        for (int k = 0; k < n && n >= 2; ++k) {
            // The modulo closes each polygon by joining its last point to the first.
            POINT a = p[k], b = p[(k + 1) % n];
            long long ax = std::clamp<long long>(a.x, -kRegionCoordLimit, kRegionCoordLimit);
            long long ay = std::clamp<long long>(a.y, -kRegionCoordLimit, kRegionCoordLimit);
            long long bx = std::clamp<long long>(b.x, -kRegionCoordLimit, kRegionCoordLimit);
            long long by = std::clamp<long long>(b.y, -kRegionCoordLimit, kRegionCoordLimit);
            // Horizontal edges bound no row of their own, and their zero height would be a divisor
            // below.
            if (ay == by) continue;
            Edge e = ay < by ? Edge{ax, ay, bx, by, 1} : Edge{bx, by, ax, ay, -1};
            if (!any) {
                top = e.y0;
                bottom = e.y1;
                any = true;
            }
            top = std::min(top, e.y0);
            bottom = std::max(bottom, e.y1);
            edges.push_back(e);
        }
        p += n;
    }
    out->rects.clear();
    long long left = -kRegionCoordLimit, right = kRegionCoordLimit;
    if (window != nullptr) {
        top = std::max<long long>(top, window->top);
        bottom = std::min<long long>(bottom, window->bottom);
        left = window->left;
        right = window->right;
    }
    // Nothing to fill counts as success with an empty region.
    if (!any || top >= bottom || left >= right) return true;
    // An upper bound, as if each edge crossed each row.
    const long long work = (bottom - top) * static_cast<long long>(edges.size());
    if (work > kMaxScanWork || !ChargeWork(static_cast<uint64_t>(work))) return false;

    struct Cross {
        long long x;
        int winding;
    };
    // Edges in order of their top row; a row looks only at the edges that cross it.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<const Edge*> active;
    std::vector<Cross> xs;
    std::vector<RECT> rects;
    size_t next = 0;
    for (long long y = top; y < bottom; ++y) {
        for (; next < edges.size() && edges[next].y0 <= y; ++next) active.push_back(&edges[next]);
        // An edge covers rows y0 up to but not y1, so a vertex where two edges continue downwards
        // is counted once.
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 <= y; }),
                     active.end());
        if (active.empty()) {
            if (next >= edges.size()) break;
            // The loop's increment follows: if the next edge starts at row 50, y becomes 49 and
            // then 50.
            y = std::max(y, edges[next].y0 - 1);  // rows without edges have nothing
            continue;
        }
        xs.clear();
        for (const Edge* e : active) {
            // The first pixel at or right of the crossing: ceil of the exact x.
            long long num = (e->x1 - e->x0) * (y - e->y0);
            long long den = e->y1 - e->y0;
            // Division truncates towards zero, so only positive remainders need the step up: 7/2
            // gives 3 and then 4, while -7/2 gives -3, already the ceiling.
            long long q = num / den, r = num % den;
            if (r != 0 && ((r > 0) == (den > 0))) ++q;
            xs.push_back(Cross{e->x0 + q, e->winding});
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // ALTERNATE counts crossings and fills after odd ones; WINDING adds directions and
            // fills while the sum is not zero.
            wind += mode == WINDING ? xs[i].winding : 1;
            bool inside = mode == WINDING ? wind != 0 : (wind & 1) != 0;
            // The window trims the finished gap only, so edges left of it still count towards the
            // fill.
            const long long x0 = std::max(xs[i].x, left), x1 = std::min(xs[i + 1].x, right);
            if (inside && x0 < x1)
                rects.push_back(RECT{static_cast<LONG>(x0), static_cast<LONG>(y), static_cast<LONG>(x1),
                                     static_cast<LONG>(y + 1)});
        }
    }
    *out = RegionFromRects(rects.data(), rects.size());
    return true;
}

}  // namespace gdi
