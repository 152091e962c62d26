// StretchDIBits, SetDIBitsToDevice, BitBlt and StretchBlt.
#include "dc/draw_bitmaps.h"

#include <climits>
#include <cstring>

#include "dc/draw_objects.h"
#include "dc/mapping.h"
#include "objects/dib_layout.h"
#include "playback_budget.h"

namespace gdi {
namespace {

// The image a thread decodes its DIBs into, kept between calls and plays so that the
// pages of a bitmap drawn again (the same picture played again, or a picture of many
// bitmaps) are not faulted in afresh each time. Storage past kKeptPixels is let go after
// the draw rather than held for the thread's lifetime.
constexpr size_t kKeptPixels = size_t{1} << 22;

// Lends the thread's single image by reference, so two of these alive on one thread would decode
// over each other. Each draw holds at most one, and only for the length of the call.
class ScratchImage {
public:
    ScratchImage() noexcept : image_(Kept()) {}
    ~ScratchImage() {
        // Tests capacity, not size, because a vector that shrank still holds its storage. The
        // limit is 4194304 elements, as many as a 2048 by 2048 image has pixels; assigning an
        // empty image drops the larger storage.
        if (image_.pixels.capacity() > kKeptPixels || image_.written.capacity() > kKeptPixels) image_ = raster::Image{};
    }
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;
    raster::Image& operator*() noexcept { return image_; }

private:
    static raster::Image& Kept() noexcept {
        thread_local raster::Image kept;
        return kept;
    }
    raster::Image& image_;
};

// Hands the decoder the entries of the DC's selected palette, or null and a count of 0 when there
// is none or it is empty.
bool Decode(const Dc& dc, const uint8_t* info, size_t infoBytes, const uint8_t* bits, size_t bitsBytes, UINT usage,
            raster::Image* out) {
    const PaletteObject* pal = dc.state.palette.get();
    const PALETTEENTRY* entries = pal && !pal->entries.empty() ? pal->entries.data() : nullptr;
    size_t count = pal ? pal->entries.size() : 0;
    return raster::DecodeDib(info, infoBytes, bits, bitsBytes, usage, entries, count, false, out);
}

// A 1:1 SRCCOPY of an uncompressed 24-bit DIB, drawn from its bits without decoding
// them, since their bytes are the surface's own. CopiesStraight says whether a call is
// one; CopyStraight makes the decoder's checks, charges its work and draws (false where
// the decoder would have failed).
bool CopiesStraight(const uint8_t* info, size_t infoBytes, UINT usage, int64_t wDst, int64_t hDst, int64_t wSrc,
                    int64_t hSrc, DWORD rop, DibLayout* layout) noexcept {
    // The cheap tests run first, so `layout` is to be used only when this returns true. Mirrored
    // blits have a negative extent and go to the decoder instead.
    return rop == SRCCOPY && wSrc > 0 && hSrc > 0 && wDst == wSrc && hDst == hSrc &&
           MeasureDibHeader(info, infoBytes, usage, layout) && layout->compression == BI_RGB &&
           layout->bitCount == 24;
}

bool CopyStraight(Dc& dc, POINT at, int w, int h, int xSrc, int ySrc, const DibLayout& layout, const uint8_t* bits,
                  size_t bitsBytes) {
    const size_t rowBytes = layout.rowBytes, rows = static_cast<size_t>(layout.height);
    // Dividing avoids the overflow that rowBytes * rows could have, and gives the same answer.
    // With 12-byte rows and 10 of them, 119 bytes give 119 / 10 = 11 and are refused, while 120
    // give 12 and pass.
    if (rows != 0 && rowBytes > bitsBytes / rows) return false;
    const uint64_t pixels = static_cast<uint64_t>(layout.width) * static_cast<uint64_t>(layout.height);
    // Counts the whole DIB at four bytes a pixel, even when only a w by h part of it is drawn. The
    // size test comes first, so a DIB refused for its size charges no work.
    if (!FitsBytes(4 * pixels) || !ChargeWork(pixels)) return false;
    raster::DibRows src;
    src.bits = bits;
    src.rowBytes = rowBytes;
    src.width = layout.width;
    src.height = layout.height;
    src.topDown = layout.topDown;
    DrawContext c = MakeDrawContext(dc);
    c.device->CopyDibRows(c.target, at.x, at.y, w, h, src, xSrc, ySrc);
    return true;
}

// Fills the destination with the brush alone. The far corner is added up in double, since xDst +
// wDst can exceed an int, and the corners are passed on unsorted, so a negative extent leaves
// right below left. Returns 1 because there are no source rows to count.
int PatternOnly(Dc& dc, int xDst, int yDst, int wDst, int hDst, DWORD rop) {
    const DcState& s = dc.state;
    POINT a = ToDevice(s, xDst, yDst);
    POINT b = ToDevice(s, static_cast<double>(xDst) + wDst, static_cast<double>(yDst) + hDst);
    DrawContext c = MakeDrawContext(dc);
    c.device->PatBlt(c.target, c.state, RECT{a.x, a.y, b.x, b.y}, rop, c.brush);
    return 1;
}

}  // namespace

// The ROP3 index in bits 16 to 23 is a truth table whose bit number is pattern * 4 + source * 2 +
// destination. Shifting by 2 lays the results for source 1 over those for source 0 (mask 0x33); if
// they differ, the source matters. SRCCOPY has 0xCC, giving 0x33 against 0x00, so true; PATCOPY
// has 0xF0, giving 0x30 twice, so false.
bool RopUsesSource(DWORD rop) noexcept {
    uint8_t index = static_cast<uint8_t>(rop >> 16);
    return ((index >> 2) & 0x33) != (index & 0x33);
}

int StretchDibChecked(Dc& dc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc, int hSrc,
                      const uint8_t* info, size_t infoBytes, const uint8_t* bits, size_t bitsBytes, UINT usage,
                      DWORD rop, bool asBitmap) noexcept {
    // Must precede the null checks: StretchDIBits passes null info and bits for these operations.
    if (!RopUsesSource(rop)) return PatternOnly(dc, xDst, yDst, wDst, hDst, rop);
    if (info == nullptr || bits == nullptr || usage > DIB_PAL_INDICES) return 0;
    try {
        const DcState& s = dc.state;
        POINT a = ToDevice(s, xDst, yDst);
        POINT b = ToDevice(s, static_cast<double>(xDst) + wDst, static_cast<double>(yDst) + hDst);
        DibLayout layout;
        // One to one is judged in device pixels, after the mapping: 100 source columns that land
        // on 200 pixels are decoded and stretched. The extents are subtracted in 64 bits, as two
        // far apart int corners can differ by more than an int holds.
        if (dc.device->CopiesDibRows() &&
            CopiesStraight(info, infoBytes, usage, int64_t{b.x} - a.x, int64_t{b.y} - a.y, wSrc, hSrc, rop, &layout))
            return CopyStraight(dc, a, wSrc, hSrc, xSrc, ySrc, layout, bits, bitsBytes) ? hSrc : 0;
        ScratchImage scratch;
        raster::Image& image = *scratch;
        if (!Decode(dc, info, infoBytes, bits, bitsBytes, usage, &image)) return 0;
        if (asBitmap) image.fromDib = false;
        DrawContext c = MakeDrawContext(dc);
        c.device->StretchImage(c.target, c.state, a.x, a.y, b.x - a.x, b.y - a.y, image, xSrc, ySrc, wSrc, hSrc, rop,
                             c.brush);
        // The scan lines copied; INT_MIN has no positive counterpart, so it counts as INT_MAX.
        return hSrc == INT_MIN ? INT_MAX : (hSrc < 0 ? -hSrc : hSrc);
    } catch (...) {
        return 0;
    }
}

// Only the destination origin goes through the mapping; w and h are device pixels already, so the
// image is never scaled. The return value is the number of rows the band supplies, not h.
int SetDibToDeviceChecked(Dc& dc, int xDst, int yDst, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                          const uint8_t* info, size_t infoBytes, const uint8_t* bits, size_t bitsBytes,
                          UINT usage) noexcept {
    if (info == nullptr || bits == nullptr || lines == 0 || usage > DIB_PAL_INDICES) return 0;
    // Keeps the casts to int below from turning a large unsigned value negative.
    if (w > 0x7FFFFFF || h > 0x7FFFFFF || lines > 0x7FFFFFF || startScan > 0x7FFFFFF) return 0;
    DibLayout layout;
    if (!MeasureDibHeader(info, infoBytes, usage, &layout)) return 0;
    // Cutting the DIB to a band by changing its height needs rows of a fixed byte size, which
    // run-length compressed data does not have.
    if (layout.compression != BI_RGB && layout.compression != BI_BITFIELDS) return 0;
    try {
        // Decode just the rows the bits hold, as a DIB of that many rows.
        UINT rows = lines < static_cast<UINT>(layout.height) ? lines : static_cast<UINT>(layout.height);
        std::vector<uint8_t> header(info, info + infoBytes);
        // A 12-byte header keeps its height as 16 bits at offset 6, the longer ones as a signed 32
        // bits at offset 8. The sign carries the row order and must survive: a top-down DIB of
        // height -100 with 20 lines becomes -20.
        if (layout.headerSize == 12) {
            uint16_t r16 = static_cast<uint16_t>(rows);
            std::memcpy(&header[6], &r16, 2);
        } else {
            int32_t r32 = layout.topDown ? -static_cast<int32_t>(rows) : static_cast<int32_t>(rows);
            std::memcpy(&header[8], &r32, 4);
        }
        const DcState& s = dc.state;
        POINT a = ToDevice(s, xDst, yDst);
        // ySrc counts rows of the whole DIB, the band only its own: with ySrc 30 and startScan 20
        // the copy starts at band row 10. It goes negative when the band starts beyond ySrc.
        int sourceY = ySrc - static_cast<int>(startScan);
        DibLayout part;
        // Measures the patched header, so `part` has the band's height and CopyStraight checks the
        // bits against those rows only.
        if (dc.device->CopiesDibRows() &&
            CopiesStraight(header.data(), header.size(), usage, w, h, w, h, SRCCOPY, &part))
            return CopyStraight(dc, a, static_cast<int>(w), static_cast<int>(h), xSrc, sourceY, part, bits, bitsBytes)
                       ? static_cast<int>(rows)
                       : 0;
        ScratchImage scratch;
        raster::Image& image = *scratch;
        if (!Decode(dc, header.data(), header.size(), bits, bitsBytes, usage, &image)) return 0;
        DrawContext c = MakeDrawContext(dc);
        c.device->StretchImage(c.target, c.state, a.x, a.y, static_cast<int>(w), static_cast<int>(h), image, xSrc,
                             sourceY, static_cast<int>(w), static_cast<int>(h), SRCCOPY, c.brush);
        return static_cast<int>(rows);
    } catch (...) {
        return 0;
    }
}

}  // namespace gdi

