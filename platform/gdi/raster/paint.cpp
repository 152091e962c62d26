// The one span path: every fill and every stroke ends in PaintRun.
//
// Brushes are evaluated in device space: hatches are 8x8 patterns and bitmap patterns
// tile from the brush origin, so pattern pixel (px, py) = ((x - org.x) mod w,
// (y - org.y) mod h), whatever shape is being filled. Hatch lines (measured against real
// GDI): HS_HORIZONTAL row 3, HS_VERTICAL column 4, HS_FDIAGONAL px == py,
// HS_BDIAGONAL px + py == 7, and the two crosses as unions. Gaps take the background
// colour in OPAQUE mode and are left alone in TRANSPARENT mode. Monochrome patterns draw
// 0 bits in the text colour and 1 bits in the background colour.
#include <algorithm>
#include <cstring>

#include "playback_budget.h"
#include "raster/raster_internal.h"

namespace gdi::raster {
namespace {

int Wrap(int64_t v, int n) noexcept {
    int64_t m = v % n;
    return static_cast<int>(m < 0 ? m + n : m);
}

bool IsPattern(const Brush& b) noexcept {
    return (b.style == BS_PATTERN || b.style == BS_DIBPATTERN || b.style == BS_DIBPATTERNPT ||
            b.style == BS_DIBPATTERN8X8 || b.style == BS_PATTERN8X8) &&
           b.pattern && b.pattern->width > 0 && b.pattern->height > 0;
}

}  // namespace

bool HatchBit(UINT hatch, int px, int py) noexcept {
    switch (hatch) {
        case HS_HORIZONTAL: return py == 3;
        case HS_VERTICAL: return px == 4;
        case HS_FDIAGONAL: return px == py;
        case HS_BDIAGONAL: return px + py == 7;
        case HS_CROSS: return py == 3 || px == 4;
        case HS_DIAGCROSS: return px == py || px + py == 7;
        default: return false;
    }
}

Brush SolidBrush(uint32_t color) noexcept {
    Brush b;
    b.style = BS_SOLID;
    b.color = color & 0xFFFFFF;
    return b;
}

bool BrushColorAt(const Brush& b, const DrawState& st, int x, int y, uint32_t* color) noexcept {
    if (b.style == BS_SOLID) {
        *color = b.color & 0xFFFFFF;
        return true;
    }
    if (b.style == BS_HATCHED) {
        int px = Wrap(static_cast<int64_t>(x) - st.brushOrigin.x, 8);
        int py = Wrap(static_cast<int64_t>(y) - st.brushOrigin.y, 8);
        if (HatchBit(b.hatch, px, py)) {
            *color = b.color & 0xFFFFFF;
            return true;
        }
        if (st.bkMode == TRANSPARENT) return false;
        *color = st.bkColor & 0xFFFFFF;
        return true;
    }
    if (IsPattern(b)) {
        const Image& img = *b.pattern;
        int px = Wrap(static_cast<int64_t>(x) - st.brushOrigin.x, img.width);
        int py = Wrap(static_cast<int64_t>(y) - st.brushOrigin.y, img.height);
        size_t i = static_cast<size_t>(py) * static_cast<size_t>(img.width) + static_cast<size_t>(px);
        if (i >= img.pixels.size()) return false;
        uint32_t v = img.pixels[i];
        if (img.monochrome) v = v ? st.bkColor : st.textColor;
        *color = v & 0xFFFFFF;
        return true;
    }
    return false;  // BS_NULL and anything unusable
}

namespace {

// Each hatch's eight rows as bit masks (bit px of row py), worked out once; an unknown
// hatch has no lines.
const uint8_t* HatchRows(UINT hatch) noexcept {
    constexpr UINT kHatches = HS_DIAGCROSS + 1;
    static const struct Table {
        uint8_t rows[kHatches + 1][8]{};
        Table() noexcept {
            for (UINT h = 0; h < kHatches; ++h)
                for (int py = 0; py < 8; ++py)
                    for (int px = 0; px < 8; ++px)
                        if (HatchBit(h, px, py)) rows[h][py] |= static_cast<uint8_t>(1u << px);
        }
    } table;
    return table.rows[hatch < kHatches ? hatch : kHatches];
}

}  // namespace

Rop2Masks MasksOfRop2(int rop2) noexcept {
    // Result bit = t[(P << 1) | D]: for P = 0 it is t0 when D = 0 and t1 when D = 1, that is
    // (D & (t0 ^ t1)) ^ t0; for P = 1 the same with t2 and t3.
    const unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
    auto all = [](unsigned bit) { return bit ? 0xFFFFFFu : 0u; };
    return Rop2Masks{all((t ^ (t >> 1)) & 1), all(((t >> 2) ^ (t >> 3)) & 1), all(t & 1), all((t >> 2) & 1)};
}

PixelOp PixelOpOf(const Rop2Masks& m, uint32_t color) noexcept {
    const uint32_t a = AndOf(m, color), x = XorOf(m, color);
    return PixelOp{{static_cast<uint8_t>(a >> 16), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a)},
                   {static_cast<uint8_t>(x >> 16), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x)},
                   a == 0};
}

