// The union of a wide stroke's spans, row by row (see wide_pen_union.h).
#include "raster/wide_pen_union.h"

#include <algorithm>
#include <cstdint>

namespace gdi::raster {
namespace {

// A span's columns as one number that orders spans by left end, then right end.
inline uint64_t SpanKey(int x0, int x1) noexcept {
    // Flipping the sign bit makes unsigned order follow signed order: -1 becomes 0x7FFFFFFF and 0
    // becomes 0x80000000, so whole keys compare without unpacking.
    return (uint64_t{static_cast<uint32_t>(x0) ^ 0x80000000u} << 32) | (static_cast<uint32_t>(x1) ^ 0x80000000u);
}
inline int KeyLeft(uint64_t k) noexcept { return static_cast<int>(static_cast<uint32_t>(k >> 32) ^ 0x80000000u); }
inline int KeyRight(uint64_t k) noexcept { return static_cast<int>(static_cast<uint32_t>(k) ^ 0x80000000u); }

}  // namespace

// The spans are bucketed by row (a counting sort over the rows they cover), then each row
// is united: a few spans by insertion, many over few columns on a bit per column, the
// rest by sorting.
void UniteByRow(const std::vector<Span>& spans, std::vector<Span>* out) {
    // At least one span must be given, since front() is read before anything else.
    int yLo = spans.front().y, yHi = spans.front().y;
    for (const Span& s : spans) yLo = std::min(yLo, s.y), yHi = std::max(yHi, s.y);
    // One slot per row plus one for the end. Counts go one slot up, so after the running sum row r
    // owns byRow from rowStart[r] up to rowStart[r + 1]: rows of 2, 0 and 3 spans give 0, 2, 2, 5.
    std::vector<size_t> rowStart(static_cast<size_t>(int64_t{yHi} - yLo) + 2, 0);
    for (const Span& s : spans) ++rowStart[static_cast<size_t>(s.y - yLo) + 1];
    for (size_t i = 1; i < rowStart.size(); ++i) rowStart[i] += rowStart[i - 1];
    std::vector<uint64_t> byRow(spans.size());
    {
        // The write cursors are a copy, because each one moves to its row's end while rowStart is
        // still needed below.
        std::vector<size_t> fill(rowStart.begin(), rowStart.end() - 1);
        for (const Span& s : spans) byRow[fill[static_cast<size_t>(s.y - yLo)]++] = SpanKey(s.x0, s.x1);
    }
    out->reserve(out->size() + spans.size());
    SpanBits bits;
    for (size_t row = 0; row + 1 < rowStart.size(); ++row) {
        const int y = yLo + static_cast<int>(row);
        uint64_t* first = byRow.data() + rowStart[row];
        uint64_t* last = byRow.data() + rowStart[row + 1];
        const size_t n = static_cast<size_t>(last - first);
        if (n > 32) {
            int lo = KeyLeft(*first), hi = KeyRight(*first);
            for (const uint64_t* k = first; k < last; ++k)
                lo = std::min(lo, KeyLeft(*k)), hi = std::max(hi, KeyRight(*k));
            const size_t words = (static_cast<size_t>(int64_t{hi} - lo) + 63) / 64;
            // The cost of clearing and scanning grows with the width, not the span count, so the
            // width is capped: 40 spans allow 320 words, or 20480 columns, and a wider row is
            // sorted.
            if (words <= 8 * n) {
                bits.Reset(y, 1, lo, words);
                for (const uint64_t* k = first; k < last; ++k) bits.Mark(y, KeyLeft(*k), KeyRight(*k));
                bits.Runs(out);
                continue;
            }
            std::sort(first, last);
        } else {
            for (uint64_t* i = first + 1; i < last; ++i) {
                const uint64_t v = *i;
                uint64_t* j = i;
                for (; j > first && *(j - 1) > v; --j) *j = *(j - 1);
                *j = v;
            }
        }
        // Keeps the joining below from reaching into the previous row or into what the caller
        // already had in *out.
        const size_t rowOut = out->size();
        for (const uint64_t* k = first; k < last; ++k) {
            const int a = KeyLeft(*k), b = KeyRight(*k);
            // The >= also joins spans that just touch: [2, 5) and [5, 9) become [2, 9). The max
            // keeps a nested span such as [3, 4) from shortening the result.
            if (out->size() > rowOut && out->back().x1 >= a) out->back().x1 = std::max(out->back().x1, b);
            else out->push_back(Span{y, a, b});
        }
    }
}

void SpanBits::Reset(int top, int rows, int left, size_t wordsPerRow) {
    top_ = top;
    left_ = left;
    rows_ = rows > 0 ? static_cast<size_t>(rows) : 0;
    wordsPerRow_ = wordsPerRow;
    bits_.assign(rows_ * wordsPerRow_, 0);
}

void SpanBits::Runs(std::vector<Span>* out) const {
    const size_t n = wordsPerRow_;
    for (size_t row = 0; row < rows_; ++row) {
        const uint64_t* bits = bits_.data() + row * n;
        const int y = top_ + static_cast<int>(row);
        size_t from = 0;  // the first column of the row not yet looked at
        for (;;) {
            size_t w = from >> 6;
            if (w >= n) break;
            uint64_t set = bits[w] & (~uint64_t{0} << (from & 63));
            while (set == 0 && ++w < n) set = bits[w];
            if (w >= n) break;
            const size_t start = w * 64 + static_cast<size_t>(__builtin_ctzll(set));
            // The word is inverted so that the first unmarked column shows up as the lowest set
            // bit. For marks [62, 66), word 0 has none from column 62 on and word 1 gives bit 2,
            // so end is 66.
            uint64_t clear = ~bits[w] & (~uint64_t{0} << (start & 63));
            while (clear == 0 && ++w < n) clear = ~bits[w];
            const size_t end = w < n ? w * 64 + static_cast<size_t>(__builtin_ctzll(clear)) : n * 64;
            out->push_back(Span{y, left_ + static_cast<int>(start), left_ + static_cast<int>(end)});
            from = end;
        }
    }
}

}  // namespace gdi::raster
