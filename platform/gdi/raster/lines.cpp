// Cosmetic (one pixel) lines, solid and styled.
//
// Rules, measured against real GDI:
// - A line steps one pixel at a time along its major axis (x when |dx| >= |dy|) from the
//   first point; the first pixel is drawn and the last one is not.
// - The minor coordinate is the exact one rounded to nearest, ties going to the smaller
//   coordinate (up for x-major lines, left for y-major ones) in either direction:
//   (0,0)-(4,1) lights x = 0..2 on row 0 and x = 3 on row 1; (4,1)-(0,0) lights x = 1, 2
//   on row 0 and x = 3, 4 on row 1.
// - Styles advance one entry unit per pixel drawn along the major axis and continue from
//   segment to segment of one figure: PS_DASH 18 on 6 off, PS_DOT 3/3, PS_DASHDOT
//   9/6/3/6, PS_DASHDOTDOT 9/3/3/3/3/3, PS_ALTERNATE 1/1. Gaps take the background colour
//   in OPAQUE mode. (Real GDI here leaves some exact 45-degree lines from the origin
//   unstyled; that quirk is not reproduced.)
// Clipping is done once per segment, not per pixel: the steps whose pixel falls inside each
// rectangle of the clip (cut to the surface) follow from the line's equation, so a line
// costs the rectangles it crosses plus the pixels it paints, whatever its length. Between
// visible runs the dash pattern moves on by whole entries; within a run the minor
// coordinate is stepped from pixel to pixel in whole numbers.
#include <algorithm>
#include <iterator>
#include <cstdlib>

#include "playback_budget.h"
#include "raster/raster_internal.h"
#include "raster/stroke.h"