Painter MakePainter(const Target& t, const DrawState& st, const Brush& b) noexcept {
    Painter p;
    p.target = &t;
    p.state = &st;
    p.brush = &b;
    p.rop2 = st.rop2;
    if (b.style == BS_NULL || st.rop2 == R2_NOP) return p;
    p.masks = MasksOfRop2(st.rop2);
    p.copies = st.rop2 == R2_COPYPEN;
    if (b.style == BS_SOLID) {
        p.kind = Painter::Kind::Solid;
        p.ink = PixelOpOf(p.masks, b.color & 0xFFFFFF);
    } else if (b.style == BS_HATCHED) {
        p.kind = Painter::Kind::Hatch;
        p.ink = PixelOpOf(p.masks, b.color & 0xFFFFFF);
        p.gapPaints = st.bkMode != TRANSPARENT;
        p.gap = PixelOpOf(p.masks, st.bkColor & 0xFFFFFF);
        std::memcpy(p.hatchRows, HatchRows(b.hatch), 8);
    } else if (IsPattern(b)) {
        p.kind = Painter::Kind::Pattern;
        // Monochrome patterns have two colours: their operations are worked out here.
        p.ink = PixelOpOf(p.masks, st.textColor & 0xFFFFFF);
        p.gap = PixelOpOf(p.masks, st.bkColor & 0xFFFFFF);
    }
    return p;
}

