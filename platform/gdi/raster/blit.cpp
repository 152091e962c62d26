// StretchImage: StretchDIBits / StretchBlt from a decoded image, with any ROP3.
//
// Geometry (measured for every extent pair up to 16 -> 24): enlarging an extent of m
// source pixels to n, destination pixel i takes source pixel ceil((2i + 1) m / 2n) - 1,
// the one under its centre with ties going to the lower. Shrinking, destination pixel i
// ends at source pixel round((i + 1) m / n) - 1 (halves up); COLORONCOLOR keeps that
// pixel, BLACKONWHITE and WHITEONBLACK combine it with AND or OR with every source
// pixel after the previous destination pixel's end. A DIB drawn as a DIB shrinks its rows
// by the same rule counted from its bottom row, in either order of its rows (measured;
// see Image::fromDib). HALFTONE instead samples bilinearly
// both ways (see HalftoneAxis). A negative extent on either side mirrors that axis (two negatives cancel) and, as real
// GDI does, covers the pixels from x + w + 1 to x; a mirrored axis counts its source
// pixels down from the far end. For a bottom-up image the source y counts from the
// bottom row. Source pixels outside the image, and pixels an RLE stream left unset,
// leave the destination alone (real GDI instead cuts a source rectangle that leaves
// the image and moves the destination to match; that is not reproduced). Only visible
// destination pixels are visited.
#include <algorithm>
#include <cstring>
#include <vector>

#include "playback_budget.h"
#include "raster/raster_internal.h"

