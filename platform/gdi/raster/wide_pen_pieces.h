// The small pieces a wide stroke is made of (a segment's quadrilateral, a join's
// triangle or quadrilateral) scan-converted straight into spans, row by row: the pixels
// the general polygon fill gives for one piece with WINDING, without its edge list or any
// allocation.
//
// Same sampling as the polygon fill: pixel (x, y) is the point (16x, 16y) in 1/16 pixel;
// an edge covers the rows whose sample lies in [top, bottom) of the edge, and on a row the
// pixels with crossing(left) <= 16x < crossing(right) are inside.
#ifndef METAFILTER_GDI_RASTER_WIDE_PEN_PIECES_H
#define METAFILTER_GDI_RASTER_WIDE_PEN_PIECES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "raster/raster.h"

namespace gdi::raster {

class PieceScan {
public:
    static constexpr int kMaxPoints = 4;

    // The polygon pts[0..n) (closed implicitly; n <= kMaxPoints, else nothing is scanned),
    // limited to the rows and columns of `limit`.
    PieceScan(const PointFx* pts, int n, const RECT& limit) noexcept;

    // Calls emit(y, x0, x1) for each span, x0 <= x < x1 on row y: rows top to bottom,
    // spans left to right, touching ones joined, cut to the limit. Returns their count.
    // Once only: the scan moves the edges along. What emit throws passes through.
    template <typename Emit>
    size_t Scan(Emit&& emit) {
        size_t made = 0;
        for (int64_t y = rowFirst_; y < rowEnd_;) {
            // The edges on row y and the row where that set next changes.
            int active[kMaxPoints];
            int count = 0;
            int64_t until = rowEnd_;
            for (int i = 0; i < count_; ++i) {
                const Edge& e = edges_[i];
                if (e.rowTop > y) until = std::min(until, e.rowTop);
                else if (e.rowEnd > y) active[count++] = i, until = std::min(until, e.rowEnd);
            }
            if (count == 2 && edges_[active[0]].dir + edges_[active[1]].dir == 0) {
                // Two edges, one going down and one up: inside between them, whichever is left.
                Edge& a = edges_[active[0]];
                Edge& b = edges_[active[1]];
                for (; y < until; ++y) {
                    const int64_t l = std::max(std::min(a.x, b.x), left_), r = std::min(std::max(a.x, b.x), right_);
                    if (l < r) {
                        emit(static_cast<int>(y), static_cast<int>(l), static_cast<int>(r));
                        ++made;
                    }
                    Step(a);
                    Step(b);
                }
            } else if (count == 0) {
                y = until;
            } else {
                for (; y < until; ++y) made += Row(y, active, count, emit);
            }
        }
        return made;
    }

private:
    struct Edge {
        int64_t rowTop, rowEnd;  // rows [rowTop, rowEnd) sampled
        // The crossing on the current row is the column ceil(num / den); it is kept as
        // x - rest / den with 0 <= rest < den, and one row further num grows by
        // stepWhole * den + stepRest.
        int64_t x, rest, den, stepWhole, stepRest;
        int dir;  // +1 running down in the polygon's order, -1 running up
    };
    // One row further: rest may borrow one whole column.
    static void Step(Edge& e) noexcept {
        e.x += e.stepWhole;
        e.rest -= e.stepRest;
        if (e.rest < 0) {
            e.rest += e.den;
            ++e.x;
        }
    }
    // Any number of edges: their crossings ordered, inside where the winding is not zero.
    template <typename Emit>
    size_t Row(int64_t y, const int* active, int count, Emit& emit) {
        int64_t at[kMaxPoints];
        int dir[kMaxPoints];
        for (int k = 0; k < count; ++k) {
            Edge& e = edges_[active[k]];
            int j = k;
            for (; j > 0 && at[j - 1] > e.x; --j) at[j] = at[j - 1], dir[j] = dir[j - 1];
            at[j] = e.x;
            dir[j] = e.dir;
            Step(e);
        }
        size_t made = 0;
        int wind = 0;
        int64_t runL = 0, runR = 0;  // the run being joined, if runR > runL
        for (int i = 0; i + 1 < count; ++i) {
            wind += dir[i];
            if (wind == 0) continue;
            const int64_t l = std::max(at[i], left_), r = std::min(at[i + 1], right_);
            if (l >= r) continue;
            if (runR > runL && runR >= l) {
                runR = std::max(runR, r);
                continue;
            }
            if (runR > runL) emit(static_cast<int>(y), static_cast<int>(runL), static_cast<int>(runR)), ++made;
            runL = l;
            runR = r;
        }
        if (runR > runL) emit(static_cast<int>(y), static_cast<int>(runL), static_cast<int>(runR)), ++made;
        return made;
    }

    Edge edges_[kMaxPoints];
    int count_ = 0;
    int64_t rowFirst_ = 0, rowEnd_ = 0;
    int64_t left_ = 0, right_ = 0;
};

}  // namespace gdi::raster

#endif
