// A region combined with one rectangle in place (IntersectClipRect, ExcludeClipRect).
//
// Only the bands that the rectangle's rows touch change, so only they are rebuilt, into a
// scratch list kept across calls; the rest of the list stays where it is. A picture that
// excludes thousands of rectangles one by one then costs one pass over the touched bands
// per record, with no allocation once the scratch list has grown.
#include <algorithm>

#include "objects/region.h"
#include "playback_budget.h"

namespace gdi {
namespace {

int Clamp(int v) { return std::clamp(v, -kRegionCoordLimit, kRegionCoordLimit); }

// Appends the band [top, bottom) of `spans` to `out`, merged into the band before it
// when that one ends at `top` with the same spans. `lastBand` is where out's last band
// starts.
void EmitBand(std::vector<RECT>& out, size_t& lastBand, int top, int bottom, const RECT* spans, size_t count) {
    if (top >= bottom || count == 0) return;
    const size_t prevCount = out.size() - lastBand;
    if (prevCount == count && out[lastBand].bottom == top) {
        bool same = true;
        for (size_t i = 0; i < count && same; ++i)
            same = out[lastBand + i].left == spans[i].left && out[lastBand + i].right == spans[i].right;
        if (same) {
            for (size_t i = lastBand; i < out.size(); ++i) out[i].bottom = bottom;
            return;
        }
    }
    lastBand = out.size();
    for (size_t i = 0; i < count; ++i) out.push_back(RECT{spans[i].left, top, spans[i].right, bottom});
}

// The spans of one band with [left, right) kept (RGN_AND) or taken out (RGN_DIFF).
void CutSpans(const RECT* spans, size_t count, int left, int right, int mode, std::vector<RECT>& out) {
    out.clear();
    for (size_t i = 0; i < count; ++i) {
        const RECT& s = spans[i];
        if (mode == RGN_AND) {
            const int a = std::max<int>(s.left, left), b = std::min<int>(s.right, right);
            if (a < b) out.push_back(RECT{a, 0, b, 0});
        } else {
            if (s.right <= left || s.left >= right) {
                out.push_back(RECT{s.left, 0, s.right, 0});
                continue;
            }
            if (s.left < left) out.push_back(RECT{s.left, 0, left, 0});
            if (s.right > right) out.push_back(RECT{right, 0, s.right, 0});
        }
    }
}

}  // namespace

void CombineRegionWithRect(Region& r, const RECT& rect, int mode) {
    const RECT rc{Clamp(std::min(rect.left, rect.right)), Clamp(std::min(rect.top, rect.bottom)),
                  Clamp(std::max(rect.left, rect.right)), Clamp(std::max(rect.top, rect.bottom))};
    const bool empty = rc.left >= rc.right || rc.top >= rc.bottom;
    if (mode == RGN_DIFF && empty) return;
    if (mode == RGN_AND && empty) {
        r.rects.clear();
        return;
    }
    std::vector<RECT>& rects = r.rects;
    // Bands are runs of rectangles with one top; bottoms never decrease along the list.
    size_t first =
        std::lower_bound(rects.begin(), rects.end(), rc.top, [](const RECT& a, int y) { return a.bottom <= y; }) -
        rects.begin();
    size_t last = std::lower_bound(rects.begin() + first, rects.end(), rc.bottom,
                                   [](const RECT& a, int y) { return a.top < y; }) -
                  rects.begin();
    if (mode == RGN_DIFF) {
        if (first == last) return;  // no band meets the rectangle's rows
        // One untouched band on each side, so a changed band can merge with its neighbour.
        if (first > 0) {
            const int top = rects[first - 1].top;
            while (first > 0 && rects[first - 1].top == top) --first;
        }
        if (last < rects.size()) {
            const int top = rects[last].top;
            while (last < rects.size() && rects[last].top == top) ++last;
        }
    }
    thread_local std::vector<RECT> scratch, cut;
    scratch.clear();
    size_t lastBand = 0;
    for (size_t i = first; i < last;) {
        size_t end = i;
        while (end < last && rects[end].top == rects[i].top) ++end;
        const int top = rects[i].top, bottom = rects[i].bottom;
        const int innerTop = std::max<int>(top, rc.top), innerBottom = std::min<int>(bottom, rc.bottom);
        if (mode == RGN_DIFF) EmitBand(scratch, lastBand, top, std::min(bottom, innerTop), &rects[i], end - i);
        if (innerTop < innerBottom) {
            CutSpans(&rects[i], end - i, rc.left, rc.right, mode, cut);
            EmitBand(scratch, lastBand, innerTop, innerBottom, cut.data(), cut.size());
        }
        if (mode == RGN_DIFF) EmitBand(scratch, lastBand, std::max(top, innerBottom), bottom, &rects[i], end - i);
        i = end;
    }
    // The bands rebuilt, and the rectangles after them moved when their number changes.
    ChargeWork(1 + (last - first) + scratch.size() + (scratch.size() != last - first ? rects.size() - last : 0));
    if (mode == RGN_AND) {
        rects.swap(scratch);
        return;
    }
    const size_t replaced = last - first;
    if (scratch.size() <= replaced) {
        std::copy(scratch.begin(), scratch.end(), rects.begin() + first);
        rects.erase(rects.begin() + first + scratch.size(), rects.begin() + last);
    } else {
        // Grown geometrically, so that a run of exclusions each adding a few rectangles
        // costs in proportion to the rectangles, not to their square.
        const size_t need = rects.size() + (scratch.size() - replaced);
        if (need > rects.capacity()) rects.reserve(std::max(need, rects.capacity() * 2));  // may throw; nothing changed yet
        std::copy(scratch.begin(), scratch.begin() + replaced, rects.begin() + first);
        rects.insert(rects.begin() + last, scratch.begin() + replaced, scratch.end());
    }
}

Region RegionAndRect(const Region& r, const RECT& rect) {
    const int top = Clamp(std::min(rect.top, rect.bottom)), bottom = Clamp(std::max(rect.top, rect.bottom));
    const std::vector<RECT>& rects = r.rects;
    const auto first =
        std::lower_bound(rects.begin(), rects.end(), top, [](const RECT& a, int y) { return a.bottom <= y; });
    const auto last = std::lower_bound(first, rects.end(), bottom, [](const RECT& a, int y) { return a.top < y; });
    Region out;
    out.rects.assign(first, last);
    CombineRegionWithRect(out, rect, RGN_AND);
    return out;
}

}  // namespace gdi