namespace gdi::raster {
namespace {

// Geometric pens of one pixel: 3w on w off and so on, with w = 1.
const DWORD kThinDash[] = {3, 1};
const DWORD kThinDot[] = {1, 1};
const DWORD kThinDashDot[] = {3, 1, 1, 1};
const DWORD kThinDashDotDot[] = {3, 1, 1, 1, 1, 1};
const DWORD kDash[] = {18, 6};
const DWORD kDot[] = {3, 3};
const DWORD kDashDot[] = {9, 6, 3, 6};
const DWORD kDashDotDot[] = {9, 3, 3, 3, 3, 3};
const DWORD kAlternate[] = {1, 1};

// ceil(a / b), b > 0.
int64_t CeilDiv64(int64_t a, int64_t b) noexcept {
    int64_t q = a / b;
    if (a % b != 0 && a > 0) ++q;
    return q;
}

// floor(a / b), b > 0.
int64_t FloorDiv64(int64_t a, int64_t b) noexcept {
    int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

// The pixels of one segment: step k (0 <= k < major) lights major coordinate
// majorStart + sMajor * k and minor coordinate minorStart + MinorOffset(k).
struct SegmentSteps {
    bool xMajor;
    int64_t major, minorDelta;
    int sMajor;
    int64_t majorStart, minorStart;

    // round(k * minorDelta / major), ties to the smaller value, as ceil(num / (2 major))
    // with num = 2 k minorDelta - major.
    int64_t MinorOffset(int64_t k) const noexcept { return CeilDiv64(2 * k * minorDelta - major, 2 * major); }

    int64_t X(int64_t k) const noexcept { return xMajor ? majorStart + sMajor * k : minorStart + MinorOffset(k); }
    int64_t Y(int64_t k) const noexcept { return xMajor ? minorStart + MinorOffset(k) : majorStart + sMajor * k; }

    // Steps [*k0, *k1] whose major coordinate lies in [lo, hi].
    void MajorRange(int64_t lo, int64_t hi, int64_t* k0, int64_t* k1) const noexcept {
        if (sMajor > 0) {
            *k0 = lo - majorStart;
            *k1 = hi - majorStart;
        } else {
            *k0 = majorStart - hi;
            *k1 = majorStart - lo;
        }
    }

    // Steps [*k0, *k1] whose minor coordinate lies in [lo, hi]. With v = lo - minorStart and
    // w = hi - minorStart, MinorOffset(k) >= v exactly when 2 k minorDelta > major (2v - 1),
    // and MinorOffset(k) <= w exactly when 2 k minorDelta <= major (2w + 1).
    void MinorRange(int64_t lo, int64_t hi, int64_t* k0, int64_t* k1) const noexcept {
        const int64_t v = lo - minorStart, w = hi - minorStart;
        if (minorDelta == 0) {  // every step has offset 0
            *k0 = v <= 0 && w >= 0 ? 0 : 1;
            *k1 = v <= 0 && w >= 0 ? major - 1 : 0;
            return;
        }
        const int64_t m2 = 2 * minorDelta, above = major * (2 * v - 1), below = major * (2 * w + 1);
        if (m2 > 0) {
            *k0 = FloorDiv64(above, m2) + 1;
            *k1 = FloorDiv64(below, m2);
        } else {
            *k0 = CeilDiv64(-below, -m2);
            *k1 = CeilDiv64(-above, -m2) - 1;
        }
    }

    void XRange(int64_t lo, int64_t hi, int64_t* k0, int64_t* k1) const noexcept {
        if (xMajor) MajorRange(lo, hi, k0, k1);
        else MinorRange(lo, hi, k0, k1);
    }
    void YRange(int64_t lo, int64_t hi, int64_t* k0, int64_t* k1) const noexcept {
        if (xMajor) MinorRange(lo, hi, k0, k1);
        else MajorRange(lo, hi, k0, k1);
    }
    // Whether x and y grow with k.
    bool XGrows() const noexcept { return (xMajor ? sMajor : minorDelta) >= 0; }
    bool YGrows() const noexcept { return (xMajor ? minorDelta : sMajor) >= 0; }
};

// One pixel of a pen's ink or gap colour, with the ROP2, as PaintRun paints it.
inline void PutPixel(const PixelInk& ink, const Surface& s, int x, int y) noexcept {
    uint8_t* q = RowAddress(s, y) + static_cast<ptrdiff_t>(x) * 3;
    if (ink.kind == PixelInk::Kind::Solid) {
        q[0] = ink.bytes[0];
        q[1] = ink.bytes[1];
        q[2] = ink.bytes[2];
        return;
    }
    PaintVisibleRun(ink.painter, q - static_cast<ptrdiff_t>(x) * 3, y, x, x + 1);
}

PixelInk MakePixelInk(const Painter* p) noexcept {
    PixelInk ink;
    if (p == nullptr || !PainterPaints(*p)) return ink;
    ink.painter = *p;
    if (p->kind == Painter::Kind::Solid && p->ink.copies) {
        ink.kind = PixelInk::Kind::Solid;
        ink.bytes[0] = p->ink.xorBytes[0];
        ink.bytes[1] = p->ink.xorBytes[1];
        ink.bytes[2] = p->ink.xorBytes[2];
    } else {
        ink.kind = PixelInk::Kind::Brush;
    }
    return ink;
}

}  // namespace

DashPattern CosmeticPattern(const Pen& pen) noexcept {
    DashPattern d;
    auto use = [&d](const auto& entries) {
        d.entries = entries;
        d.count = static_cast<unsigned>(std::size(entries));
    };
    // A geometric pen as thin as a pixel keeps its own pattern, scaled by its width of
    // one pixel, not the fixed one of cosmetic pens.
    const bool geometric = (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC;
    switch (pen.style & PS_STYLE_MASK) {
        case PS_DASH: geometric ? use(kThinDash) : use(kDash); break;
        case PS_DOT: geometric ? use(kThinDot) : use(kDot); break;
        case PS_DASHDOT: geometric ? use(kThinDashDot) : use(kDashDot); break;
        case PS_DASHDOTDOT: geometric ? use(kThinDashDotDot) : use(kDashDotDot); break;
        case PS_ALTERNATE: use(kAlternate); break;
        case PS_USERSTYLE:
            if (!pen.userStyle.empty()) {
                d.entries = pen.userStyle.data();
                d.count = static_cast<unsigned>(std::min<size_t>(pen.userStyle.size(), 16));
            }
            break;
        default: break;
    }
    // A pattern of zero total length would never advance.
    uint64_t total = 0;
    for (unsigned i = 0; i < d.count; ++i) total += d.entries[i];
    if (total == 0) d.count = 0;
    return d;
}

// The state's current entry is a dash when its index is even, counting an odd-length
// pattern twice so that its roles swap on every repetition.
static bool StyleOn(const LineStyleState& s) noexcept { return s.index % 2 == 0; }

static unsigned StylePeriod(const DashPattern& d) noexcept { return d.count % 2 ? d.count * 2 : d.count; }

static void StyleAdvance(const DashPattern& d, LineStyleState& s) noexcept {
    unsigned period = StylePeriod(d);
    ++s.done;
    for (unsigned guard = 0; guard < period && s.done >= d.entries[s.index % d.count]; ++guard) {
        s.done = 0;
        s.index = (s.index + 1) % period;
    }
}

static uint64_t StyleTotal(const DashPattern& d) noexcept {
    uint64_t total = 0;
    for (unsigned i = 0, period = StylePeriod(d); i < period; ++i) total += d.entries[i % d.count];
    return total;
}

// Exactly n calls of StyleAdvance, by whole entries. After the first one the state is
// inside an entry (done below its length), from where the pattern repeats every total
// pixels.
static void StyleAdvanceBy(const DashPattern& d, LineStyleState& s, uint64_t n) noexcept {
    if (n == 0) return;
    StyleAdvance(d, s);
    n = (n - 1) % StyleTotal(d);
    while (n > 0) {
        const DWORD length = d.entries[s.index % d.count];
        const uint64_t left = length - s.done;
        if (n < left) {
            s.done += static_cast<unsigned>(n);
            return;
        }
        n -= left;
        s.done = length - 1;
        StyleAdvance(d, s);
    }
}

// Skips n pixels of the pattern at once (the part of a line outside the visible box),
// counting n modulo the pattern's length.
static void StyleSkip(const DashPattern& d, LineStyleState& s, uint64_t n) noexcept {
    StyleAdvanceBy(d, s, n % StyleTotal(d));
}

CosmeticPen MakeCosmeticPen(const Target& t, const Painter& ink, const Painter* gap, const DashPattern& dash) noexcept {
    CosmeticPen pen;
    pen.target = &t;
    pen.visible = VisibleBounds(t);
    pen.dash = dash;
    pen.ink = MakePixelInk(&ink);
    pen.gap = MakePixelInk(gap);
    return pen;
}

namespace {

// Paints the steps of one segment run by run, moving the dash pattern over the steps
// between runs. A cursor keeps the pixel of one step; it moves to nearby steps one at a
// time and jumps to far ones through the line's equation.
struct RunPainter {
    const CosmeticPen& pen;
    const SegmentSteps& g;
    LineStyleState& style;
    bool styled;
    int64_t next;  // first step not yet painted or passed over
    // The cursor: step k lights (majorStart + sMajor k, minorStart + off), the exact minor
    // offset being off - rest / den.
    int64_t k = 0, off = 0, rest = 0;
    int64_t den = 0, stepWhole = 0, stepRest = 0;

    void Start(int64_t k0) noexcept {
        den = 2 * g.major;
        stepWhole = FloorDiv64(2 * g.minorDelta, den);
        stepRest = 2 * g.minorDelta - stepWhole * den;
        Jump(k0);
    }
    void Jump(int64_t to) noexcept {
        const int64_t num = 2 * to * g.minorDelta - g.major;
        k = to;
        off = CeilDiv64(num, den);
        rest = off * den - num;
    }
    void Step() noexcept {
        ++k;
        off += stepWhole;
        rest -= stepRest;
        if (rest < 0) {
            off += 1;
            rest += den;
        }
    }
    void MoveTo(int64_t to) noexcept {
        if (to < k || to - k > 16) Jump(to);
        else
            while (k < to) Step();
    }
    int64_t CursorX() const noexcept { return g.xMajor ? g.majorStart + g.sMajor * k : g.minorStart + off; }

    void Run(int64_t k0, int64_t k1) noexcept {
        if (k0 < next) k0 = next;
        if (k0 > k1) return;
        if (styled) StyleAdvanceBy(pen.dash, style, static_cast<uint64_t>(k0 - next));
        next = k1 + 1;
        MoveTo(k0);
        const Surface& s = pen.target->surface;
        int64_t mj = g.majorStart + g.sMajor * k;
        if (!styled && pen.ink.kind == PixelInk::Kind::Solid) {
            SolidRun(s, mj, k1);
            return;
        }
        for (;;) {
            const int64_t mn = g.minorStart + off;
            const int px = static_cast<int>(g.xMajor ? mj : mn), py = static_cast<int>(g.xMajor ? mn : mj);
            if (!styled) {
                PutPixel(pen.ink, s, px, py);
            } else {
                const PixelInk& ink = StyleOn(style) ? pen.ink : pen.gap;
                if (ink.kind != PixelInk::Kind::None) PutPixel(ink, s, px, py);
                StyleAdvance(pen.dash, style);
            }
            if (k == k1) break;
            mj += g.sMajor;
            Step();
        }
    }

    // The common case: a solid colour copied, the pixel's address moved along with the
    // steps (one pixel along the major axis, and one along the minor axis when it moves).
    void SolidRun(const Surface& s, int64_t mj, int64_t k1) noexcept {
        const int64_t mn = g.minorStart + off;
        uint8_t* q = RowAddress(s, static_cast<int>(g.xMajor ? mn : mj)) +
                     static_cast<ptrdiff_t>(g.xMajor ? mj : mn) * 3;
        const ptrdiff_t down = s.bottomUp ? -static_cast<ptrdiff_t>(s.stride) : s.stride;
        const ptrdiff_t majorUnit = g.xMajor ? 3 * g.sMajor : down * g.sMajor, minorUnit = g.xMajor ? down : 3;
        const ptrdiff_t wholeUnit = stepWhole * minorUnit;
        const uint8_t c0 = pen.ink.bytes[0], c1 = pen.ink.bytes[1], c2 = pen.ink.bytes[2];
        for (;;) {
            q[0] = c0;
            q[1] = c1;
            q[2] = c2;
            if (k == k1) break;
            ++k;
            off += stepWhole;
            rest -= stepRest;
            q += majorUnit + wholeUnit;
            if (rest < 0) {
                off += 1;
                rest += den;
                q += minorUnit;
            }
        }
    }

    // The steps inside rectangle r (already within the visible box) and in [k0, k1].
    void Rect(const RECT& r, int64_t k0, int64_t k1) noexcept {
        int64_t a, b;
        g.XRange(r.left, int64_t{r.right} - 1, &a, &b);
        k0 = std::max(k0, a);
        k1 = std::min(k1, b);
        g.YRange(r.top, int64_t{r.bottom} - 1, &a, &b);
        Run(std::max(k0, a), std::min(k1, b));
    }

    // The rectangles of one band, rects[first, last), in the order the steps meet them.
    void Band(const std::vector<RECT>& rects, size_t first, size_t last, int64_t kFirst, int64_t kLast) noexcept {
        const RECT& vis = pen.visible;
        const int64_t top = std::max<int64_t>(rects[first].top, vis.top);
        const int64_t bottom = std::min<int64_t>(rects[first].bottom, vis.bottom);
        int64_t k0, k1;
        g.YRange(top, bottom - 1, &k0, &k1);
        k0 = std::max(k0, kFirst);
        k1 = std::min(k1, kLast);
        if (k0 > k1) return;
        MoveTo(k0);
        const int64_t x0 = CursorX();
        const bool grows = g.XGrows();
        // Rectangles from the one that holds or follows x0, in the steps' direction, until
        // one begins past k1; lefts and rights both grow along a band.
        auto begin = rects.begin() + first, end = rects.begin() + last;
        auto it = grows ? std::partition_point(begin, end, [&](const RECT& r) { return r.right <= x0; })
                        : std::partition_point(begin, end, [&](const RECT& r) { return r.left <= x0; });
        if (k0 == k1) {  // one step: only the rectangle holding its pixel matters
            if (!grows) {
                if (it == begin) return;
                --it;
            }
            if (it != end && it->left <= x0 && x0 < it->right && x0 >= vis.left && x0 < vis.right) Run(k0, k0);
            return;
        }
        for (;;) {
            if (!grows) {
                if (it == begin) return;
                --it;
            } else if (it == end) {
                return;
            }
            const int64_t l = std::max(it->left, vis.left), r = std::min(it->right, vis.right);
            if (l < r) {
                int64_t a, b;
                g.XRange(l, r - 1, &a, &b);
                if (std::max(a, k0) > k1) return;
                Run(std::max(a, k0), std::min(b, k1));
            }
            if (grows) ++it;
        }
    }

    // Every band of the clip that steps [kFirst, kLast] cross, in the order they cross them.
    void Clip(const std::vector<RECT>& rects, int64_t kFirst, int64_t kLast) noexcept {
        const RECT& vis = pen.visible;
        int64_t yLo = g.Y(kFirst), yHi = g.Y(kLast);
        if (yLo > yHi) std::swap(yLo, yHi);
        yLo = std::max<int64_t>(yLo, vis.top);
        yHi = std::min<int64_t>(yHi, int64_t{vis.bottom} - 1);
        if (yLo > yHi) return;
        // Tops and bottoms never decrease along a banded list.
        auto from = std::partition_point(rects.begin(), rects.end(), [&](const RECT& r) { return r.bottom <= yLo; });
        auto to = std::partition_point(from, rects.end(), [&](const RECT& r) { return r.top <= yHi; });
        const size_t lo = static_cast<size_t>(from - rects.begin()), hi = static_cast<size_t>(to - rects.begin());
        // A band's other end: a few rectangles looked at one by one (most bands are short),
        // then a binary search, so a long band costs its logarithm.
        constexpr size_t kLinear = 8;
        if (g.YGrows()) {
            for (size_t i = lo; i < hi;) {
                const LONG top = rects[i].top;
                size_t end = i + 1;
                while (end < hi && end < i + kLinear && rects[end].top == top) ++end;
                if (end < hi && rects[end].top == top)
                    end = static_cast<size_t>(std::partition_point(rects.begin() + end, to,
                                                                   [&](const RECT& r) { return r.top == top; }) -
                                              rects.begin());
                Band(rects, i, end, kFirst, kLast);
                i = end;
            }
        } else {
            for (size_t j = hi; j > lo;) {
                const LONG top = rects[j - 1].top;
                size_t start = j - 1;
                while (start > lo && start + kLinear > j && rects[start - 1].top == top) --start;
                if (start > lo && rects[start - 1].top == top)
                    start = static_cast<size_t>(std::partition_point(from, rects.begin() + start,
                                                                     [&](const RECT& r) { return r.top < top; }) -
                                                rects.begin());
                Band(rects, start, j, kFirst, kLast);
                j = start;
            }
        }
    }
};

}  // namespace

void CosmeticSegment(const CosmeticPen& pen, LineStyleState& style, POINT a, POINT b) noexcept {
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    if (dx == 0 && dy == 0) return;
    const RECT& vis = pen.visible;
    if (vis.left >= vis.right) return;
    SegmentSteps g;
    g.xMajor = std::llabs(dx) >= std::llabs(dy);
    g.major = g.xMajor ? std::llabs(dx) : std::llabs(dy);
    g.minorDelta = g.xMajor ? dy : dx;
    g.sMajor = (g.xMajor ? dx : dy) < 0 ? -1 : 1;
    g.majorStart = g.xMajor ? a.x : a.y;
    g.minorStart = g.xMajor ? a.y : a.x;
    // Steps whose major coordinate is inside the visible box.
    int64_t kFirst, kLast;
    if (g.xMajor) g.MajorRange(vis.left, int64_t{vis.right} - 1, &kFirst, &kLast);
    else g.MajorRange(vis.top, int64_t{vis.bottom} - 1, &kFirst, &kLast);
    kFirst = std::max<int64_t>(kFirst, 0);
    kLast = std::min<int64_t>(kLast, g.major - 1);
    const bool styled = pen.dash.count > 0;
    if (!styled && pen.ink.kind == PixelInk::Kind::None) return;
    if (kFirst > kLast) {
        if (styled) StyleSkip(pen.dash, style, static_cast<uint64_t>(g.major));
        return;
    }
    if (!ChargeWork(static_cast<uint64_t>(kLast - kFirst + 1))) return;
    if (styled && kFirst > 0) StyleSkip(pen.dash, style, static_cast<uint64_t>(kFirst));
    RunPainter runs{pen, g, style, styled, kFirst};
    runs.Start(kFirst);
    const Region* clip = pen.target->clip;
    if (clip == nullptr) runs.Rect(vis, kFirst, kLast);
    else runs.Clip(clip->rects, kFirst, kLast);
    if (styled) {
        StyleAdvanceBy(pen.dash, style, static_cast<uint64_t>(kLast + 1 - runs.next));
        if (kLast + 1 < g.major) StyleSkip(pen.dash, style, static_cast<uint64_t>(g.major - 1 - kLast));
    }
}

}  // namespace gdi::raster
