/*
 * Builds, combines, moves and queries regions held as y-x banded rectangle lists. Building from
 * many rectangles and combining two regions both cut the rows at every distinct top and bottom,
 * work out the spans of each strip, and hand the strips to FromBands, which drops empty ones and
 * merges equal neighbours. ToBands goes the other way and needs its input already in banded order.
 * The queries lean on that order too, so an operation that disturbs it must rebuild the list
 * before returning.
 */
#include "objects/region.h"

#include <algorithm>

#include "playback_budget.h"

namespace gdi {
namespace {

// Takes 64 bits so that callers can add an offset first and clamp the true sum.
int ClampCoord(long long v) {
    if (v > kRegionCoordLimit) return kRegionCoordLimit;
    if (v < -kRegionCoordLimit) return -kRegionCoordLimit;
    return static_cast<int>(v);
}

struct Span {
    int left, right;
};
// Spans are sorted by left and neither touch nor overlap; like rectangles, they leave out their
// right edge, and the band leaves out its bottom row.
struct Band {
    int top, bottom;
    std::vector<Span> spans;
};

std::vector<Band> ToBands(const Region& r) {
    std::vector<Band> bands;
    for (const RECT& rc : r.rects) {
        // Only the top is compared, because rectangles of one band lie next to each other in the
        // list and share their bottom as well.
        if (bands.empty() || bands.back().top != rc.top) bands.push_back(Band{rc.top, rc.bottom, {}});
        bands.back().spans.push_back(Span{rc.left, rc.right});
    }
    return bands;
}

// One-dimensional combination of two sorted, disjoint span lists.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
    // Neither list changes between two neighbouring edges, so testing x0 settles the whole piece
    // up to x1. For [0,10) and [5,15) the edges are 0, 5, 10, 15: RGN_XOR keeps [0,5) and [10,15),
    // RGN_AND keeps [5,10).
    std::vector<int> xs;
    for (const Span& s : a) {
        xs.push_back(s.left);
        xs.push_back(s.right);
    }
    for (const Span& s : b) {
        xs.push_back(s.left);
        xs.push_back(s.right);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> out;
    // x0 only grows, so both cursors move forward only and each list is walked once.
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        int x0 = xs[i], x1 = xs[i + 1];
        while (ia < a.size() && a[ia].right <= x0) ++ia;
        while (ib < b.size() && b[ib].right <= x0) ++ib;
        bool inA = ia < a.size() && a[ia].left <= x0;
        bool inB = ib < b.size() && b[ib].left <= x0;
        bool in;
        switch (mode) {
            case RGN_AND: in = inA && inB; break;
            case RGN_OR: in = inA || inB; break;
            case RGN_XOR: in = inA != inB; break;
            case RGN_DIFF: in = inA && !inB; break;
            // A mode not listed above leaves the first operand's spans as they are.
            default: in = inA; break;
        }
        if (!in) continue;
        // Joins pieces that meet, so the result has no touching spans: RGN_OR of the lists above
        // gives one span [0,15), not three.
        if (!out.empty() && out.back().right == x0) out.back().right = x1;
        else out.push_back(Span{x0, x1});
    }
    return out;
}

bool SameSpans(const std::vector<Span>& a, const std::vector<Span>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].right != b[i].right) return false;
    return true;
}

Region FromBands(const std::vector<Band>& bands) {
    // Merge vertically adjacent bands with the same spans, then emit rectangles.
    std::vector<Band> merged;
    for (const Band& b : bands) {
        // A strip without spans leaves a gap in the rows, which also keeps the bands on its two
        // sides from being merged.
        if (b.spans.empty() || b.top >= b.bottom) continue;
        if (!merged.empty() && merged.back().bottom == b.top && SameSpans(merged.back().spans, b.spans))
            merged.back().bottom = b.bottom;
        else merged.push_back(b);
    }
    Region r;
    for (const Band& b : merged)
        for (const Span& s : b.spans) r.rects.push_back(RECT{s.left, b.top, s.right, b.bottom});
    return r;
}

// The cursor belongs to the caller and never goes back, so y must not decrease between calls on
// the same bands. Null means that y falls in a gap or past the last band.
const std::vector<Span>* SpansAt(const std::vector<Band>& bands, size_t& cursor, int y) {
    while (cursor < bands.size() && bands[cursor].bottom <= y) ++cursor;
    if (cursor < bands.size() && bands[cursor].top <= y) return &bands[cursor].spans;
    return nullptr;
}

}  // namespace

Region RegionFromRect(int left, int top, int right, int bottom) {
    Region r;
    // Corners may come in either order. A rectangle without width or height, or one that clamping
    // flattens at the limit, gives the empty region.
    int l = ClampCoord(std::min(left, right)), rr = ClampCoord(std::max(left, right));
    int t = ClampCoord(std::min(top, bottom)), b = ClampCoord(std::max(top, bottom));
    if (l < rr && t < b) r.rects.push_back(RECT{l, t, rr, b});
    return r;
}

