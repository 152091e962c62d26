// Smoothed glyph coverage (16 levels) blended onto the surface as the reference GDI does,
// against the pixel underneath: for level k and each channel of the text colour t, a
// black pixel becomes lo = t * up[k] / 255 and a white one hi = t + (255 - t) * down[k] / 255
// (up and down are gamma ramps measured from its renders); a pixel d between moves
// towards t in proportion, to t + (d - t) * (hi - t) / (255 - t) above t and to
// t - (t - d) * (t - lo) / t below it, truncated. Level 0 leaves the pixel alone and
// level 15 is the text colour itself, so only the levels between blend.
#include <algorithm>
#include <cstring>

#include "playback_budget.h"
#include "raster/raster_internal.h"

namespace gdi::raster {
namespace {

constexpr uint8_t kUp[16] = {0, 104, 124, 140, 154, 167, 178, 189, 199, 208, 217, 225, 233, 240, 248, 255};
constexpr uint8_t kDown[16] = {255, 240, 233, 225, 217, 208, 199, 189, 178, 167, 154, 140, 124, 104, 77, 0};

}  // namespace

void BlendCoverage(const Target& t, int x, int y, const uint8_t* coverage, int w, int h, int stride,
                   uint32_t color) noexcept {
    if (coverage == nullptr || w <= 0 || h <= 0 || stride < w) return;
    const RECT vis = VisibleBounds(t);
    const int64_t r0 = std::max<int64_t>(0, static_cast<int64_t>(vis.top) - y);
    const int64_t r1 = std::min<int64_t>(h, static_cast<int64_t>(vis.bottom) - y);
    const int64_t c0 = std::max<int64_t>(0, static_cast<int64_t>(vis.left) - x);
    const int64_t c1 = std::min<int64_t>(w, static_cast<int64_t>(vis.right) - x);
    // Charged by the glyph's visible box.
    if (c0 >= c1 || r0 >= r1 || !ChargeWork(static_cast<uint64_t>((r1 - r0) * (c1 - c0)))) return;
    const uint8_t text[3] = {static_cast<uint8_t>((color >> 16) & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
                             static_cast<uint8_t>(color & 0xFF)};  // blue, green, red as stored
    // Each channel's reach per level, worked out once per glyph rather than per pixel:
    // how far a white pixel ends above the text colour and a black one below it.
    // The divisions by 255 - t and by t are products with their reciprocals, rounded up in
    // 32 bits: for numerators below 2^16 and divisors up to 255 that gives the quotient
    // exactly, at a fraction of a division's cost per channel.
    uint32_t above[16][3], below[16][3];
    uint64_t overAbove[3], overBelow[3];
    for (int c = 0; c < 3; ++c) {
        overAbove[c] = text[c] < 255 ? ((uint64_t{1} << 32) + 254 - text[c]) / (255 - text[c]) : 0;
        overBelow[c] = text[c] > 0 ? ((uint64_t{1} << 32) + text[c] - 1) / text[c] : 0;
    }
    for (int level = 0; level < 16; ++level)
        for (int c = 0; c < 3; ++c) {
            below[level][c] = static_cast<uint32_t>(text[c] - text[c] * kUp[level] / 255);
            above[level][c] = static_cast<uint32_t>((255 - text[c]) * kDown[level] / 255);
        }
    for (int64_t r = r0; r < r1; ++r) {
        const int dy = static_cast<int>(y + r);
        const uint8_t* cov = coverage + r * stride - x;  // indexed by device x
        uint8_t* row = RowAddress(t.surface, dy);
        ForEachVisible(t, dy, static_cast<int>(x + c0), static_cast<int>(x + c1), [&](int a, int b) {
            for (int dx = a; dx < b; ++dx) {
                // Most of a glyph's box is bare: eight bare pixels are passed over at once.
                uint64_t eight;
                while (b - dx >= 8 && (std::memcpy(&eight, cov + dx, 8), eight == 0)) dx += 8;
                if (dx >= b) break;
                const int level = std::min<int>(cov[dx], 15);
                if (level == 0) continue;
                uint8_t* p = row + static_cast<ptrdiff_t>(dx) * 3;
                if (level == 15) {
                    p[0] = text[0];
                    p[1] = text[1];
                    p[2] = text[2];
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    const uint32_t d = p[c], tc = text[c];
                    if (d > tc)
                        p[c] = static_cast<uint8_t>(tc + (((d - tc) * above[level][c] * overAbove[c]) >> 32));
                    else if (d < tc)
                        p[c] = static_cast<uint8_t>(tc - (((tc - d) * below[level][c] * overBelow[c]) >> 32));
                }
            }
        });
    }
}

}  // namespace gdi::raster