using namespace gdi;

namespace {

// Bytes of header and colour table a BITMAPINFO from a caller holds, per its own fields.
size_t InfoBytes(const BITMAPINFO* bmi, UINT usage) {
    // The API passes no length, so the header's own fields supply it, with 2060 as the bound given
    // to the measuring. A colour table at offset 40 with 256 entries of 4 bytes yields 1064; an
    // unreadable header yields 0.
    DibLayout d;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bmi);
    if (!MeasureDibHeader(p, 1024 + 256 * 4 + 12, usage, &d)) return 0;
    return d.colorTableOffset + static_cast<size_t>(d.colorCount) * d.colorEntrySize;
}

// Size of the bits for the full height in the header, so it suits StretchDIBits but not a band of
// scan lines.
size_t BitsBytes(const BITMAPINFO* bmi, UINT usage) {
    DibLayout d;
    if (!MeasureDibHeader(reinterpret_cast<const uint8_t*>(bmi), 1024 + 256 * 4 + 12, usage, &d)) return 0;
    return static_cast<size_t>(d.bitsSize);
}

}  // namespace

extern "C" {

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                         int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
    auto dc = LookupDc(hdc);
    if (!dc) return 0;
    // Decided before the header is measured, because lpbmi and lpBits may be null when the
    // operation ignores the source.
    if (!RopUsesSource(rop))
        return StretchDibChecked(*dc, xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, SrcWidth, SrcHeight, nullptr, 0,
                                 nullptr, 0, iUsage, rop);
    if (lpbmi == nullptr || lpBits == nullptr) return 0;
    return StretchDibChecked(*dc, xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, SrcWidth, SrcHeight,
                             reinterpret_cast<const uint8_t*>(lpbmi), InfoBytes(lpbmi, iUsage),
                             static_cast<const uint8_t*>(lpBits), BitsBytes(lpbmi, iUsage), iUsage, rop);
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
    auto dc = LookupDc(hdc);
    if (!dc || lpbmi == nullptr || lpvBits == nullptr) return 0;
    DibLayout d;
    if (!MeasureDibHeader(reinterpret_cast<const uint8_t*>(lpbmi), 1024 + 256 * 4 + 12, ColorUse, &d)) return 0;
    // The caller supplies cLines rows, perhaps fewer than the header's height, so the size comes
    // from the band: 16 lines of 64 bytes make 1024.
    size_t bitsBytes = static_cast<size_t>(d.rowBytes) * cLines;
    return SetDibToDeviceChecked(*dc, xDest, yDest, w, h, xSrc, ySrc, StartScan, cLines,
                                 reinterpret_cast<const uint8_t*>(lpbmi), InfoBytes(lpbmi, ColorUse),
                                 static_cast<const uint8_t*>(lpvBits), bitsBytes, ColorUse);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    auto dc = LookupDc(hdcDest);
    if (!dc) return FALSE;
    // Comes before the source lookup, so hdcSrc may be null for a pattern-only operation.
    if (!RopUsesSource(rop)) return PatBlt(hdcDest, xDest, yDest, wDest, hDest, rop);
    auto src = LookupDc(hdcSrc);
    if (!src) return FALSE;
    try {
        POINT a = ToDevice(src->state, xSrc, ySrc);
        POINT b = ToDevice(src->state, static_cast<double>(xSrc) + wSrc, static_cast<double>(ySrc) + hSrc);
        // Sorted because a mirrored source has its corners swapped; the direction is kept in the
        // signs of sw and sh.
        RECT area{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        raster::Image image;
        // A device that keeps no pixels cannot be blitted from, except onto itself: there
        // what it records needs only the size, so it gets a blank image of that size.
        const bool blankSelf = src == dc && !src->device->ServesReadBack();
        // The source area is copied out before anything is drawn, so overlapping areas of one DC
        // do not disturb each other.
        if (blankSelf ? !raster::ReadImage(raster::Target{}, area, &image)
                      : !src->device->ReadImage(TargetOf(*src), area, &image))
            return FALSE;
        const DcState& s = dc->state;
        POINT da = ToDevice(s, xDest, yDest);
        POINT db = ToDevice(s, static_cast<double>(xDest) + wDest, static_cast<double>(yDest) + hDest);
        // A negative extent starts at the far edge of the image: with a.x 50 and b.x 20 the image
        // holds columns 20 to 49, sw is -30 and the source x is 30, which is where a.x falls.
        int sw = b.x - a.x, sh = b.y - a.y;
        DrawContext c = MakeDrawContext(*dc);
        c.device->StretchImage(c.target, c.state, da.x, da.y, db.x - da.x, db.y - da.y, image, sw < 0 ? -sw : 0,
                             sh < 0 ? -sh : 0, sw, sh, rop, c.brush);
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

// The same cx and cy go through each DC's own mapping, so the copy still scales when the two
// mappings differ.
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

}  // extern "C"
