// EMF records that set DC state: modes, colours, mapping, transforms, clipping,
// SaveDC/RestoreDC and the path bracket.
#include <cmath>

#include "dc/clip.h"
#include "dc/mapping.h"
#include "emf/emf_playback.h"

namespace gdi::emf {
namespace {

// Picks between two readings of the same four bytes at offset 8, then hands the limit to the DC
// without asking for the old value.
Result SetMiterLimitRec(Playback& p, const Record& r) {
    NEED(12);
    // Writers store a float; an integer (the other reading) shows up as a tiny float.
    float f = r.F32(8);
    // A stored float 10.0 has the bits 0x41200000, reads back as 10 and is used as it is. A stored
    // integer 10 reads as a float of about 1.4e-44, below 1, so the bytes are taken again as an
    // integer and give 10.0.
    float limit = std::isfinite(f) && f >= 1.0f ? f : static_cast<float>(r.U32(8));
    SetMiterLimit(p.hdc, limit, nullptr);
    return Result::Played;
}
// Reports Played without touching the DC, so a type bound to this row differs from one with no
// row, for which Find returns null.
Result Ignore(Playback&, const Record&) { return Result::Played; }

// Takes 24 bytes in the member order of XFORM. Starting at 8, the last float ends at byte 32,
// which is the length SetWorldTransformRec asks for.
XFORM ReadXform(const Record& r, size_t at) {
    return XFORM{r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
}
Result SetWorldTransformRec(Playback& p, const Record& r) {
    NEED(32);
    XFORM x = ReadXform(r, 8);
    // GDI accepts a world transform only in GM_ADVANCED, which PlayEnhMetaFile selects before the
    // first record runs.
    SetWorldTransform(p.hdc, &x);
    return Result::Played;
}
Result ModifyWorldTransformRec(Playback& p, const Record& r) {
    NEED(36);
    XFORM x = ReadXform(r, 8);
    // The mode follows the matrix, at byte 32, hence the four extra bytes required here.
    ModifyWorldTransform(p.hdc, &x, r.U32(32));
    return Result::Played;
}

// RGNDATA rectangles of the reference device, mapped onto the output.
bool ReadRegion(const Playback& p, const Record& r, size_t at, size_t bytes, Region* out) {
    // 32 bytes is the fixed part of an RGNDATA header; the whole block must lie in the record
    // before its fields are read.
    if (bytes < 32 || !r.Has(at, bytes)) return false;
    uint32_t headerSize = r.U32(at), count = r.U32(at + 8);
    // Dividing avoids the overflow that count * 16 could cause, and headerSize <= bytes keeps the
    // subtraction from wrapping. With 64 bytes and a 32-byte header, at most 2 rectangles pass. A
    // count of 0 passes too and gives a region made from no rectangles.
    if (headerSize < 32 || headerSize > bytes || count > (bytes - headerSize) / 16) return false;
    std::vector<RECT> rects(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Steps over the header by its stated size, so one longer than 32 bytes still works.
        size_t o = at + headerSize + 16 * i;
        double x0, y0, x1, y1;
        // Only the base matrix applies: the rectangles are in device units, so window, viewport
        // and world transforms set by earlier records must not move them.
        Apply(p.base, r.I32(o), r.I32(o + 4), &x0, &y0);
        Apply(p.base, r.I32(o + 8), r.I32(o + 12), &x1, &y1);
        // Each corner is rounded on its own, so rectangles that share an edge still share it after
        // scaling.
        rects[i] = RECT{RoundCoord(x0), RoundCoord(y0), RoundCoord(x1), RoundCoord(y1)};
    }
    *out = RegionFromRects(rects.data(), rects.size());
    return true;
}

Result ExtSelectClipRgnRec(Playback& p, const Record& r) {
    NEED(16);
    uint32_t bytes = r.U32(8);
    int mode = r.I32(12);
    // Copy mode without data removes the clip. Any other mode with 0 bytes fails the 32-byte
    // minimum in ReadRegion and is malformed.
    if (mode == RGN_COPY && bytes == 0) {
        ApplyClip(*p.dc, nullptr, RGN_COPY);
        return Result::Played;
    }
    Region region;
    // The region is read completely before ApplyClip runs, so a malformed record leaves the clip
    // as it was.
    if (!ReadRegion(p, r, 16, bytes, &region)) return Result::Malformed;
    ApplyClip(*p.dc, &region, mode);
    return Result::Played;
}

// Widening is not built: the record is counted as skipped, and the path is left as it is.
Result WidenPathRec(Playback& p, const Record&) {
    WidenPath(p.hdc);
    return Result::Unsupported;
}

}  // namespace

// Rows pair a record type with the name RecordName returns and its handler. The player's group
// list holds bare pointers without lengths, so the row of zeros must stay last.
const HandlerEntry kStateHandlers[] = {
    {9, "EMR_SETWINDOWEXTEX", Fields<SetWindowExtEx, int32_t, int32_t>},
    {10, "EMR_SETWINDOWORGEX", Fields<SetWindowOrgEx, int32_t, int32_t>},
    {11, "EMR_SETVIEWPORTEXTEX", Fields<SetViewportExtEx, int32_t, int32_t>},
    {12, "EMR_SETVIEWPORTORGEX", Fields<SetViewportOrgEx, int32_t, int32_t>},
    {13, "EMR_SETBRUSHORGEX", Fields<SetBrushOrgEx, int32_t, int32_t>},
    {17, "EMR_SETMAPMODE", Fields<SetMapMode, uint32_t>},
    {18, "EMR_SETBKMODE", Fields<SetBkMode, uint32_t>},
    {19, "EMR_SETPOLYFILLMODE", Fields<SetPolyFillMode, uint32_t>},
    {20, "EMR_SETROP2", Fields<SetROP2, uint32_t>},
    {21, "EMR_SETSTRETCHBLTMODE", Fields<SetStretchBltMode, uint32_t>},
    {23, "EMR_SETCOLORADJUSTMENT", Ignore},
    {24, "EMR_SETTEXTCOLOR", Fields<SetTextColor, uint32_t>},
    {25, "EMR_SETBKCOLOR", Fields<SetBkColor, uint32_t>},
    {26, "EMR_OFFSETCLIPRGN", Fields<OffsetClipRgn, int32_t, int32_t>},
    {27, "EMR_MOVETOEX", Fields<MoveToEx, int32_t, int32_t>},
    {28, "EMR_SETMETARGN", Fields<SetMetaRgn>},
    {29, "EMR_EXCLUDECLIPRECT", Fields<ExcludeClipRect, int32_t, int32_t, int32_t, int32_t>},
    {30, "EMR_INTERSECTCLIPRECT", Fields<IntersectClipRect, int32_t, int32_t, int32_t, int32_t>},
    {31, "EMR_SCALEVIEWPORTEXTEX", Fields<ScaleViewportExtEx, int32_t, int32_t, int32_t, int32_t>},
    {32, "EMR_SCALEWINDOWEXTEX", Fields<ScaleWindowExtEx, int32_t, int32_t, int32_t, int32_t>},
    {33, "EMR_SAVEDC", Fields<SaveDC>},
    {34, "EMR_RESTOREDC", Fields<RestoreDC, int32_t>},
    {35, "EMR_SETWORLDTRANSFORM", SetWorldTransformRec},
    {36, "EMR_MODIFYWORLDTRANSFORM", ModifyWorldTransformRec},
    {57, "EMR_SETARCDIRECTION", Fields<SetArcDirection, uint32_t>},
    {58, "EMR_SETMITERLIMIT", SetMiterLimitRec},
    {59, "EMR_BEGINPATH", Fields<BeginPath>},
    {60, "EMR_ENDPATH", Fields<EndPath>},
    {61, "EMR_CLOSEFIGURE", Fields<CloseFigure>},
    {62, "EMR_FILLPATH", Fields<FillPath>},
    {63, "EMR_STROKEANDFILLPATH", Fields<StrokeAndFillPath>},
    {64, "EMR_STROKEPATH", Fields<StrokePath>},
    {65, "EMR_FLATTENPATH", Fields<FlattenPath>},
    {66, "EMR_WIDENPATH", WidenPathRec},
    {67, "EMR_SELECTCLIPPATH", Fields<SelectClipPath, int32_t>},
    {68, "EMR_ABORTPATH", Fields<AbortPath>},
    {75, "EMR_EXTSELECTCLIPRGN", ExtSelectClipRgnRec},
    {115, "EMR_SETLAYOUT", Fields<SetLayout, uint32_t>},
    // Colour management, font mapping hints, OpenGL, driver escapes and comments change
    // nothing on a 24-bit display DC.
    {70, "EMR_COMMENT", Ignore},
    {98, "EMR_SETICMMODE", Ignore},
    {99, "EMR_CREATECOLORSPACE", Ignore},
    {100, "EMR_SETCOLORSPACE", Ignore},
    {101, "EMR_DELETECOLORSPACE", Ignore},
    {102, "EMR_GLSRECORD", Ignore},
    {103, "EMR_GLSBOUNDEDRECORD", Ignore},
    {104, "EMR_PIXELFORMAT", Ignore},
    {105, "EMR_DRAWESCAPE", Ignore},
    {106, "EMR_EXTESCAPE", Ignore},
    {109, "EMR_FORCEUFIMAPPING", Ignore},
    {110, "EMR_NAMEDESCAPE", Ignore},
    {111, "EMR_COLORCORRECTPALETTE", Ignore},
    {112, "EMR_SETICMPROFILEA", Ignore},
    {113, "EMR_SETICMPROFILEW", Ignore},
    {119, "EMR_SETLINKEDUFIS", Ignore},
    {121, "EMR_COLORMATCHTOTARGETW", Ignore},
    {122, "EMR_CREATECOLORSPACEW", Ignore},
    {0, nullptr, nullptr},
};

}  // namespace gdi::emf
