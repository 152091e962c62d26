// Shared helpers of the raster engine: pixel packing, clipping of spans against the
// surface and the clip region, and the painter that every fill and stroke goes through.
//
// Rules: a span is [x0, x1) on one row; clipping keeps only pixels inside the surface
// and inside the clip region's rectangles (left/top in, right/bottom out). The clip
// region is y-x banded, so the rectangles that cover row y are one contiguous run.
#ifndef METAFILTER_GDI_RASTER_RASTER_INTERNAL_H
#define METAFILTER_GDI_RASTER_RASTER_INTERNAL_H

#include <cstdint>

#include "raster/raster.h"

namespace gdi::raster {

inline uint32_t LoadBgr(const uint8_t* p) noexcept {
    return static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[0]) << 16);
}
inline void StoreBgr(uint8_t* p, uint32_t c) noexcept {
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
}

inline uint8_t* RowAddress(const Surface& s, int y) noexcept {
    int row = s.bottomUp ? s.height - 1 - y : y;
    return s.pixels + static_cast<ptrdiff_t>(row) * s.stride;
}

// The visible box of a target: the surface, cut to the clip region's bounds; empty for a
// surface without pixels.
RECT VisibleBounds(const Target& t) noexcept;

// Calls fn(x0, x1) for each visible piece of span [x0, x1) on row y.
template <typename Fn>
void ForEachVisible(const Target& t, int y, int x0, int x1, Fn&& fn) noexcept {
    if (y < 0 || y >= t.surface.height) return;
    if (x0 < 0) x0 = 0;
    if (x1 > t.surface.width) x1 = t.surface.width;
    if (x0 >= x1) return;
    if (t.clip == nullptr) {
        fn(x0, x1);
        return;
    }
    const RECT& box = t.clipBounds;
    if (y < box.top || y >= box.bottom) return;
    if (x0 < box.left) x0 = box.left;
    if (x1 > box.right) x1 = box.right;
    if (x0 >= x1) return;
    const std::vector<RECT>& rects = t.clip->rects;
    // Bottoms never decrease along a banded list: binary search the first band below y.
    size_t lo = 0, hi = rects.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (rects[mid].bottom <= y) lo = mid + 1;
        else hi = mid;
    }
    for (size_t i = lo; i < rects.size() && rects[i].top <= y; ++i) {
        const RECT& r = rects[i];
        if (r.bottom <= y) continue;
        int a = x0 > r.left ? x0 : r.left;
        int b = x1 < r.right ? x1 : r.right;
        if (a < b) fn(a, b);
        if (r.left >= x1) break;
    }
}

// Work units of painting: a pixel whose colour is worked out or blended on its own costs
// kUnitsPerRopPixel; a solid or hatch fill, eight pixels at a time, a unit per eight.
constexpr uint64_t kUnitsPerRopPixel = 2;
constexpr uint64_t kSolidPixelsPerUnit = 8;
inline uint64_t SolidCopyUnits(uint64_t pixels) noexcept { return (pixels + kSolidPixelsPerUnit - 1) / kSolidPixelsPerUnit; }

// True for a pixel of the surface that the clip lets through.
bool IsVisible(const Target& t, int x, int y) noexcept;

// A ROP2 as masks: for a pen or brush colour P, D becomes (D & And(P)) ^ Xor(P), where
// every bit of And and Xor takes the `one` mask where P has a 1 and the `zero` mask where
// it has a 0. Worked out once per painter; per pixel only the and, the xor and the store.
struct Rop2Masks {
    uint32_t andZero, andOne, xorZero, xorOne;
};
Rop2Masks MasksOfRop2(int rop2) noexcept;
inline uint32_t AndOf(const Rop2Masks& m, uint32_t p) noexcept { return ((p & m.andOne) | (~p & m.andZero)) & 0xFFFFFF; }
inline uint32_t XorOf(const Rop2Masks& m, uint32_t p) noexcept { return ((p & m.xorOne) | (~p & m.xorZero)) & 0xFFFFFF; }