Region RegionFromRects(const RECT* rects, size_t count) {
    // Sweep the distinct band edges, keeping the rectangles that cover the current band.
    std::vector<RECT> valid;
    std::vector<int> ys;
    for (size_t i = 0; i < count; ++i) {
        Region one = RegionFromRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
        if (one.rects.empty()) continue;
        valid.push_back(one.rects[0]);
        ys.push_back(one.rects[0].top);
        ys.push_back(one.rects[0].bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Sorted by top, each rectangle enters the active list once, when the sweep reaches its first
    // row.
    std::sort(valid.begin(), valid.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    std::vector<Band> bands;
    std::vector<RECT> active;
    size_t next = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int y = ys[i];
        // Ended rectangles leave before new ones enter. As every top and bottom is in ys, whatever
        // is active then covers the whole strip from y to ys[i + 1].
        active.erase(std::remove_if(active.begin(), active.end(), [y](const RECT& rc) { return rc.bottom <= y; }),
                     active.end());
        while (next < valid.size() && valid[next].top <= y) active.push_back(valid[next++]);
        if (active.empty()) continue;
        // The merge below looks only at the last span, so it needs the rectangles in order of
        // left.
        std::sort(active.begin(), active.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
        Band band{y, ys[i + 1], {}};
        for (const RECT& rc : active) {
            // Touching counts as overlapping: [0,10) and [10,20) become [0,20). The max keeps a
            // wide span from being shortened by a rectangle nested in it.
            if (!band.spans.empty() && band.spans.back().right >= rc.left)
                band.spans.back().right = std::max<int>(band.spans.back().right, rc.right);
            else band.spans.push_back(Span{rc.left, rc.right});
        }
        bands.push_back(std::move(band));
    }
    return FromBands(bands);
}

Region CombineRegions(const Region& a, const Region& b, int mode) {
    // Copying uses only the first region and charges no work.
    if (mode == RGN_COPY) return a;
    std::vector<Band> ba = ToBands(a), bb = ToBands(b);
    std::vector<int> ys;
    for (const Band& x : ba) {
        ys.push_back(x.top);
        ys.push_back(x.bottom);
    }
    for (const Band& x : bb) {
        ys.push_back(x.top);
        ys.push_back(x.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Stands in for an operand with no band in the strip, so that CombineSpans gets a list either
    // way.
    static const std::vector<Span> kNone;
    std::vector<Band> out;
    size_t ca = 0, cb = 0;
    uint64_t work = a.rects.size() + b.rects.size();
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const std::vector<Span>* sa = SpansAt(ba, ca, ys[i]);
        const std::vector<Span>* sb = SpansAt(bb, cb, ys[i]);
        if (sa == nullptr && sb == nullptr) continue;
        work += 1 + (sa ? sa->size() : 0) + (sb ? sb->size() : 0);
        // RGN_AND or RGN_DIFF may leave a strip without spans; FromBands drops it.
        out.push_back(Band{ys[i], ys[i + 1], CombineSpans(sa ? *sa : kNone, sb ? *sb : kNone, mode)});
    }
    // Charged, not refused: a combine is bounded by its inputs, and the playback stops
    // after the record that spends the budget.
    ChargeWork(work);
    return FromBands(out);
}

void OffsetRegion(Region& r, int dx, int dy) {
    for (RECT& rc : r.rects) {
        // The sum is formed in 64 bits because dx may be any int, and a 32-bit sum could overflow
        // before the clamp.
        rc.left = ClampCoord(static_cast<long long>(rc.left) + dx);
        rc.right = ClampCoord(static_cast<long long>(rc.right) + dx);
        rc.top = ClampCoord(static_cast<long long>(rc.top) + dy);
        rc.bottom = ClampCoord(static_cast<long long>(rc.bottom) + dy);
    }
    // Clamping can collapse rectangles at the limits; rebuild in that rare case.
    for (const RECT& rc : r.rects)
        if (rc.left >= rc.right || rc.top >= rc.bottom) {
            // RegionFromRects skips the collapsed rectangles and bands the rest afresh. It returns
            // a separate region, so r is read in full before it is replaced.
            r = RegionFromRects(r.rects.data(), r.rects.size());
            return;
        }
}

RECT RegionBounds(const Region& r) {
    if (r.rects.empty()) return RECT{0, 0, 0, 0};
    // The first rectangle already has the smallest top, so the loop leaves top alone; left and
    // right can be reached in any band.
    RECT b = r.rects.front();
    for (const RECT& rc : r.rects) {
        b.left = std::min(b.left, rc.left);
        b.right = std::max(b.right, rc.right);
        b.bottom = std::max(b.bottom, rc.bottom);
    }
    return b;
}

int RegionComplexity(const Region& r) {
    if (r.rects.empty()) return NULLREGION;
    return r.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RegionContains(const Region& r, int x, int y) {
    for (const RECT& rc : r.rects)
        if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return true;
    return false;
}

// Comparing the lists in order is enough: one set of pixels has just one merged, banded form.
bool RegionsEqual(const Region& a, const Region& b) {
    if (a.rects.size() != b.rects.size()) return false;
    for (size_t i = 0; i < a.rects.size(); ++i) {
        const RECT &p = a.rects[i], &q = b.rects[i];
        if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return false;
    }
    return true;
}

}  // namespace gdi
