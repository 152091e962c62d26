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
// Only the steps whose major coordinate lies inside the visible box are visited, so a
// line of any length costs at most the surface's width or height; the minor coordinate
// is stepped from pixel to pixel in whole numbers, with no division per pixel.
#include <algorithm>
#include <cstdlib>

#include "raster/raster_internal.h"
#include "raster/stroke.h"

namespace gdi::raster {
namespace {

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

}  // namespace

DashPattern CosmeticPattern(const Pen& pen) noexcept {
    DashPattern d;
    switch (pen.style & PS_STYLE_MASK) {
        case PS_DASH:
            d.entries = kDash;
            d.count = 2;
            break;
        case PS_DOT:
            d.entries = kDot;
            d.count = 2;
            break;
        case PS_DASHDOT:
            d.entries = kDashDot;
            d.count = 4;
            break;
        case PS_DASHDOTDOT:
            d.entries = kDashDotDot;
            d.count = 6;
            break;
        case PS_ALTERNATE:
            d.entries = kAlternate;
            d.count = 2;
            break;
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

static void StyleAdvance(const DashPattern& d, LineStyleState& s) noexcept {
    unsigned period = d.count % 2 ? d.count * 2 : d.count;
    ++s.done;
    for (unsigned guard = 0; guard < period && s.done >= d.entries[s.index % d.count]; ++guard) {
        s.done = 0;
        s.index = (s.index + 1) % period;
    }
}

// Skips n pixels of the pattern at once (the part of a line outside the visible box).
static void StyleSkip(const DashPattern& d, LineStyleState& s, uint64_t n) noexcept {
    unsigned period = d.count % 2 ? d.count * 2 : d.count;
    uint64_t total = 0;
    for (unsigned i = 0; i < period; ++i) total += d.entries[i % d.count];
    n %= total;
    while (n-- > 0) StyleAdvance(d, s);
}

void CosmeticSegment(const Target& t, const Painter& ink, const Painter* gap, const DashPattern& dash,
                     LineStyleState& style, POINT a, POINT b) noexcept {
    int64_t x0 = a.x, y0 = a.y, dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    if (dx == 0 && dy == 0) return;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    int64_t minorDelta = xMajor ? dy : dx;
    int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    int64_t majorStart = xMajor ? x0 : y0;
    int64_t minorStart = xMajor ? y0 : x0;
    RECT vis = VisibleBounds(t);
    if (vis.left >= vis.right) return;
    int64_t lo = xMajor ? vis.left : vis.top, hi = (xMajor ? vis.right : vis.bottom) - 1;
    // Steps k in [0, major) whose major coordinate is inside [lo, hi].
    int64_t kFirst, kLast;
    if (sMajor > 0) {
        kFirst = lo - majorStart;
        kLast = hi - majorStart;
    } else {
        kFirst = majorStart - hi;
        kLast = majorStart - lo;
    }
    kFirst = std::max<int64_t>(kFirst, 0);
    kLast = std::min<int64_t>(kLast, major - 1);
    bool styled = dash.count > 0;
    if (kFirst > kLast) {
        if (styled) StyleSkip(dash, style, static_cast<uint64_t>(major));
        return;
    }
    if (styled && kFirst > 0) StyleSkip(dash, style, static_cast<uint64_t>(kFirst));
    // minor = round(k * minorDelta / major), ties to the smaller value: ceil(num / den) with
    // num = 2 k minorDelta - major and den = 2 major, found once and then stepped (the
    // exact value is off - rest / den, 0 <= rest < den).
    const int64_t den = 2 * major;
    int64_t off = CeilDiv64(2 * kFirst * minorDelta - major, den);
    int64_t rest = off * den - (2 * kFirst * minorDelta - major);
    const int64_t stepWhole = FloorDiv64(2 * minorDelta, den), stepRest = 2 * minorDelta - stepWhole * den;
    for (int64_t k = kFirst; k <= kLast; ++k) {
        if (k > kFirst) {
            off += stepWhole;
            rest -= stepRest;
            if (rest < 0) {
                off += 1;
                rest += den;
            }
        }
        int64_t mj = majorStart + sMajor * k, mn = minorStart + off;
        int px = static_cast<int>(xMajor ? mj : mn), py = static_cast<int>(xMajor ? mn : mj);
        if (!styled || StyleOn(style)) PaintPixel(ink, px, py);
        else if (gap) PaintPixel(*gap, px, py);
        if (styled) StyleAdvance(dash, style);
    }
    if (styled && kLast + 1 < major) StyleSkip(dash, style, static_cast<uint64_t>(major - 1 - kLast));
}

}  // namespace gdi::raster