// One colour through the ROP2, as bytes in surface order (blue, green, red): the pixel
// becomes (byte & and) ^ xor. A copy has and all zero.
struct PixelOp {
    uint8_t andBytes[3];
    uint8_t xorBytes[3];
    bool copies;
};
PixelOp PixelOpOf(const Rop2Masks& m, uint32_t color) noexcept;
inline void ApplyPixelOp(const PixelOp& op, uint8_t* q) noexcept {
    q[0] = static_cast<uint8_t>((q[0] & op.andBytes[0]) ^ op.xorBytes[0]);
    q[1] = static_cast<uint8_t>((q[1] & op.andBytes[1]) ^ op.xorBytes[1]);
    q[2] = static_cast<uint8_t>((q[2] & op.andBytes[2]) ^ op.xorBytes[2]);
}

// Paints visible runs with a brush and a ROP2. Null brushes paint nothing; hatch gaps
// are painted with the background colour only in OPAQUE mode. What kind of brush it is,
// its colours through the ROP2 and the hatch rows are worked out when the painter is
// made, so that a run's loop does nothing per pixel but find the pattern's next pixel
// and store.
struct Painter {
    enum class Kind : uint8_t { None, Solid, Hatch, Pattern };
    const Target* target = nullptr;
    const DrawState* state = nullptr;
    const Brush* brush = nullptr;
    int rop2 = R2_NOP;
    Kind kind = Kind::None;
    PixelOp ink{};         // solid colour, or the hatch lines
    PixelOp gap{};         // hatch gaps (background colour)
    bool gapPaints = false;
    uint8_t hatchRows[8]{};  // bit px of row py: a hatch line at (px, py)
    Rop2Masks masks{};     // patterns: the ROP2 for each pattern colour
    bool copies = false;   // R2_COPYPEN
};
Painter MakePainter(const Target& t, const DrawState& st, const Brush& b) noexcept;
// False when the painter paints nothing at all (null or unusable brush, R2_NOP).
inline bool PainterPaints(const Painter& p) noexcept { return p.kind != Painter::Kind::None; }
// Paints [x0, x1) on row y, clipping included, charged to the playback budget (nothing
// when the budget refuses it).
void PaintRun(const Painter& p, int y, int x0, int x1) noexcept;
// One pixel, not charged: callers that paint pixel by pixel charge their loop once with
// ChargePainting (false: the budget refused, paint nothing).
void PaintPixel(const Painter& p, int x, int y) noexcept;
bool ChargePainting(const Painter& p, uint64_t pixels) noexcept;
// Paints [x0, x1) of row y, already clipped, starting at the row's first byte; not charged.
void PaintVisibleRun(const Painter& p, uint8_t* row, int y, int x0, int x1) noexcept;

// The brush colour at device (x, y); false where the brush leaves the pixel alone.
bool BrushColorAt(const Brush& b, const DrawState& st, int x, int y, uint32_t* color) noexcept;

// True when the 8x8 hatch pattern has a line at pattern coordinates (px, py), 0..7.
bool HatchBit(UINT hatch, int px, int py) noexcept;

// Polygon scan conversion by bands: sink(ctx, y0, y1, spans) receives rows [y0, y1) that
// share the same spans (span.y unused), top to bottom. A false from the sink stops the scan.
using BandSink = bool (*)(void* ctx, int y0, int y1, const std::vector<Span>& spans) noexcept;
bool ScanPolygons(const PointFx* pts, const int* counts, size_t polyCount, int fillMode, const RECT& limit,
                  BandSink sink, void* ctx) noexcept;

// Normalised box: left <= right, top <= bottom.
RECT NormalizeRect(RECT r) noexcept;

// Coordinates beyond this are clamped before any geometry, so every product fits in
// 64 bits and every span is cut to the surface.
constexpr int32_t kCoordLimit = (1 << 27) - 1;
inline int32_t ClampCoord(int64_t v) noexcept {
    return v > kCoordLimit ? kCoordLimit : (v < -kCoordLimit ? -kCoordLimit : static_cast<int32_t>(v));
}

}  // namespace gdi::raster

#endif
