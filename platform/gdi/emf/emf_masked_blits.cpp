// EMR_MASKBLT and EMR_PLGBLT. A masked blit draws twice, once with the foreground ROP3
// clipped to the mask's 1 bits and once with the background ROP3 clipped to its 0 bits.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dc/draw_bitmaps.h"
#include "dc/mapping.h"
#include "emf/emf_playback.h"
#include "objects/dib_layout.h"
#include "input_limits.h"
#include "playback_budget.h"

namespace gdi::emf {
namespace {

constexpr int kMaxSide = mf_limits::kMaxResampleSide;  // larger resampled boxes are refused, not allocated

struct Dib {
    const uint8_t* info = nullptr;
    size_t infoBytes = 0;
    const uint8_t* bits = nullptr;
    size_t bitsBytes = 0;
    DibLayout layout;
};

// The bitmap at (offBmi, cbBmi, offBits, cbBits) fields; absent when cbBmi is 0.
enum class Found { Absent, Present, Bad };
Found ReadDib(const Record& r, size_t offBmiField, UINT usage, Dib* out) {
    if (!r.Has(offBmiField, 16)) return Found::Bad;
    if (r.U32(offBmiField + 4) == 0) return Found::Absent;
    if (!r.Range(offBmiField, offBmiField + 4, &out->info, &out->infoBytes) ||
        !r.Range(offBmiField + 8, offBmiField + 12, &out->bits, &out->bitsBytes) ||
        !MeasureDibHeader(out->info, out->infoBytes, usage, &out->layout))
        return Found::Bad;
    return Found::Present;
}

// A monochrome mask's bit at (x, y), y counted from the top; 0 outside the bitmap. The
// reference GDI reads every bit of a top-down mask as 0.
struct Mask {
    Dib dib;
    bool Bit(int64_t x, int64_t y) const {
        const DibLayout& l = dib.layout;
        if (l.topDown || x < 0 || y < 0 || x >= l.width || y >= l.height) return false;
        size_t row = static_cast<size_t>(l.height - 1 - y);
        size_t at = row * l.rowBytes + static_cast<size_t>(x) / 8;
        if (at >= dib.bitsBytes) return false;
        return (dib.bits[at] >> (7 - x % 8)) & 1;
    }
};

bool UsableMask(const Dib& d) {
    const DibLayout& l = d.layout;
    return l.bitCount == 1 && l.compression == BI_RGB &&
           static_cast<uint64_t>(l.rowBytes) * static_cast<uint64_t>(l.height) <= d.bitsBytes;
}

// The source rectangle's origin in bitmap pixels, through XformSrc at `xformAt`.
void SourceOrigin(const Record& r, size_t xformAt, int xSrc, int ySrc, int* sx, int* sy) {
    Matrix xf{r.F32(xformAt),      r.F32(xformAt + 4),  r.F32(xformAt + 8),
              r.F32(xformAt + 12), r.F32(xformAt + 16), r.F32(xformAt + 20)};
    double x, y;
    Apply(xf, xSrc, ySrc, &x, &y);
    *sx = RoundCoord(x);
    *sy = RoundCoord(y);
}

// One pass of the blit with `rop`, its source rows counted as StretchDIBits counts them.
void BltPass(Playback& p, const Dib* src, UINT usage, int x, int y, int w, int h, int sx, int sy, DWORD rop) {
    if (!RopUsesSource(rop) || src == nullptr) {
        PatBlt(p.hdc, x, y, w, h, rop);
        return;
    }
    int rowFromBottom = src->layout.topDown ? sy : src->layout.height - (sy + h);
    StretchDibChecked(*p.dc, x, y, w, h, sx, rowFromBottom, w, h, src->info, src->infoBytes, src->bits, src->bitsBytes,
                      usage, rop, true);
}

// Runs of mask bits equal to `bit`, as device rectangles of the destination. Only the
// part of the box over the mask bitmap is walked bit by bit: every bit around it reads 0,
// so there the 0 pass takes whole rectangles (the same pixels as row by row, as each
// logical edge maps to one device edge).
HRGN MaskRegion(const DcState& s, const Mask& m, int xMask, int yMask, int x, int y, int w, int h, bool bit) {
    std::vector<uint8_t> data(sizeof(RGNDATAHEADER));
    DWORD count = 0;
    RECT bound{0, 0, 0, 0};
    auto add = [&](int64_t i0, int64_t j0, int64_t i1, int64_t j1) {
        POINT a = ToDevice(s, static_cast<double>(x) + i0, static_cast<double>(y) + j0);
        POINT b = ToDevice(s, static_cast<double>(x) + i1, static_cast<double>(y) + j1);
        RECT rc{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (rc.left == rc.right || rc.top == rc.bottom) return;
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&rc);
        data.insert(data.end(), raw, raw + sizeof(RECT));
        if (count++ == 0) bound = rc;
        bound = RECT{std::min(bound.left, rc.left), std::min(bound.top, rc.top), std::max(bound.right, rc.right),
                     std::max(bound.bottom, rc.bottom)};
    };
    const DibLayout& l = m.dib.layout;
    const int64_t bitsWide = l.topDown ? 0 : l.width, bitsHigh = l.topDown ? 0 : l.height;
    const int iLo = static_cast<int>(std::clamp<int64_t>(-int64_t{xMask}, 0, w));
    const int iHi = std::max(iLo, static_cast<int>(std::clamp<int64_t>(bitsWide - xMask, 0, w)));
    const int jLo = static_cast<int>(std::clamp<int64_t>(-int64_t{yMask}, 0, h));
    const int jHi = std::max(jLo, static_cast<int>(std::clamp<int64_t>(bitsHigh - yMask, 0, h)));
    if (!bit) {
        if (iLo == iHi || jLo == jHi) {
            add(0, 0, w, h);
        } else {
            add(0, 0, w, jLo);
            add(0, jLo, iLo, jHi);
            add(iHi, jLo, w, jHi);
            add(0, jHi, w, h);
        }
    }
    if (!ChargeWork(static_cast<uint64_t>(iHi - iLo) * static_cast<uint64_t>(jHi - jLo))) return nullptr;
    for (int j = jLo; j < jHi; ++j) {
        for (int i = iLo; i < iHi;) {
            if (m.Bit(static_cast<int64_t>(xMask) + i, static_cast<int64_t>(yMask) + j) != bit) {
                ++i;
                continue;
            }
            int start = i;
            while (i < iHi && m.Bit(static_cast<int64_t>(xMask) + i, static_cast<int64_t>(yMask) + j) == bit) ++i;
            add(start, j, i, j + 1);
        }
    }
    if (count == 0) return nullptr;  // no such bits: nothing for this pass
    RGNDATAHEADER head{};
    head.dwSize = sizeof(RGNDATAHEADER);
    head.iType = RDH_RECTANGLES;
    head.nCount = count;
    head.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
    head.rcBound = bound;
    std::memcpy(data.data(), &head, sizeof head);
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

Result MaskBltRec(Playback& p, const Record& r) {
    if (r.size < 128) return Result::Malformed;
    int x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
    DWORD rop4 = r.U32(40);
    DWORD fore = rop4 & 0x00FFFFFF, back = (rop4 >> 8) & 0x00FF0000;
    UINT usage = r.U32(80);
    Dib src;
    Found hasSrc = ReadDib(r, 84, usage, &src);
    if (hasSrc == Found::Bad) return Result::Malformed;
    if (hasSrc == Found::Absent && (RopUsesSource(fore) || RopUsesSource(back))) return Result::Malformed;
    int sx = 0, sy = 0;
    SourceOrigin(r, 52, r.I32(44), r.I32(48), &sx, &sy);
    const Dib* source = hasSrc == Found::Present ? &src : nullptr;
    Mask mask;
    Found hasMask = ReadDib(r, 112, DIB_RGB_COLORS, &mask.dib);
    if (hasMask == Found::Bad || (hasMask == Found::Present && !UsableMask(mask.dib))) return Result::Malformed;
    if (hasMask == Found::Absent) {
        BltPass(p, source, usage, x, y, w, h, sx, sy, fore);
        return Result::Played;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return Result::Malformed;
    for (bool bit : {true, false}) {
        HRGN rgn = MaskRegion(p.dc->state, mask, r.I32(100), r.I32(104), x, y, w, h, bit);
        if (rgn == nullptr) continue;
        int saved = SaveDC(p.hdc);
        if (ExtSelectClipRgn(p.hdc, rgn, RGN_AND) != NULLREGION)
            BltPass(p, source, usage, x, y, w, h, sx, sy, bit ? fore : back);
        RestoreDC(p.hdc, saved);
        DeleteObject(rgn);
    }
    return Result::Played;
}


// PLGBLT as the reference GDI plays it from a metafile: a parallelogram whose edges
// follow the axes is a stretch of the source onto it (mirrored when a corner lies on the
// other side), with the mask ignored; a sheared one draws nothing here, which is what the
// reference shows for the corpus's one sheared record.
Result PlgBltRec(Playback& p, const Record& r) {
    if (r.size < 140) return Result::Malformed;
    UINT usage = r.U32(92);
    Dib src;
    if (ReadDib(r, 96, usage, &src) != Found::Present) return Result::Malformed;
    int x0 = r.I32(24), y0 = r.I32(28), x1 = r.I32(32), y1 = r.I32(36), x2 = r.I32(40), y2 = r.I32(44);
    if (y1 != y0 || x2 != x0) return Result::Played;
    int w = r.I32(56), h = r.I32(60);
    if (w <= 0 || h <= 0) return Result::Played;
    int sx = 0, sy = 0;
    SourceOrigin(r, 64, r.I32(48), r.I32(52), &sx, &sy);
    int rowFromBottom = src.layout.topDown ? sy : src.layout.height - (sy + h);
    StretchDibChecked(*p.dc, x0, y0, static_cast<int>(static_cast<int64_t>(x1) - x0),
                      static_cast<int>(static_cast<int64_t>(y2) - y0), sx, rowFromBottom, w, h, src.info, src.infoBytes,
                      src.bits, src.bitsBytes, usage, SRCCOPY, true);
    return Result::Played;
}

}  // namespace

const HandlerEntry kMaskedBlitHandlers[] = {
    {78, "EMR_MASKBLT", MaskBltRec},
    {79, "EMR_PLGBLT", PlgBltRec},
    {0, nullptr, nullptr},
};

}  // namespace gdi::emf
