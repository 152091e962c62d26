// WMF bitmap records. The four blt records come with or without a bitmap: without one,
// rdSize is the high byte of the function plus 3 and the ROP draws with the brush only.
#include "dc/draw_bitmaps.h"
#include "objects/dib_layout.h"
#include "wmf/wmf_playback.h"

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
    SetDibToDeviceChecked(*p.dc, r.I16(8), r.I16(7), r.U16(6), r.U16(5), r.I16(4), r.I16(3), r.U16(2), r.U16(1), info,
                          infoBytes, info + infoBytes, available - infoBytes, usage);
    return Result::Played;
}

// META_BITBLT and META_STRETCHBLT carry device-dependent bitmaps; only their brush-only
// form is played. Measured: real GDI draws nothing for a META_BITBLT with a 1- or 24-bit
// bitmap, and for a META_STRETCHBLT with one only a 2 x 2 block at the destination
// origin, so the bitmap forms are left unplayed.
Result BitBltRec(Playback& p, const Record& r) {
    if (!WithoutBitmap(r)) return Result::Unsupported;
    if (r.Words() < 9) return Result::Malformed;
    PatBlt(p.hdc, r.I16(8), r.I16(7), r.I16(6), r.I16(5), r.U32(0));
    return Result::Played;
}

Result StretchBltRec(Playback& p, const Record& r) {
    if (!WithoutBitmap(r)) return Result::Unsupported;
    if (r.Words() < 11) return Result::Malformed;
    PatBlt(p.hdc, r.I16(10), r.I16(9), r.I16(8), r.I16(7), r.U32(0));
    return Result::Played;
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
