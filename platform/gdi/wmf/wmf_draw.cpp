// WMF drawing records. Parameters are stored last argument first; point arrays are
// pairs of 16-bit x, y.
#include "wmf/wmf_playback.h"

namespace gdi::wmf {
namespace {

// Reads `count` points starting at parameter word `first`, checked against the record.
bool ReadPoints(const Record& r, size_t first, size_t count, std::vector<POINT>* out) {
    // Checking `first` before subtracting keeps the unsigned difference from wrapping, and halving
    // the words left avoids an overflow in 2 * count. With 9 words and `first` 1, at most (9 - 1)
    // / 2 = 4 points pass.
    if (first > r.Words() || count > (r.Words() - first) / 2) return false;
    // Sized only after the check, so the record's own length bounds the allocation.
    out->resize(count);
    for (size_t i = 0; i < count; ++i) (*out)[i] = POINT{r.I16(first + 2 * i), r.I16(first + 2 * i + 1)};
    return true;
}

Result PolylineRec(Playback& p, const Record& r) {
    NEED(1);
    std::vector<POINT> pts;
    int16_t n = r.I16(0);
    // The count is signed, so a negative one is refused before the cast would make it huge.
    if (n < 0 || !ReadPoints(r, 1, static_cast<size_t>(n), &pts)) return Result::Malformed;
    // A count of 0 or 1 is well formed but draws nothing, and the record still counts as played.
    if (n >= 2) Polyline(p.hdc, pts.data(), n);
    return Result::Played;
}
Result PolygonRec(Playback& p, const Record& r) {
    NEED(1);
    std::vector<POINT> pts;
    int16_t n = r.I16(0);
    if (n < 0 || !ReadPoints(r, 1, static_cast<size_t>(n), &pts)) return Result::Malformed;
    if (n >= 2) Polygon(p.hdc, pts.data(), n);
    return Result::Played;
}
Result PolyPolygonRec(Playback& p, const Record& r) {
    NEED(1);
    size_t polys = r.U16(0);
    // NEED(1) keeps Words() - 1 from wrapping, and this bound keeps each count read below inside
    // the record.
    if (polys == 0 || polys > r.Words() - 1) return Result::Malformed;
    std::vector<INT> counts(polys);
    size_t total = 0;
    for (size_t i = 0; i < polys; ++i) {
        // Counts are read unsigned, up to 65535 each; the sum of at most 65535 of them still fits
        // a 32-bit size_t.
        counts[i] = r.U16(1 + i);
        total += static_cast<size_t>(counts[i]);
    }
    std::vector<POINT> pts;
    // The points follow the counts. Two polygons of 3 and 4 points have counts in words 1 and 2
    // and 7 points in words 3 to 16. Checking the sum ensures PolyPolygon finds as many points as
    // the counts promise.
    if (!ReadPoints(r, 1 + polys, total, &pts)) return Result::Malformed;
    // GDI refuses the whole call when a polygon has fewer than two points.
    PolyPolygon(p.hdc, pts.data(), counts.data(), static_cast<int>(polys));
    return Result::Played;
}
Result FloodFillRec(Playback& p, const Record& r) {
    NEED(4);
    // The colour takes words 0 and 1, then come y and x. The record has no fill type, so 0
    // (FLOODFILLBORDER) is supplied here: the fill spreads until it meets that colour.
    ExtFloodFill(p.hdc, r.I16(3), r.I16(2), r.U32(0), 0);
    return Result::Played;
}
// FILLREGION stores the brush first and the region second; FRAMEREGION stores the
// stroke height, the stroke width, the brush and then the region (measured against GDI).
Result FillRegionRec(Playback& p, const Record& r) {
    NEED(2);
    HGDIOBJ brush = ObjectAt(p, r.U16(0)), rgn = ObjectAt(p, r.U16(1));
    // An empty or out-of-range slot gives null, and the record is dropped before any drawing.
    if (rgn == nullptr || brush == nullptr) return Result::Malformed;
    FillRgn(p.hdc, static_cast<HRGN>(rgn), static_cast<HBRUSH>(brush));
    return Result::Played;
}
Result FrameRegionRec(Playback& p, const Record& r) {
    NEED(4);
    HGDIOBJ brush = ObjectAt(p, r.U16(2)), rgn = ObjectAt(p, r.U16(3));
    if (rgn == nullptr || brush == nullptr) return Result::Malformed;
    // FrameRgn takes width before height, the reverse of their stored order, hence word 1 before
    // word 0.
    FrameRgn(p.hdc, static_cast<HRGN>(rgn), static_cast<HBRUSH>(brush), r.I16(1), r.I16(0));
    return Result::Played;
}
Result InvertRegionRec(Playback& p, const Record& r) {
    NEED(1);
    HGDIOBJ rgn = ObjectAt(p, r.U16(0));
    if (rgn == nullptr) return Result::Malformed;
    InvertRgn(p.hdc, static_cast<HRGN>(rgn));
    return Result::Played;
}
Result PaintRegionRec(Playback& p, const Record& r) {
    NEED(1);
    HGDIOBJ rgn = ObjectAt(p, r.U16(0));
    if (rgn == nullptr) return Result::Malformed;
    // No slot names a brush here; PaintRgn uses the one selected into the DC.
    PaintRgn(p.hdc, static_cast<HRGN>(rgn));
    return Result::Played;
}

}  // namespace

// Lookup goes by the low byte of the function, so a new entry's low byte must differ from those in
// the other groups too. Fields entries list types in call order and read them backwards: SetPixel
// takes x from word 3, y from word 2 and the colour from words 0 and 1.
const HandlerEntry kDrawHandlers[] = {
    {0x0213, "META_LINETO", Fields<LineTo, int16_t, int16_t>},
    {0x041B, "META_RECTANGLE", Fields<Rectangle, int16_t, int16_t, int16_t, int16_t>},
    {0x0418, "META_ELLIPSE", Fields<Ellipse, int16_t, int16_t, int16_t, int16_t>},
    {0x061C, "META_ROUNDRECT", Fields<RoundRect, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t>},
    {0x0817, "META_ARC", Fields<Arc, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t>},
    {0x081A, "META_PIE", Fields<Pie, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t>},
    {0x0830, "META_CHORD", Fields<Chord, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t>},
    {0x0325, "META_POLYLINE", PolylineRec},
    {0x0324, "META_POLYGON", PolygonRec},
    {0x0538, "META_POLYPOLYGON", PolyPolygonRec},
    {0x041F, "META_SETPIXEL", Fields<SetPixel, int16_t, int16_t, uint32_t>},
    {0x0419, "META_FLOODFILL", FloodFillRec},
    {0x0548, "META_EXTFLOODFILL", Fields<ExtFloodFill, int16_t, int16_t, uint32_t, uint16_t>},
    {0x061D, "META_PATBLT", Fields<PatBlt, int16_t, int16_t, int16_t, int16_t, uint32_t>},
    {0x0228, "META_FILLREGION", FillRegionRec},
    {0x0429, "META_FRAMEREGION", FrameRegionRec},
    {0x012A, "META_INVERTREGION", InvertRegionRec},
    {0x012B, "META_PAINTREGION", PaintRegionRec},
    {0, nullptr, nullptr},
};

}  // namespace gdi::wmf
