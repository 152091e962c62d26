// The union of the spans a wide stroke's pieces and discs make, so that the stroke
// paints each pixel once under any ROP2.
#ifndef METAFILTER_GDI_RASTER_WIDE_PEN_UNION_H
#define METAFILTER_GDI_RASTER_WIDE_PEN_UNION_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/raster.h"

namespace gdi::raster {

// Appends to *out the union of `spans` (any order, any overlap; none empty) as spans
// sorted by row and column that neither overlap nor touch. Throws std::bad_alloc.
void UniteByRow(const std::vector<Span>& spans, std::vector<Span>* out);

// A bit per pixel of a box, for uniting many spans over few columns without sorting.
class SpanBits {
public:
    // Clears rows [top, top + rows), each of columns [left, left + 64 * wordsPerRow).
    // Throws std::bad_alloc.
    void Reset(int top, int rows, int left, size_t wordsPerRow);
    // Marks [x0, x1) on row y, which must lie inside the box.
    void Mark(int y, int x0, int x1) noexcept {
        if (x0 >= x1) return;
        uint64_t* bits = bits_.data() + static_cast<size_t>(int64_t{y} - top_) * wordsPerRow_;
        const size_t a = static_cast<size_t>(int64_t{x0} - left_), b = static_cast<size_t>(int64_t{x1} - left_) - 1;
        const size_t i0 = a >> 6, i1 = b >> 6;
        const uint64_t m0 = ~uint64_t{0} << (a & 63), m1 = ~uint64_t{0} >> (63 - (b & 63));
        if (i0 == i1) {
            bits[i0] |= m0 & m1;
            return;
        }
        bits[i0] |= m0;
        for (size_t i = i0 + 1; i < i1; ++i) bits[i] = ~uint64_t{0};
        bits[i1] |= m1;
    }
    // Appends the runs of marked pixels, by row and column. Throws std::bad_alloc.
    void Runs(std::vector<Span>* out) const;

private:
    int top_ = 0, left_ = 0;
    size_t rows_ = 0, wordsPerRow_ = 0;
    std::vector<uint64_t> bits_;
};

}  // namespace gdi::raster

#endif