namespace gdi::raster {
namespace {

struct AxisMap {
    std::vector<int64_t> first;  // per visible destination pixel: source range [first, last)
    std::vector<int64_t> last;
    std::vector<int64_t> centre;
};

// The source range of each destination pixel [v0, v1) of an extent starting at d0, n
// long, onto an extent starting at s0, m long, in integers of type Wide, wide enough for
// (2 (v1 - d0) + 1) m + n.
template <typename Wide>
void FillAxis(int64_t v0, size_t count, int64_t d0, int64_t n, int64_t s0, int64_t m, bool mirror, AxisMap* a,
              bool shrinkFromFar, bool oneKeepsSecondLast) noexcept {
    for (size_t k = 0; k < count; ++k) {
        int64_t i = v0 + static_cast<int64_t>(k) - d0;
        Wide c, f, l;
        if (n >= m) {
            // The source pixel under the destination pixel's centre, ties to the lower.
            c = (static_cast<Wide>(2 * i + 1) * m - 1) / (2 * n);
            f = c;
            l = c + 1;
        } else {
            // Destination pixel i ends at source pixel round((i + 1) m / n) - 1 and
            // takes every source pixel after the previous one's end. Counted from the far
            // end, halves go down (so the rows of a DIB keep round(i m / n) from its top,
            // halves up).
            const int64_t j = shrinkFromFar ? n - 1 - i : i;
            const int64_t half = shrinkFromFar ? n - 1 : n;
            c = (static_cast<Wide>(2 * (j + 1)) * m + half) / (2 * n) - 1;
            f = (static_cast<Wide>(2 * j) * m + half) / (2 * n);
            l = c + 1;
            if (oneKeepsSecondLast && n == 1) c = m - 2;
            if (shrinkFromFar) {
                const Wide ff = m - l, fl = m - f;
                c = m - 1 - c;
                f = ff;
                l = fl;
            }
        }
        // A mirrored axis counts source pixels down from the far end.
        if (mirror) {
            Wide mf = m - l, ml = m - f;
            c = m - 1 - c;
            f = mf;
            l = ml;
        }
        a->centre[k] = s0 + static_cast<int64_t>(c);
        a->first[k] = s0 + static_cast<int64_t>(f);
        a->last[k] = s0 + static_cast<int64_t>(l);
    }
}

// Maps destination pixels [v0, v1) of an extent starting at d0, n long, onto source
// pixels of an extent starting at s0, m long (mirrored when asked). A shrink from the far
// end counts both extents from their ends (a DIB's rows, from its bottom row). Extents
// and offsets below 2^30 (every real picture's) keep the products in 64 bits, whose
// division is several times quicker than a 128-bit one.
bool BuildAxis(int64_t v0, int64_t v1, int64_t d0, int64_t n, int64_t s0, int64_t m, bool mirror, AxisMap* a,
               bool shrinkFromFar = false, bool oneKeepsSecondLast = false) noexcept {
    try {
        size_t count = static_cast<size_t>(std::max<int64_t>(0, v1 - v0));
        a->first.resize(count);
        a->last.resize(count);
        a->centre.resize(count);
        constexpr int64_t kNarrow = int64_t{1} << 30;
        const bool narrow = count > 0 && n > 0 && n < kNarrow && m > 0 && m < kNarrow && v0 - d0 > -kNarrow &&
                            v0 - d0 < kNarrow && v1 - d0 < kNarrow;
        if (narrow) FillAxis<int64_t>(v0, count, d0, n, s0, m, mirror, a, shrinkFromFar, oneKeepsSecondLast);
        else FillAxis<__int128>(v0, count, d0, n, s0, m, mirror, a, shrinkFromFar, oneKeepsSecondLast);
        return true;
    } catch (...) {
        return false;
    }
}

// HALFTONE, as measured on ratio tables up to 500 -> 499: destination pixel i (counted
// on the page from the first one) reads the source at i * step, step = m / n in 8.24
// fixed point rounded, from the first pixel of the source extent (the far one when
// mirrored); the neighbour beyond the extent's end repeats the last pixel. Pixels
// blend across x first, then across y, each blend rounded.
struct HalftoneAxis {
    std::vector<int64_t> near;  // source pixel and the one it blends towards
    std::vector<int64_t> next;
    std::vector<uint32_t> frac;  // weight of `next`, in 1/2^24
};

constexpr int kHalftoneBits = 24;

bool BuildHalftoneAxis(int64_t v0, int64_t v1, int64_t d0, int64_t n, int64_t s0, int64_t m, bool mirror,
                       HalftoneAxis* a) noexcept {
    try {
        size_t count = static_cast<size_t>(std::max<int64_t>(0, v1 - v0));
        a->near.resize(count);
        a->next.resize(count);
        a->frac.resize(count);
        const __int128 step = ((static_cast<__int128>(m) << kHalftoneBits) + n / 2) / n;
        for (size_t k = 0; k < count; ++k) {
            __int128 pos = static_cast<__int128>(v0 + static_cast<int64_t>(k) - d0) * step;
            int64_t i = static_cast<int64_t>(std::min<__int128>(pos >> kHalftoneBits, m - 1));
            int64_t j = std::min<int64_t>(i + 1, m - 1);
            a->frac[k] = static_cast<uint32_t>(pos & ((1 << kHalftoneBits) - 1));
            a->near[k] = s0 + (mirror ? m - 1 - i : i);
            a->next[k] = s0 + (mirror ? m - 1 - j : j);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Each channel: (a * (one - frac) + b * frac + one / 2) >> 24, rounded. A channel's sum is
// below 2^32, so the first and third channels share one 64-bit product, 32 bits apart,
// with no carry between them: the same result as one channel at a time.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t frac) noexcept {
    constexpr uint64_t one = uint64_t(1) << kHalftoneBits;
    constexpr uint64_t half = (one / 2) | ((one / 2) << 32);
    const uint64_t outerA = (a & 0xFFu) | (uint64_t{(a >> 16) & 0xFFu} << 32);
    const uint64_t outerB = (b & 0xFFu) | (uint64_t{(b >> 16) & 0xFFu} << 32);
    const uint64_t outer = outerA * (one - frac) + outerB * frac + half;
    const uint64_t middle = uint64_t{(a >> 8) & 0xFFu} * (one - frac) + uint64_t{(b >> 8) & 0xFFu} * frac + one / 2;
    return static_cast<uint32_t>((outer >> kHalftoneBits) & 0xFFu) |
           static_cast<uint32_t>(((middle >> kHalftoneBits) & 0xFFu) << 8) |
           static_cast<uint32_t>(((outer >> (32 + kHalftoneBits)) & 0xFFu) << 16);
}

// Whether every pixel the axis reads lies inside [0, size).
bool AxisInside(const HalftoneAxis& a, int64_t size) noexcept {
    for (size_t k = 0; k < a.near.size(); ++k)
        if (a.near[k] < 0 || a.near[k] >= size || a.next[k] < 0 || a.next[k] >= size) return false;
    return true;
}

// A negative extent covers (x + w, x]: the start pixel is the last one (measured). Each
// negative extent turns the axis over once more.
void MakeExtentPositive(int64_t& origin, int64_t& extent, bool& mirror) noexcept {
    if (extent >= 0) return;
    origin += extent + 1;
    extent = -extent;
    mirror = !mirror;
}

// Whether every source pixel the nearest-pixel axes read lies inside the image.
bool CentresInside(const AxisMap& a, int64_t size) noexcept {
    for (int64_t c : a.centre)
        if (c < 0 || c >= size) return false;
    return true;
}

// Cuts the visible destination pixels [v0, v1) of a nearest-pixel axis to those whose
// centre lies inside [0, size): the others are never drawn, and as the centres run in one
// direction the ones left form a single range. False when none is left.
bool CutToImage(AxisMap& a, int64_t& v0, int64_t& v1, int64_t size) noexcept {
    const auto inside = [size](int64_t c) { return c >= 0 && c < size; };
    size_t lo = 0, hi = a.centre.size();
    while (lo < hi && !inside(a.centre[lo])) ++lo;
    while (hi > lo && !inside(a.centre[hi - 1])) --hi;
    if (lo == hi) return false;
    for (std::vector<int64_t>* v : {&a.first, &a.last, &a.centre}) {
        v->resize(hi);
        v->erase(v->begin(), v->begin() + static_cast<ptrdiff_t>(lo));
    }
    v1 = v0 + static_cast<int64_t>(hi);
    v0 += static_cast<int64_t>(lo);
    return true;
}

// One pixel under any ROP3, as the general loop does it.
inline uint32_t ApplyStretchRop(uint8_t idx, bool usesP, const Brush& brush, const DrawState& st, int x, int y,
                                uint32_t s, uint32_t d) noexcept {
    uint32_t p = 0;
    if (usesP && !BrushColorAt(brush, st, x, y, &p)) p = 0;
    switch (idx) {
        case 0x88: return s & d;  // SRCAND
        case 0xEE: return s | d;  // SRCPAINT
        case 0x66: return s ^ d;  // SRCINVERT
        case 0xF0: return p;      // PATCOPY
        default: return ApplyRop3(idx, p, s, d);
    }
}

// The row paths, for a source every read pixel of which exists (no pixel left out by RLE,
// none past the image): `source(ky, &fresh)` gives destination row ky's source colours
// over [x0, x1), fresh when they differ from the previous row's, and each visible run is
// written with the ROP in a loop of its own. A SRCCOPY row is turned into stored bytes
// once per distinct row and copied.
template <typename RowSource>
void WriteRows(const Target& t, const DrawState& st, int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint8_t idx,
               const Brush& brush, RowSource&& source) {
    const size_t count = static_cast<size_t>(x1 - x0);
    const bool usesP = ((idx >> 4) & 0x0F) != (idx & 0x0F);
    std::vector<uint8_t> bytes(idx == 0xCC ? 3 * count : 0);
    for (int64_t y = y0; y < y1; ++y) {
        bool fresh = false;
        const uint32_t* colours = source(static_cast<size_t>(y - y0), &fresh);
        if (idx == 0xCC && fresh)
            for (size_t k = 0; k < count; ++k) StoreBgr(&bytes[3 * k], colours[k]);
        uint8_t* row = RowAddress(t.surface, static_cast<int>(y));
        ForEachVisible(t, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), [&](int a, int b) {
            const size_t from = static_cast<size_t>(a - x0), n = static_cast<size_t>(b - a);
            uint8_t* q = row + static_cast<ptrdiff_t>(a) * 3;
            const uint32_t* s = colours + from;
            switch (idx) {
                case 0xCC: std::memcpy(q, &bytes[3 * from], 3 * n); break;
                case 0x88:
                    for (size_t i = 0; i < n; ++i, q += 3) StoreBgr(q, s[i] & LoadBgr(q));
                    break;
                case 0xEE:
                    for (size_t i = 0; i < n; ++i, q += 3) StoreBgr(q, s[i] | LoadBgr(q));
                    break;
                case 0x66:
                    for (size_t i = 0; i < n; ++i, q += 3) StoreBgr(q, s[i] ^ LoadBgr(q));
                    break;
                default:
                    for (size_t i = 0; i < n; ++i, q += 3)
                        StoreBgr(q, ApplyStretchRop(idx, usesP, brush, st, a + static_cast<int>(i), static_cast<int>(y),
                                                    s[i], LoadBgr(q)));
                    break;
            }
        });
    }
}

// Nearest-pixel stretches (every mode when enlarging or at 1:1, COLORONCOLOR always):
// each source row's pixels are looked up once, and rows repeated by an enlargement reuse
// them.
bool StretchNearestRows(const Target& t, const DrawState& st, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                        const Image& src, const AxisMap& ax, const AxisMap& ay, uint8_t idx,
                        const Brush& brush) noexcept {
    try {
        const size_t count = static_cast<size_t>(x1 - x0), width = static_cast<size_t>(src.width);
        std::vector<uint32_t> colours(count);
        bool contiguous = true;  // 1:1 across, unmirrored
        for (size_t k = 1; k < count && contiguous; ++k)
            contiguous = ax.centre[k] == ax.centre[0] + static_cast<int64_t>(k);
        const uint32_t mono[2] = {st.textColor, st.bkColor};
        int64_t lastRow = -1;
        WriteRows(t, st, x0, x1, y0, y1, idx, brush, [&](size_t ky, bool* fresh) {
            const int64_t sy = ay.centre[ky];
            *fresh = sy != lastRow;
            if (!*fresh) return colours.data();
            lastRow = sy;
            const uint32_t* in = &src.pixels[static_cast<size_t>(sy) * width];
            if (src.monochrome) {
                for (size_t k = 0; k < count; ++k) colours[k] = mono[in[ax.centre[k]] != 0] & 0xFFFFFF;
            } else if (contiguous) {
                in += ax.centre[0];
                for (size_t k = 0; k < count; ++k) colours[k] = in[k] & 0xFFFFFF;
            } else {
                for (size_t k = 0; k < count; ++k) colours[k] = in[ax.centre[k]] & 0xFFFFFF;
            }
            return colours.data();
        });
        return true;
    } catch (...) {
        return false;
    }
}

// BLACKONWHITE and WHITEONBLACK shrinks: each destination pixel ANDs (ORs) the source
// pixels of its block, which, as the blocks of one axis do not overlap, visits each source
// pixel of the stretch once. The axis that is not shrunk takes its centre pixel.
bool StretchCombinedRows(const Target& t, const DrawState& st, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                         const Image& src, const AxisMap& ax, const AxisMap& ay, bool combineX, bool combineY,
                         uint8_t idx, const Brush& brush) noexcept {
    try {
        const size_t count = static_cast<size_t>(x1 - x0), width = static_cast<size_t>(src.width);
        std::vector<int64_t> first(count), last(count);
        for (size_t k = 0; k < count; ++k) {
            first[k] = combineX ? ax.first[k] : ax.centre[k];
            last[k] = combineX ? ax.last[k] : ax.centre[k] + 1;
        }
        const bool orMode = st.stretchMode == WHITEONBLACK;
        const uint32_t mono[2] = {st.textColor & 0xFFFFFF, st.bkColor & 0xFFFFFF};
        std::vector<uint32_t> colours(count);
        int64_t lastFirst = -1, lastLast = -1;
        WriteRows(t, st, x0, x1, y0, y1, idx, brush, [&](size_t ky, bool* fresh) {
            const int64_t fy = combineY ? ay.first[ky] : ay.centre[ky], ly = combineY ? ay.last[ky] : ay.centre[ky] + 1;
            *fresh = fy != lastFirst || ly != lastLast;
            if (!*fresh) return colours.data();
            lastFirst = fy, lastLast = ly;
            std::fill(colours.begin(), colours.end(), orMode ? 0u : 0xFFFFFFu);
            for (int64_t py = fy; py < ly; ++py) {
                const uint32_t* in = &src.pixels[static_cast<size_t>(py) * width];
                for (size_t k = 0; k < count; ++k) {
                    uint32_t acc = colours[k];
                    for (int64_t px = first[k]; px < last[k]; ++px) {
                        const uint32_t v = src.monochrome ? mono[in[px] != 0] : in[px] & 0xFFFFFF;
                        acc = orMode ? acc | v : acc & v;
                    }
                    colours[k] = acc;
                }
            }
            return colours.data();
        });
        return true;
    } catch (...) {
        return false;
    }
}

// Whether every block a combining axis reads lies inside [0, size) and holds a pixel.
bool BlocksInside(const AxisMap& a, bool combine, int64_t size) noexcept {
    if (!combine) return CentresInside(a, size);
    for (size_t k = 0; k < a.first.size(); ++k)
        if (a.first[k] < 0 || a.last[k] > size || a.first[k] >= a.last[k]) return false;
    return true;
}

// HALFTONE from a plain colour image whose every read pixel exists: each source row is
// blended across x once (kept for the next destination rows, which mostly read the same
// two), then each destination row blends its two rows across y. A weight of zero leaves
// the near pixel as it is, so a 1:1 axis is a copy.
bool StretchHalftoneRows(const Target& t, const DrawState& st, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                         const Image& src, const HalftoneAxis& hx, const HalftoneAxis& hy, uint8_t idx,
                         const Brush& brush) noexcept {
    try {
        const size_t count = static_cast<size_t>(x1 - x0), width = static_cast<size_t>(src.width);
        std::vector<uint32_t> blended[2] = {std::vector<uint32_t>(count), std::vector<uint32_t>(count)};
        int64_t blendedRow[2] = {-1, -1};
        // The source row `sy` blended across x, kept in the slot that does not hold `keep`.
        auto acrossX = [&](int64_t sy, int64_t keep) -> const uint32_t* {
            for (int i = 0; i < 2; ++i)
                if (blendedRow[i] == sy) return blended[i].data();
            const int slot = blendedRow[0] == keep ? 1 : 0;
            blendedRow[slot] = sy;
            uint32_t* out = blended[slot].data();
            const uint32_t* in = &src.pixels[static_cast<size_t>(sy) * width];
            for (size_t k = 0; k < count; ++k) {
                const uint32_t a = in[hx.near[k]] & 0xFFFFFF;
                out[k] = hx.frac[k] == 0 ? a : Blend(a, in[hx.next[k]] & 0xFFFFFF, hx.frac[k]);
            }
            return out;
        };
        std::vector<uint32_t> colours(count);
        int64_t lastNear = -1, lastNext = -1;
        uint32_t lastFrac = 0;
        WriteRows(t, st, x0, x1, y0, y1, idx, brush, [&](size_t ky, bool* fresh) {
            const int64_t nearRow = hy.near[ky], nextRow = hy.next[ky];
            const uint32_t frac = hy.frac[ky];
            *fresh = nearRow != lastNear || nextRow != lastNext || frac != lastFrac;
            if (!*fresh) return colours.data();
            lastNear = nearRow, lastNext = nextRow, lastFrac = frac;
            const uint32_t* a = acrossX(nearRow, -1);
            if (frac == 0) {
                std::memcpy(colours.data(), a, count * sizeof(uint32_t));
            } else {
                const uint32_t* b = acrossX(nextRow, nearRow);  // leaves the near row's slot alone
                for (size_t k = 0; k < count; ++k) colours[k] = Blend(a[k], b[k], frac);
            }
            return colours.data();
        });
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void StretchImage(const Target& t, const DrawState& st, int xDst, int yDst, int wDst, int hDst, const Image& src,
                  int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop3, const Brush& brush) noexcept {
    if (wDst == 0 || hDst == 0 || wSrc == 0 || hSrc == 0 || src.width <= 0 || src.height <= 0) return;
    if (src.pixels.size() < static_cast<size_t>(src.width) * static_cast<size_t>(src.height)) return;
    int64_t dx = xDst, dy = yDst, dw = wDst, dh = hDst, sx = xSrc, sy = ySrc, sw = wSrc, sh = hSrc;
    bool mirrorX = false, mirrorY = false;
    MakeExtentPositive(dx, dw, mirrorX);
    MakeExtentPositive(dy, dh, mirrorY);
    // A bottom-up image's source y counts from the bottom; turned to top-down rows
    // before a negative height is resolved, as measured.
    if (src.bottomUp) sy = src.height - sy - sh;
    MakeExtentPositive(sx, sw, mirrorX);
    MakeExtentPositive(sy, sh, mirrorY);
    RECT vis = VisibleBounds(t);
    int64_t x0 = std::max<int64_t>(dx, vis.left), x1 = std::min<int64_t>(dx + dw, vis.right);
    int64_t y0 = std::max<int64_t>(dy, vis.top), y1 = std::min<int64_t>(dy + dh, vis.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    int mode = st.stretchMode;
    const bool halftone = mode == HALFTONE;
    AxisMap ax, ay;
    HalftoneAxis hx, hy;
    // A DIB shrunk to one pixel by a ROP other than SRCCOPY keeps the second-last pixel
    // of its extent, not the last (measured for 2 .. 12 -> 1 both ways).
    const bool oneKeepsSecondLast = src.fromDib && rop3 != SRCCOPY;
    if (halftone ? !BuildHalftoneAxis(x0, x1, dx, dw, sx, sw, mirrorX, &hx) ||
                       !BuildHalftoneAxis(y0, y1, dy, dh, sy, sh, mirrorY, &hy)
                 : !BuildAxis(x0, x1, dx, dw, sx, sw, mirrorX, &ax, false, oneKeepsSecondLast) ||
                       !BuildAxis(y0, y1, dy, dh, sy, sh, mirrorY, &ay, src.fromDib, oneKeepsSecondLast))
        return;
    uint8_t idx = static_cast<uint8_t>(rop3 >> 16);
    bool usesP = ((idx >> 4) & 0x0F) != (idx & 0x0F);
    bool combineX = sw > dw && mode != COLORONCOLOR, combineY = sh > dh && mode != COLORONCOLOR;
    // Charged by the pixels written and, when shrinking combines them, the pixels read.
    const uint64_t written = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
    const uint64_t read = combineX || combineY ? static_cast<uint64_t>(std::min<int64_t>(sw, src.width)) *
                                                      static_cast<uint64_t>(std::min<int64_t>(sh, src.height))
                                                : 0;
    if (!ChargeWork(written + read)) return;
    auto sample = [&](int64_t px, int64_t py, uint32_t* out) {
        if (px < 0 || py < 0 || px >= src.width || py >= src.height) return false;
        size_t at = static_cast<size_t>(py) * static_cast<size_t>(src.width) + static_cast<size_t>(px);
        if (!src.written.empty() && !src.written[at]) return false;
        uint32_t v = src.pixels[at];
        if (src.monochrome) v = v ? st.bkColor : st.textColor;
        *out = v & 0xFFFFFF;
        return true;
    };
    // A nearest-pixel stretch whose source leaves the image draws only where its centres
    // are inside, so those pixels are all it visits.
    if (!halftone && !combineX && !combineY && src.written.empty() &&
        (!CutToImage(ax, x0, x1, src.width) || !CutToImage(ay, y0, y1, src.height)))
        return;
    // HALFTONE from a plain colour image whose every read pixel exists: no pixel needs the
    // checks of `sample`.
    const bool direct = halftone && src.written.empty() && !src.monochrome && AxisInside(hx, src.width) &&
                        AxisInside(hy, src.height);
    if (direct) {
        if (StretchHalftoneRows(t, st, x0, x1, y0, y1, src, hx, hy, idx, brush)) return;
    } else if (!halftone && !combineX && !combineY && src.written.empty() && CentresInside(ax, src.width) &&
               CentresInside(ay, src.height)) {
        if (StretchNearestRows(t, st, x0, x1, y0, y1, src, ax, ay, idx, brush)) return;
    } else if (!halftone && src.written.empty() && BlocksInside(ax, combineX, src.width) &&
               BlocksInside(ay, combineY, src.height)) {
        if (StretchCombinedRows(t, st, x0, x1, y0, y1, src, ax, ay, combineX, combineY, idx, brush)) return;
    }
    const size_t width = static_cast<size_t>(src.width);
    for (int64_t y = y0; y < y1; ++y) {
        size_t ky = static_cast<size_t>(y - y0);
        uint8_t* row = RowAddress(t.surface, static_cast<int>(y));
        ForEachVisible(t, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), [&](int a, int b) {
            for (int x = a; x < b; ++x) {
                size_t kx = static_cast<size_t>(x - x0);
                uint32_t s = 0;
                bool have;
                if (direct) {
                    const uint32_t* nearRow = &src.pixels[static_cast<size_t>(hy.near[ky]) * width];
                    const uint32_t* nextRow = &src.pixels[static_cast<size_t>(hy.next[ky]) * width];
                    const size_t nx = static_cast<size_t>(hx.near[kx]), tx = static_cast<size_t>(hx.next[kx]);
                    const uint32_t frac = hx.frac[kx];
                    s = Blend(Blend(nearRow[nx] & 0xFFFFFF, nearRow[tx] & 0xFFFFFF, frac),
                              Blend(nextRow[nx] & 0xFFFFFF, nextRow[tx] & 0xFFFFFF, frac), hy.frac[ky]);
                    have = true;
                } else if (halftone) {
                    // A neighbour outside the image or unset by RLE counts as the near pixel.
                    uint32_t p00, p01, p10, p11;
                    have = sample(hx.near[kx], hy.near[ky], &p00);
                    if (have) {
                        if (!sample(hx.next[kx], hy.near[ky], &p01)) p01 = p00;
                        if (!sample(hx.near[kx], hy.next[ky], &p10)) p10 = p00;
                        if (!sample(hx.next[kx], hy.next[ky], &p11)) p11 = p10;
                        s = Blend(Blend(p00, p01, hx.frac[kx]), Blend(p10, p11, hx.frac[kx]), hy.frac[ky]);
                    }
                } else if (!combineX && !combineY) {
                    have = sample(ax.centre[kx], ay.centre[ky], &s);
                } else {
                    int64_t fx = combineX ? ax.first[kx] : ax.centre[kx],
                            lx = combineX ? ax.last[kx] : ax.centre[kx] + 1;
                    int64_t fy = combineY ? ay.first[ky] : ay.centre[ky],
                            ly = combineY ? ay.last[ky] : ay.centre[ky] + 1;
                    // Only pixels inside the image count, so a vast source extent costs no
                    // more than the image itself.
                    fx = std::max<int64_t>(fx, 0), lx = std::min<int64_t>(lx, src.width);
                    fy = std::max<int64_t>(fy, 0), ly = std::min<int64_t>(ly, src.height);
                    uint32_t acc = mode == WHITEONBLACK ? 0 : 0xFFFFFF;
                    uint64_t n = 0;
                    for (int64_t py = fy; py < ly; ++py)
                        for (int64_t px = fx; px < lx; ++px) {
                            uint32_t v;
                            if (!sample(px, py, &v)) continue;
                            ++n;
                            if (mode == WHITEONBLACK) acc |= v;
                            else acc &= v;
                        }
                    have = n > 0;
                    s = acc;
                }
                if (!have) continue;
                uint8_t* q = row + x * 3;
                if (idx == 0xCC) {
                    StoreBgr(q, s);
                    continue;
                }
                uint32_t p = 0;
                if (usesP && !BrushColorAt(brush, st, x, static_cast<int>(y), &p)) p = 0;
                uint32_t d = LoadBgr(q);
                uint32_t r;
                switch (idx) {
                    case 0x88: r = s & d; break;  // SRCAND
                    case 0xEE: r = s | d; break;  // SRCPAINT
                    case 0x66: r = s ^ d; break;  // SRCINVERT
                    case 0xF0: r = p; break;      // PATCOPY
                    default: r = ApplyRop3(idx, p, s, d); break;
                }
                StoreBgr(q, r);
            }
        });
    }
}

}  // namespace gdi::raster