namespace {

inline void Store(uint8_t* q, const PixelOp& op) noexcept {
    if (op.copies) {
        q[0] = op.xorBytes[0];
        q[1] = op.xorBytes[1];
        q[2] = op.xorBytes[2];
    } else {
        ApplyPixelOp(op, q);
    }
}

// n pixels from q through ops that repeat every 8 pixels: and[] and xor[] hold 8 pixels'
// bytes twice over (48 bytes), and the run starts at pixel `phase` of them. Eight pixels
// (24 bytes) go through three 64-bit words at a time.
void PeriodicRun(uint8_t* q, int n, const uint8_t (&andBytes)[48], const uint8_t (&xorBytes)[48], int phase) noexcept {
    const uint8_t* a = andBytes + 3 * phase;
    const uint8_t* x = xorBytes + 3 * phase;
    uint64_t aw[3], xw[3];
    std::memcpy(aw, a, 24);
    std::memcpy(xw, x, 24);
    for (; n >= 8; n -= 8, q += 24)
        for (int w = 0; w < 3; ++w) {
            uint64_t v;
            std::memcpy(&v, q + 8 * w, 8);
            v = (v & aw[w]) ^ xw[w];
            std::memcpy(q + 8 * w, &v, 8);
        }
    for (int i = 0; i < 3 * n; ++i) q[i] = static_cast<uint8_t>((q[i] & a[i]) ^ x[i]);
}

void PutOp(uint8_t (&andBytes)[48], uint8_t (&xorBytes)[48], int pixel, const PixelOp& op) noexcept {
    for (int copy = 0; copy < 2; ++copy)
        for (int c = 0; c < 3; ++c) {
            andBytes[24 * copy + 3 * pixel + c] = op.copies ? 0 : op.andBytes[c];
            xorBytes[24 * copy + 3 * pixel + c] = op.xorBytes[c];
        }
}

void SolidRun(const PixelOp& op, uint8_t* q, uint8_t* end) noexcept {
    if (op.copies) {
        const uint8_t c0 = op.xorBytes[0], c1 = op.xorBytes[1], c2 = op.xorBytes[2];
        for (; q < end; q += 3) {
            q[0] = c0;
            q[1] = c1;
            q[2] = c2;
        }
        return;
    }
    const int n = static_cast<int>((end - q) / 3);
    if (n < 8) {
        for (; q < end; q += 3) ApplyPixelOp(op, q);
        return;
    }
    uint8_t andBytes[48], xorBytes[48];
    for (int i = 0; i < 8; ++i) PutOp(andBytes, xorBytes, i, op);
    PeriodicRun(q, n, andBytes, xorBytes, 0);
}

void HatchRun(const Painter& p, uint8_t* row, int y, int a, int e) noexcept {
    const POINT org = p.state->brushOrigin;
    const unsigned bits = p.hatchRows[Wrap(static_cast<int64_t>(y) - org.y, 8)];
    int px = Wrap(static_cast<int64_t>(a) - org.x, 8);
    uint8_t* q = row + static_cast<ptrdiff_t>(a) * 3;
    if (e - a >= 8) {
        // A gap left alone is the operation that keeps every bit.
        static constexpr PixelOp kKeep{{0xFF, 0xFF, 0xFF}, {0, 0, 0}, false};
        uint8_t andBytes[48], xorBytes[48];
        for (int i = 0; i < 8; ++i) PutOp(andBytes, xorBytes, i, bits & (1u << i) ? p.ink : p.gapPaints ? p.gap : kKeep);
        PeriodicRun(q, e - a, andBytes, xorBytes, px);
        return;
    }
    for (int x = a; x < e; ++x, q += 3, px = (px + 1) & 7) {
        if (bits & (1u << px)) Store(q, p.ink);
        else if (p.gapPaints) Store(q, p.gap);
    }
}

void PatternRun(const Painter& p, uint8_t* row, int y, int a, int e) noexcept {
    const Image& img = *p.brush->pattern;
    const POINT org = p.state->brushOrigin;
    const int w = img.width;
    const size_t rowStart = static_cast<size_t>(Wrap(static_cast<int64_t>(y) - org.y, img.height)) * static_cast<size_t>(w);
    if (rowStart >= img.pixels.size()) return;
    // Pixels past the end of a short pattern leave the destination alone.
    const int avail = static_cast<int>(std::min<size_t>(static_cast<size_t>(w), img.pixels.size() - rowStart));
    const uint32_t* src = img.pixels.data() + rowStart;
    int px = Wrap(static_cast<int64_t>(a) - org.x, w);
    uint8_t* q = row + static_cast<ptrdiff_t>(a) * 3;
    for (int x = a; x < e; ++x, q += 3) {
        if (px < avail) {
            if (img.monochrome) {
                Store(q, src[px] ? p.gap : p.ink);
            } else {
                const uint32_t c = src[px] & 0xFFFFFF;
                if (p.copies) StoreBgr(q, c);
                else StoreBgr(q, (LoadBgr(q) & AndOf(p.masks, c)) ^ XorOf(p.masks, c));
            }
        }
        if (++px == w) px = 0;
    }
}

}  // namespace

void PaintVisibleRun(const Painter& p, uint8_t* row, int y, int a, int e) noexcept {
    switch (p.kind) {
        case Painter::Kind::Solid:
            SolidRun(p.ink, row + static_cast<ptrdiff_t>(a) * 3, row + static_cast<ptrdiff_t>(e) * 3);
            break;
        case Painter::Kind::Hatch: HatchRun(p, row, y, a, e); break;
        case Painter::Kind::Pattern: PatternRun(p, row, y, a, e); break;
        case Painter::Kind::None: break;
    }
}

// Work units of painting: a solid colour or a hatch goes eight pixels at a time through a
// few word operations, a pattern looks each pixel up.
bool ChargePainting(const Painter& p, uint64_t pixels) noexcept {
    switch (p.kind) {
        case Painter::Kind::Solid:
        case Painter::Kind::Hatch: return ChargeWork(SolidCopyUnits(pixels));
        case Painter::Kind::Pattern: return ChargeWork(pixels);
        case Painter::Kind::None: break;
    }
    return true;
}

void PaintRun(const Painter& p, int y, int x0, int x1) noexcept {
    if (p.kind == Painter::Kind::None) return;
    const Target& t = *p.target;
    // Charged by the run's pixels on the surface, whatever the clip then keeps of them.
    if (y < 0 || y >= t.surface.height) return;
    const int64_t onSurface = int64_t{std::min(x1, t.surface.width)} - std::max(x0, 0);
    if (onSurface <= 0 || !ChargePainting(p, static_cast<uint64_t>(onSurface))) return;
    ForEachVisible(t, y, x0, x1, [&](int a, int e) { PaintVisibleRun(p, RowAddress(t.surface, y), y, a, e); });
}

void PaintPixel(const Painter& p, int x, int y) noexcept {
    if (p.kind == Painter::Kind::None) return;
    const Target& t = *p.target;
    ForEachVisible(t, y, x, x + 1, [&](int a, int e) { PaintVisibleRun(p, RowAddress(t.surface, y), y, a, e); });
}

