// EMF object records: creation at the index each record names, selection and deletion.
#include <cstring>

#include "emf/emf_playback.h"
#include "objects/dib_layout.h"
#include "objects/mono_bitmap.h"
#include "objects/objects.h"

namespace gdi::emf {
namespace {

// The record's bitmap (header at offBmi, bits at offBits) as one packed DIB.
bool PackedDibOf(const Record& r, size_t offBmiField, UINT usage, std::vector<uint8_t>* out) {
    const uint8_t *bmi, *bits;
    size_t bmiBytes, bitsBytes;
    if (!r.Range(offBmiField, offBmiField + 4, &bmi, &bmiBytes) ||
        !r.Range(offBmiField + 8, offBmiField + 12, &bits, &bitsBytes))
        return false;
    DibLayout layout;
    if (!MeasureDibHeader(bmi, bmiBytes, usage, &layout)) return false;
    size_t infoBytes = layout.colorTableOffset + static_cast<size_t>(layout.colorCount) * layout.colorEntrySize;
    out->assign(bmi, bmi + infoBytes);
    out->insert(out->end(), bits, bits + bitsBytes);
    return true;
}

Result CreatePenRec(Playback& p, const Record& r) {
    NEED(28);
    LOGPEN lp{r.U32(12), POINT{r.I32(16), r.I32(20)}, r.U32(24)};
    StoreObject(p, r.U32(8), CreatePenIndirect(&lp));
    return Result::Played;
}

// The last hatch value GDI turns into a solid colour rather than refusing.
constexpr ULONG_PTR kLastSolidHatch = 11;

Result ExtCreatePenRec(Playback& p, const Record& r) {
    NEED(52);
    uint32_t index = r.U32(8);
    DWORD style = r.U32(28), width = r.U32(32);
    LOGBRUSH lb{r.U32(36), r.U32(40), r.U32(44)};
    uint32_t entries = r.U32(48);
    if (entries > 16 || !r.Has(52, static_cast<size_t>(entries) * 4)) return Result::Malformed;
    std::vector<DWORD> dashes(entries);
    for (uint32_t i = 0; i < entries; ++i) dashes[i] = r.U32(52 + 4 * i);
    // Hatch values 6 to 11 make a solid pen, as they make a solid brush.
    if (lb.lbStyle == BS_HATCHED && lb.lbHatch > HS_DIAGCROSS && lb.lbHatch <= kLastSolidHatch) lb.lbStyle = BS_SOLID;
    HBRUSH pattern = nullptr;
    if (lb.lbStyle == BS_DIBPATTERNPT || lb.lbStyle == BS_DIBPATTERN || lb.lbStyle == BS_PATTERN) {
        std::vector<uint8_t> dib;
        UINT usage = lb.lbStyle == BS_PATTERN ? DIB_RGB_COLORS : static_cast<UINT>(lb.lbColor & 0xFFFF);
        if (PackedDibOf(r, 12, usage, &dib)) pattern = CreatePatternBrushFromDib(dib.data(), dib.size(), usage, false);
        if (pattern == nullptr) lb = LOGBRUSH{BS_SOLID, 0, 0};
        else lb.lbHatch = reinterpret_cast<ULONG_PTR>(pattern);
    }
    HPEN pen = ExtCreatePen(style, width, &lb, entries, entries ? dashes.data() : nullptr);
    if (pattern) DeleteObject(pattern);
    // A pen GDI refuses (a hatch past 11, dashes for a style that takes none) leaves the
    // index empty: selecting it keeps the DC's pen, as the reference renders show.
    StoreObject(p, index, pen);
    return pen ? Result::Played : Result::Malformed;
}

// As GDI plays it: the hatch values past HS_DIAGCROSS up to 11 give a solid brush of the
// colour; anything else it cannot make leaves the index empty, so selecting it later
// keeps the brush the DC has.
Result CreateBrushRec(Playback& p, const Record& r) {
    NEED(24);
    LOGBRUSH lb{r.U32(12), r.U32(16), r.U32(20)};
    if (lb.lbStyle == BS_HATCHED && lb.lbHatch > HS_DIAGCROSS && lb.lbHatch <= kLastSolidHatch) lb.lbStyle = BS_SOLID;
    HBRUSH brush = nullptr;
    if (lb.lbStyle == BS_SOLID || lb.lbStyle == BS_NULL || lb.lbStyle == BS_HATCHED) brush = CreateBrushIndirect(&lb);
    StoreObject(p, r.U32(8), brush);
    return brush ? Result::Played : Result::Malformed;
}

Result CreateDibPatternBrushRec(Playback& p, const Record& r) {
    NEED(32);
    UINT usage = r.U32(12);
    std::vector<uint8_t> dib;
    HBRUSH brush = nullptr;
    if (usage <= DIB_PAL_INDICES && PackedDibOf(r, 16, usage, &dib))
        brush = CreatePatternBrushFromDib(dib.data(), dib.size(), usage, false);
    StoreObject(p, r.U32(8), brush ? brush : CreateSolidBrush(RGB(0, 0, 0)));
    return brush ? Result::Played : Result::Malformed;
}

// As GDI plays it: with DIB_PAL_INDICES the bits are a device-dependent bitmap (rows
// top-down, padded to 16 bits) in the text and background colours; otherwise the DIB
// paints with its own colour table, read where it would follow the header even when the
// record's header size leaves it out.
Result CreateMonoBrushRec(Playback& p, const Record& r) {
    NEED(32);
    UINT usage = r.U32(12);
    const uint8_t *bmi, *bits;
    size_t bmiBytes, bitsBytes;
    HBRUSH brush = nullptr;
    DibLayout layout;
    if (r.Range(16, 20, &bmi, &bmiBytes) && r.Range(24, 28, &bits, &bitsBytes) && bmiBytes >= 16) {
        size_t headerAt = static_cast<size_t>(bmi - r.data), available = r.size - headerAt;
        if (usage == DIB_PAL_INDICES && MeasureDibHeader(bmi, bmiBytes, DIB_PAL_INDICES, &layout) &&
            layout.bitCount == 1) {
            size_t rowBytes = ((static_cast<size_t>(layout.width) + 15) / 16) * 2;
            std::vector<uint8_t> dib = DibFromMonoRows(layout.width, layout.height, rowBytes, bits, bitsBytes);
            if (!dib.empty()) brush = CreatePatternBrushFromDib(dib.data(), dib.size(), DIB_RGB_COLORS, true);
        } else if (usage == DIB_RGB_COLORS && MeasureDibHeader(bmi, available, usage, &layout)) {
            size_t infoBytes = layout.colorTableOffset + static_cast<size_t>(layout.colorCount) * layout.colorEntrySize;
            std::vector<uint8_t> dib(bmi, bmi + infoBytes);
            dib.insert(dib.end(), bits, bits + bitsBytes);
            brush = CreatePatternBrushFromDib(dib.data(), dib.size(), usage, false);
        }
    }
    StoreObject(p, r.U32(8), brush ? brush : CreateSolidBrush(RGB(0, 0, 0)));
    return brush ? Result::Played : Result::Malformed;
}

Result CreatePaletteRec(Playback& p, const Record& r) {
    NEED(20);
    uint32_t count = r.U16(14);
    if (count == 0 || !r.Has(16, static_cast<size_t>(count) * 4)) return Result::Malformed;
    std::vector<PALETTEENTRY> entries(count);
    std::memcpy(entries.data(), r.data + 16, static_cast<size_t>(count) * 4);
    StoreObject(p, r.U32(8), InsertPalette(std::move(entries)));
    return Result::Played;
}

Result SelectObjectRec(Playback& p, const Record& r) {
    NEED(12);
    HGDIOBJ object = ObjectAt(p, r.U32(8));
    if (object == nullptr) return Result::Malformed;
    if (GetObjectType(object) == OBJ_PAL) return Result::Malformed;
    SelectObject(p.hdc, object);
    return Result::Played;
}

Result DeleteObjectRec(Playback& p, const Record& r) {
    NEED(12);
    uint32_t index = r.U32(8);
    if (index & ENHMETA_STOCK_OBJECT) return Result::Played;  // stock objects are never deleted
    HGDIOBJ object = ObjectAt(p, index);
    if (object == nullptr) return Result::Malformed;
    DeleteObject(object);
    p.objects[index] = nullptr;
    return Result::Played;
}

Result SelectPaletteRec(Playback& p, const Record& r) {
    NEED(12);
    HGDIOBJ pal = ObjectAt(p, r.U32(8));
    if (pal == nullptr || GetObjectType(pal) != OBJ_PAL) return Result::Malformed;
    SelectPalette(p.hdc, static_cast<HPALETTE>(pal), FALSE);
    return Result::Played;
}

Result SetPaletteEntriesRec(Playback& p, const Record& r) {
    NEED(20);
    HGDIOBJ pal = ObjectAt(p, r.U32(8));
    uint32_t start = r.U32(12), count = r.U32(16);
    if (pal == nullptr || !r.Has(20, static_cast<size_t>(count) * 4)) return Result::Malformed;
    std::vector<PALETTEENTRY> entries(count);
    if (count) std::memcpy(entries.data(), r.data + 20, static_cast<size_t>(count) * 4);
    SetPaletteEntries(static_cast<HPALETTE>(pal), start, count, entries.data());
    return Result::Played;
}

Result ResizePaletteRec(Playback& p, const Record& r) {
    NEED(16);
    HGDIOBJ pal = ObjectAt(p, r.U32(8));
    if (pal == nullptr) return Result::Malformed;
    ResizePalette(static_cast<HPALETTE>(pal), r.U32(12));
    return Result::Played;
}

}  // namespace

const HandlerEntry kObjectHandlers[] = {
    {37, "EMR_SELECTOBJECT", SelectObjectRec},
    {38, "EMR_CREATEPEN", CreatePenRec},
    {39, "EMR_CREATEBRUSHINDIRECT", CreateBrushRec},
    {40, "EMR_DELETEOBJECT", DeleteObjectRec},
    {48, "EMR_SELECTPALETTE", SelectPaletteRec},
    {49, "EMR_CREATEPALETTE", CreatePaletteRec},
    {50, "EMR_SETPALETTEENTRIES", SetPaletteEntriesRec},
    {51, "EMR_RESIZEPALETTE", ResizePaletteRec},
    {52, "EMR_REALIZEPALETTE", Fields<RealizePalette>},
    {93, "EMR_CREATEMONOBRUSH", CreateMonoBrushRec},
    {94, "EMR_CREATEDIBPATTERNBRUSHPT", CreateDibPatternBrushRec},
    {95, "EMR_EXTCREATEPEN", ExtCreatePenRec},
    {0, nullptr, nullptr},
};

}  // namespace gdi::emf
