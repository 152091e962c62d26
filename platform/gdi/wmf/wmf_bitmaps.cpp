// WMF bitmap records. The four blt records come with or without a bitmap: without one,
// rdSize is the high byte of the function plus 3 and the ROP draws with the brush only.
#include <cstring>
#include <vector>

#include "platform/gdi/dc/draw_bitmaps.h"
#include "platform/gdi/objects/dib_layout.h"
#include "platform/gdi/wmf/wmf_playback.h"

namespace gdi::wmf {
namespace {

bool WithoutBitmap(const Record& r) { return r.sizeWords == static_cast<uint32_t>((r.function >> 8) + 3); }

// The DIB that starts at parameter byte `offset`: header and colours, then the bits.
bool LocateDib(const Record& r, size_t offset, UINT usage, const uint8_t** info, size_t* infoBytes,
               const uint8_t** bits, size_t* bitsBytes) {
    if (offset > r.paramBytes) return false;
    DibLayout layout;
    size_t bitsOffset = 0;
    const uint8_t* dib = r.params + offset;
    size_t size = r.paramBytes - offset;
    if (!MeasurePackedDib(dib, size, usage, &layout, &bitsOffset)) return false;
    *info = dib;
    *infoBytes = bitsOffset;
    *bits = dib + bitsOffset;
    *bitsBytes = size - bitsOffset;
    return true;
}

Result StretchDibRec(Playback& p, const Record& r) {
    if (r.Words() < 11) return Result::Malformed;
    DWORD rop = r.U32(0);
    UINT usage = r.U16(2);
    const uint8_t *info, *bits;
    size_t infoBytes, bitsBytes;
    if (!LocateDib(r, 22, usage, &info, &infoBytes, &bits, &bitsBytes)) return Result::Malformed;
    StretchDibChecked(*p.dc, r.I16(10), r.I16(9), r.I16(8), r.I16(7), r.I16(6), r.I16(5), r.I16(4), r.I16(3), info,
                      infoBytes, bits, bitsBytes, usage, rop);
    return Result::Played;
}

Result DibStretchBltRec(Playback& p, const Record& r) {
    if (WithoutBitmap(r)) {
        if (r.Words() < 11) return Result::Malformed;
        PatBlt(p.hdc, r.I16(10), r.I16(9), r.I16(8), r.I16(7), r.U32(0));
        return Result::Played;
    }
    if (r.Words() < 10) return Result::Malformed;
    const uint8_t *info, *bits;
    size_t infoBytes, bitsBytes;
    if (!LocateDib(r, 20, DIB_RGB_COLORS, &info, &infoBytes, &bits, &bitsBytes)) return Result::Malformed;
    StretchDibChecked(*p.dc, r.I16(9), r.I16(8), r.I16(7), r.I16(6), r.I16(5), r.I16(4), r.I16(3), r.I16(2), info,
                      infoBytes, bits, bitsBytes, DIB_RGB_COLORS, r.U32(0));
    return Result::Played;
}

Result DibBitBltRec(Playback& p, const Record& r) {
    if (WithoutBitmap(r)) {
        if (r.Words() < 9) return Result::Malformed;
        PatBlt(p.hdc, r.I16(8), r.I16(7), r.I16(6), r.I16(5), r.U32(0));
        return Result::Played;
    }
    if (r.Words() < 8) return Result::Malformed;
    const uint8_t *info, *bits;
    size_t infoBytes, bitsBytes;
    if (!LocateDib(r, 16, DIB_RGB_COLORS, &info, &infoBytes, &bits, &bitsBytes)) return Result::Malformed;
    int w = r.I16(5), h = r.I16(4);
    StretchDibChecked(*p.dc, r.I16(7), r.I16(6), w, h, r.I16(3), r.I16(2), w, h, info, infoBytes, bits, bitsBytes,
                      DIB_RGB_COLORS, r.U32(0));
    return Result::Played;
}

Result SetDibToDevRec(Playback& p, const Record& r) {
    if (r.Words() < 9) return Result::Malformed;
    UINT usage = r.U16(0);
    const uint8_t* info = r.params + 18;
    size_t available = r.paramBytes - 18;
    DibLayout layout;
    if (!MeasureDibHeader(info, available, usage, &layout)) return Result::Malformed;
    size_t infoBytes = layout.colorTableOffset + static_cast<size_t>(layout.colorCount) * layout.colorEntrySize;
    SetDibToDeviceChecked(*p.dc, r.I16(8), r.I16(7), r.U16(6), r.U16(5), r.I16(4), r.I16(3), r.U16(2), r.U16(1),
                          info, infoBytes, info + infoBytes, available - infoBytes, usage);
    return Result::Played;
}

// META_BITBLT and META_STRETCHBLT carry a device-dependent bitmap: a Bitmap16 head
// (type, width, height, bytes per row, planes, bits per pixel) and top-down rows padded
// to 16 bits. It becomes a top-down DIB; a monochrome one takes the text colour for its
// 0 bits and the background colour for its 1 bits, as a blit onto a colour DC does.
// Only 1, 24 and 32 bits per pixel on one plane have a colour meaning of their own.
struct OldBitmap {
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
};

void PutU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool ReadBitmap16(const Dc& dc, const Record& r, size_t offset, OldBitmap* out) {
    if (offset + 10 > r.paramBytes) return false;
    const uint8_t* h = r.params + offset;
    auto word = [h](int i) { return static_cast<int>(static_cast<int16_t>(h[2 * i] | (h[2 * i + 1] << 8))); };
    int width = word(1), height = word(2), widthBytes = word(3), planes = h[8], bpp = h[9];
    if (width <= 0 || height <= 0 || planes != 1 || (bpp != 1 && bpp != 24 && bpp != 32)) return false;
    size_t rowBytes = (static_cast<size_t>(width) * bpp + 15) / 16 * 2;
    if (widthBytes < 0 || static_cast<size_t>(widthBytes) < rowBytes) return false;
    size_t available = r.paramBytes - offset - 10;
    if (static_cast<size_t>(height) > available / static_cast<size_t>(widthBytes == 0 ? 1 : widthBytes)) return false;
    size_t dibRow = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
    size_t colours = bpp == 1 ? 2 : 0;
    out->info.assign(40 + 4 * colours, 0);
    uint8_t* bi = out->info.data();
    PutU32(bi, 40);
    PutU32(bi + 4, static_cast<uint32_t>(width));
    PutU32(bi + 8, static_cast<uint32_t>(-height));
    bi[12] = 1;
    bi[14] = static_cast<uint8_t>(bpp);
    if (bpp == 1) {
        COLORREF fg = dc.state.textColor, bg = dc.state.bkColor;
        uint8_t* q = bi + 40;
        q[0] = GetBValue(fg), q[1] = GetGValue(fg), q[2] = GetRValue(fg);
        q[4] = GetBValue(bg), q[5] = GetGValue(bg), q[6] = GetRValue(bg);
    }
    out->bits.assign(dibRow * static_cast<size_t>(height), 0);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        std::memcpy(out->bits.data() + y * dibRow, h + 10 + y * static_cast<size_t>(widthBytes), rowBytes < dibRow ? rowBytes : dibRow);
    return true;
}

Result OldBlt(Playback& p, const Record& r, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc,
              int hSrc, size_t bitmapOffset) {
    DWORD rop = r.U32(0);
    if (!RopUsesSource(rop)) {
        PatBlt(p.hdc, xDst, yDst, wDst, hDst, rop);
        return Result::Played;
    }
    OldBitmap bm;
    if (!ReadBitmap16(*p.dc, r, bitmapOffset, &bm)) return Result::Malformed;
    StretchDibChecked(*p.dc, xDst, yDst, wDst, hDst, xSrc, ySrc, wSrc, hSrc, bm.info.data(), bm.info.size(),
                      bm.bits.data(), bm.bits.size(), DIB_RGB_COLORS, rop);
    return Result::Played;
}

Result BitBltRec(Playback& p, const Record& r) {
    if (WithoutBitmap(r)) {
        if (r.Words() < 9) return Result::Malformed;
        PatBlt(p.hdc, r.I16(8), r.I16(7), r.I16(6), r.I16(5), r.U32(0));
        return Result::Played;
    }
    if (r.Words() < 8) return Result::Malformed;
    int w = r.I16(5), h = r.I16(4);
    return OldBlt(p, r, r.I16(7), r.I16(6), w, h, r.I16(3), r.I16(2), w, h, 16);
}

Result StretchBltRec(Playback& p, const Record& r) {
    if (WithoutBitmap(r)) {
        if (r.Words() < 11) return Result::Malformed;
        PatBlt(p.hdc, r.I16(10), r.I16(9), r.I16(8), r.I16(7), r.U32(0));
        return Result::Played;
    }
    if (r.Words() < 10) return Result::Malformed;
    return OldBlt(p, r, r.I16(9), r.I16(8), r.I16(7), r.I16(6), r.I16(5), r.I16(4), r.I16(3), r.I16(2), 20);
}

}  // namespace

const HandlerEntry kBitmapHandlers[] = {
    {0x0F43, "META_STRETCHDIB", StretchDibRec},
    {0x0B41, "META_DIBSTRETCHBLT", DibStretchBltRec},
    {0x0940, "META_DIBBITBLT", DibBitBltRec},
    {0x0D33, "META_SETDIBTODEV", SetDibToDevRec},
    {0x0922, "META_BITBLT", BitBltRec},
    {0x0B23, "META_STRETCHBLT", StretchBltRec},
    {0, nullptr, nullptr},
};

}  // namespace gdi::wmf
