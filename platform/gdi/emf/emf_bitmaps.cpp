// EMF bitmap records. The bitmap of each lies at the offsets the record gives, checked
// against the record; a blt without a bitmap paints with the brush only.
#include "dc/draw_bitmaps.h"
#include "dc/draw_composite.h"
#include "dc/mapping.h"
#include "emf/emf_playback.h"
#include "objects/dib_layout.h"

namespace gdi::emf {
namespace {

struct Bitmap {
    const uint8_t* info;
    size_t infoBytes;
    const uint8_t* bits;
    size_t bitsBytes;
    DibLayout layout;
};

bool ReadBitmap(const Record& r, size_t offBmiField, UINT usage, Bitmap* out) {
    if (!r.Range(offBmiField, offBmiField + 4, &out->info, &out->infoBytes) ||
        !r.Range(offBmiField + 8, offBmiField + 12, &out->bits, &out->bitsBytes))
        return false;
    return MeasureDibHeader(out->info, out->infoBytes, usage, &out->layout);
}

// BITBLT and STRETCHBLT: the source rectangle is in the source DC's logical units,
// mapped by XformSrc onto the bitmap, whose rows count from the top.
Result BltRec(Playback& p, const Record& r, bool stretch) {
    NEED(stretch ? 108 : 100);
    int xDst = r.I32(24), yDst = r.I32(28), cxDst = r.I32(32), cyDst = r.I32(36);
    DWORD rop = r.U32(40);
    if (r.U32(88) == 0 || !RopUsesSource(rop)) {
        PatBlt(p.hdc, xDst, yDst, cxDst, cyDst, rop);
        return Result::Played;
    }
    UINT usage = r.U32(80);
    Bitmap bm;
    if (!ReadBitmap(r, 84, usage, &bm)) return Result::Malformed;
    int cxSrc = stretch ? r.I32(100) : cxDst, cySrc = stretch ? r.I32(104) : cyDst;
    Matrix xf{r.F32(52), r.F32(56), r.F32(60), r.F32(64), r.F32(68), r.F32(72)};
    double x0, y0, x1, y1;
    Apply(xf, r.I32(44), r.I32(48), &x0, &y0);
    Apply(xf, static_cast<double>(r.I32(44)) + cxSrc, static_cast<double>(r.I32(48)) + cySrc, &x1, &y1);
    int sx = RoundCoord(x0), sy = RoundCoord(y0), sw = RoundCoord(x1) - sx, sh = RoundCoord(y1) - sy;
    // StretchDIBits counts source rows from the bottom of a bottom-up DIB.
    if (!bm.layout.topDown) sy = bm.layout.height - (sy + sh);
    StretchDibChecked(*p.dc, xDst, yDst, cxDst, cyDst, sx, sy, sw, sh, bm.info, bm.infoBytes, bm.bits, bm.bitsBytes,
                      usage, rop, true);
    return Result::Played;
}
Result BitBltRec(Playback& p, const Record& r) { return BltRec(p, r, false); }
Result StretchBltRec(Playback& p, const Record& r) { return BltRec(p, r, true); }

Result StretchDibitsRec(Playback& p, const Record& r) {
    NEED(80);
    DWORD rop = r.U32(68);
    int xDst = r.I32(24), yDst = r.I32(28), cxDst = r.I32(72), cyDst = r.I32(76);
    if (!RopUsesSource(rop)) {
        PatBlt(p.hdc, xDst, yDst, cxDst, cyDst, rop);
        return Result::Played;
    }
    UINT usage = r.U32(64);
    Bitmap bm;
    if (!ReadBitmap(r, 48, usage, &bm)) return Result::Malformed;
    StretchDibChecked(*p.dc, xDst, yDst, cxDst, cyDst, r.I32(32), r.I32(36), r.I32(40), r.I32(44), bm.info,
                      bm.infoBytes, bm.bits, bm.bitsBytes, usage, rop);
    return Result::Played;
}

// ALPHABLEND has the STRETCHBLT layout with the BLENDFUNCTION in the ROP field. GDI
// refuses a blend whose source does not lie inside the bitmap, which draws nothing.
Result AlphaBlendRec(Playback& p, const Record& r) {
    NEED(108);
    UINT usage = r.U32(80);
    Bitmap bm;
    if (!ReadBitmap(r, 84, usage, &bm)) return Result::Malformed;
    Matrix xf{r.F32(52), r.F32(56), r.F32(60), r.F32(64), r.F32(68), r.F32(72)};
    double x0, y0, x1, y1;
    int xSrc = r.I32(44), ySrc = r.I32(48), cxSrc = r.I32(100), cySrc = r.I32(104);
    Apply(xf, xSrc, ySrc, &x0, &y0);
    Apply(xf, static_cast<double>(xSrc) + cxSrc, static_cast<double>(ySrc) + cySrc, &x1, &y1);
    int sx = RoundCoord(x0), sy = RoundCoord(y0);
    CompositeSource src{
        bm.info, bm.infoBytes, bm.bits, bm.bitsBytes, usage, sx, sy, RoundCoord(x1) - sx, RoundCoord(y1) - sy};
    AlphaBlendChecked(*p.dc, r.I32(24), r.I32(28), r.I32(32), r.I32(36), src, r.U32(40));
    return Result::Played;
}

// The reference GDI draws nothing for TRANSPARENTBLT, whatever its bitmap and colour key.
Result TransparentBltRec(Playback&, const Record& r) {
    NEED(108);
    return Result::Played;
}

Result SetDibitsToDeviceRec(Playback& p, const Record& r) {
    NEED(76);
    UINT usage = r.U32(64);
    Bitmap bm;
    if (!ReadBitmap(r, 48, usage, &bm)) return Result::Malformed;
    int cx = r.I32(40), cy = r.I32(44);
    if (cx < 0 || cy < 0) return Result::Malformed;
    SetDibToDeviceChecked(*p.dc, r.I32(24), r.I32(28), static_cast<DWORD>(cx), static_cast<DWORD>(cy), r.I32(32),
                          r.I32(36), r.U32(68), r.U32(72), bm.info, bm.infoBytes, bm.bits, bm.bitsBytes, usage);
    return Result::Played;
}

}  // namespace

const HandlerEntry kBitmapHandlers[] = {
    {76, "EMR_BITBLT", BitBltRec},
    {77, "EMR_STRETCHBLT", StretchBltRec},
    {80, "EMR_SETDIBITSTODEVICE", SetDibitsToDeviceRec},
    {81, "EMR_STRETCHDIBITS", StretchDibitsRec},
    {114, "EMR_ALPHABLEND", AlphaBlendRec},
    {116, "EMR_TRANSPARENTBLT", TransparentBltRec},
    {0, nullptr, nullptr},
};

}  // namespace gdi::emf