void FillSpans(const Target& t, const DrawState& st, const Brush& brush, const Span* spans, size_t count) noexcept {
    if (spans == nullptr) return;
    Painter p = MakePainter(t, st, brush);
    for (size_t i = 0; i < count; ++i) PaintRun(p, spans[i].y, spans[i].x0, spans[i].x1);
}

void FillRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush) noexcept {
    Painter p = MakePainter(t, st, brush);
    int h = t.surface.height;
    for (const RECT& r : rgn.rects) {
        int y0 = std::max<int>(r.top, 0), y1 = std::min<int>(r.bottom, h);
        for (int y = y0; y < y1; ++y) PaintRun(p, y, r.left, r.right);
    }
}

void FrameRegion(const Target& t, const DrawState& st, const Region& rgn, const Brush& brush, int w, int h) noexcept {
    if (w <= 0 || h <= 0 || rgn.rects.empty()) return;
    try {
        // The frame is what is left after eroding the region by w across and h down.
        Region inner = rgn;
        const int shifts[4][2] = {{w, 0}, {-w, 0}, {0, h}, {0, -h}};
        for (const auto& s : shifts) {
            Region moved = rgn;
            OffsetRegion(moved, s[0], s[1]);
            inner = CombineRegions(inner, moved, RGN_AND);
        }
        Region frame = CombineRegions(rgn, inner, RGN_DIFF);
        FillRegion(t, st, frame, brush);
    } catch (...) {
        // Out of memory: nothing drawn.
    }
}

void InvertRegion(const Target& t, const Region& rgn) noexcept {
    DrawState st;
    st.rop2 = R2_NOT;
    Brush b = SolidBrush(0);
    FillRegion(t, st, rgn, b);
}

void PatBlt(const Target& t, const DrawState& st, RECT rc, DWORD rop3, const Brush& brush) noexcept {
    rc = NormalizeRect(rc);
    RECT vis = VisibleBounds(t);
    int y0 = std::max<int>(rc.top, vis.top), y1 = std::min<int>(rc.bottom, vis.bottom);
    uint8_t idx = static_cast<uint8_t>(rop3 >> 16);
    // Without a source, the ROP3 reduces to the ROP2 of its P and D columns.
    int rop2 = (((idx >> 2) & 0x0C) | (idx & 0x03)) + 1;
    bool needsPattern = ((idx >> 4) & 0x0F) != (idx & 0x0F);
    Brush solidWhite = SolidBrush(0);  // pattern-free ROPs still need a painter that paints
    DrawState s2 = st;
    s2.rop2 = rop2;
    Painter p = MakePainter(t, s2, needsPattern ? brush : solidWhite);
    for (int y = y0; y < y1; ++y) PaintRun(p, y, rc.left, rc.right);
}

void SetPixel(const Target& t, int x, int y, uint32_t color) noexcept {
    if (IsVisible(t, x, y)) WritePixel(t.surface, x, y, color & 0xFFFFFF);
}

void FillMask(const Target& t, int x, int y, const uint8_t* mask, int w, int h, int stride, uint32_t color) noexcept {
    if (mask == nullptr || w <= 0 || h <= 0 || stride < w) return;
    RECT vis = VisibleBounds(t);
    int64_t r0 = std::max<int64_t>(0, static_cast<int64_t>(vis.top) - y);
    int64_t r1 = std::min<int64_t>(h, static_cast<int64_t>(vis.bottom) - y);
    int64_t c0 = std::max<int64_t>(0, static_cast<int64_t>(vis.left) - x);
    int64_t c1 = std::min<int64_t>(w, static_cast<int64_t>(vis.right) - x);
    if (c0 >= c1 || r0 >= r1 || !ChargeWork(static_cast<uint64_t>((r1 - r0) * (c1 - c0)))) return;
    for (int64_t r = r0; r < r1; ++r) {
        const uint8_t* m = mask + r * stride;
        int dy = static_cast<int>(y + r);
        uint8_t* row = RowAddress(t.surface, dy);
        // The clip's visible runs of this row, each painted where the mask is set.
        ForEachVisible(t, dy, static_cast<int>(x + c0), static_cast<int>(x + c1), [&](int a, int b) {
            for (int dx = a; dx < b; ++dx)
                if (m[dx - x]) StoreBgr(row + static_cast<ptrdiff_t>(dx) * 3, color);
        });
    }
}

}  // namespace gdi::raster
