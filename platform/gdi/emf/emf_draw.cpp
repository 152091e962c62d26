// EMF drawing records: lines, shapes, the poly families in 32- and 16-bit point forms,
// region painting. Text is in emf_text.cpp.
#include "emf/emf_playback.h"
#include "objects/objects.h"

namespace gdi::emf {
namespace {

// `count` points at byte `at`, PointL (8 bytes) or PointS (4 bytes), inside the record.
bool ReadPoints(const Record& r, size_t at, size_t count, bool small, std::vector<POINT>* out) {
    size_t each = small ? 4 : 8;
    // The order matters: checking `at` first keeps the subtraction from wrapping, and dividing the
    // space left, rather than multiplying `count`, cannot overflow. In a 44-byte record with
    // points at 28, 16 bytes remain, enough for two PointL or four PointS. Passing this test also
    // caps the resize below by the record's own size.
    if (at > r.size || count > (r.size - at) / each) return false;
    out->resize(count);
    for (size_t i = 0; i < count; ++i) {
        size_t o = at + i * each;
        (*out)[i] = small ? POINT{r.I16(o), r.I16(o + 2)} : POINT{r.I32(o), r.I32(o + 4)};
    }
    return true;
}

// Chooses PolyRec's GDI call at compile time. The two To kinds start at the DC's current position
// and move it, so they depend on the records played before them.
enum class Poly { Bezier, Polygon, Polyline, BezierTo, PolylineTo };

// The count is at 24 and the points start at 28; bytes 8 to 23 are not read. Played means the
// record parsed: the GDI call's own result is not looked at.
template <Poly kind, bool small>
Result PolyRec(Playback& p, const Record& r) {
    NEED(28);
    std::vector<POINT> pts;
    if (!ReadPoints(r, 28, r.U32(24), small, &pts)) return Result::Malformed;
    DWORD n = static_cast<DWORD>(pts.size());
    switch (kind) {
        case Poly::Bezier: PolyBezier(p.hdc, pts.data(), n); break;
        case Poly::Polygon: Polygon(p.hdc, pts.data(), static_cast<int>(n)); break;
        case Poly::Polyline: Polyline(p.hdc, pts.data(), static_cast<int>(n)); break;
        case Poly::BezierTo: PolyBezierTo(p.hdc, pts.data(), n); break;
        case Poly::PolylineTo: PolylineTo(p.hdc, pts.data(), n); break;
    }
    return Result::Played;
}

// The polygon count is at 24, the point total at 28, then one 32-bit count per polygon, then all
// points in one run. With counts 3 and 4 the total must be 7 and the points start at 40, so the
// 16-bit form needs 68 bytes.
template <bool polygon, bool small>
Result PolyPolyRec(Playback& p, const Record& r) {
    NEED(32);
    uint32_t polys = r.U32(24), total = r.U32(28);
    // Must come before the vector is sized, so that a huge count is refused instead of allocated.
    if (polys == 0 || polys > (r.size - 32) / 4) return Result::Malformed;
    std::vector<INT> counts(polys);
    // Summed in 64 bits so that wrapping cannot fake a match: counts 0xFFFFFFFF and 4 would wrap
    // to 3 in 32 bits. GDI walks `pts` by these counts, so a sum above the total would read past
    // its end.
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        counts[i] = static_cast<INT>(r.U32(32 + 4 * i));
        sum += r.U32(32 + 4 * i);
    }
    if (sum != total) return Result::Malformed;
    std::vector<POINT> pts;
    // Once the total fits in the record, no single count can exceed it, which also keeps the INT
    // casts above from going negative.
    if (!ReadPoints(r, 32 + 4 * static_cast<size_t>(polys), total, small, &pts)) return Result::Malformed;
    if (polygon) {
        PolyPolygon(p.hdc, pts.data(), counts.data(), static_cast<int>(polys));
    } else {
        // PolyPolyline takes DWORD counts where PolyPolygon takes INT, hence the copy.
        std::vector<DWORD> sizes(counts.begin(), counts.end());
        PolyPolyline(p.hdc, pts.data(), sizes.data(), polys);
    }
    return Result::Played;
}

template <bool small>
Result PolyDrawRec(Playback& p, const Record& r) {
    NEED(28);
    uint32_t count = r.U32(24);
    std::vector<POINT> pts;
    if (!ReadPoints(r, 28, count, small, &pts)) return Result::Malformed;
    // One type byte per point follows the points. Three 16-bit points end at 28 + 12 = 40, so the
    // types take bytes 40 to 42. ReadPoints has already bounded `count`, so this sum stays within
    // the record.
    size_t typesAt = 28 + static_cast<size_t>(count) * (small ? 4 : 8);
    if (!r.Has(typesAt, count)) return Result::Malformed;
    PolyDraw(p.hdc, pts.data(), r.data + typesAt, static_cast<int>(count));
    return Result::Played;
}

// Region records carry RGNDATA in logical units: a temporary region handle plays them.
HRGN ReadRegion(const Record& r, size_t at, size_t bytes) {
    // 32 bytes is the size of RGNDATAHEADER. Null means either too few bytes or data GDI refused,
    // and callers treat both as malformed. A non-null region belongs to the caller, which must
    // delete it.
    if (bytes < 32 || !r.Has(at, bytes)) return nullptr;
    return ExtCreateRegion(nullptr, static_cast<DWORD>(bytes), reinterpret_cast<const RGNDATA*>(r.data + at));
}
Result FillRgnRec(Playback& p, const Record& r) {
    NEED(32);
    HGDIOBJ brush = ObjectAt(p, r.U32(28));
    HRGN rgn = ReadRegion(r, 32, r.U32(24));
    // Both lookups have run by now, so a valid region can exist beside a missing brush and must be
    // released here. The brush stays in the playback's object table and is not deleted.
    if (rgn == nullptr || brush == nullptr) {
        if (rgn) DeleteObject(rgn);
        return Result::Malformed;
    }
    FillRgn(p.hdc, rgn, static_cast<HBRUSH>(brush));
    DeleteObject(rgn);
    return Result::Played;
}
// Differs from FillRgnRec in the frame's width and height at 32 and 36, which push the region data
// to 40.
Result FrameRgnRec(Playback& p, const Record& r) {
    NEED(40);
    HGDIOBJ brush = ObjectAt(p, r.U32(28));
    HRGN rgn = ReadRegion(r, 40, r.U32(24));
    if (rgn == nullptr || brush == nullptr) {
        if (rgn) DeleteObject(rgn);
        return Result::Malformed;
    }
    FrameRgn(p.hdc, rgn, static_cast<HBRUSH>(brush), r.I32(32), r.I32(36));
    DeleteObject(rgn);
    return Result::Played;
}
// Shared by InvertRgn and PaintRgn, whose records name no brush, so the region data starts at 28.
// PaintRgn uses the brush selected in the DC.
template <BOOL(WINAPI* Paint)(HDC, HRGN)>
Result PaintRgnRec(Playback& p, const Record& r) {
    NEED(28);
    HRGN rgn = ReadRegion(r, 28, r.U32(24));
    if (rgn == nullptr) return Result::Malformed;
    Paint(p.hdc, rgn);
    DeleteObject(rgn);
    return Result::Played;
}

// Vertices (x, y and four 16-bit channels) follow the counts, then the rectangles (two
// indexes) or triangles (three).
Result GradientFillRec(Playback& p, const Record& r) {
    NEED(36);
    uint32_t vertices = r.U32(24), objects = r.U32(28), mode = r.U32(32);
    if (mode > GRADIENT_FILL_TRIANGLE) return Result::Malformed;
    size_t perObject = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
    if (vertices > (r.size - 36) / 16) return Result::Malformed;
    size_t meshAt = 36 + static_cast<size_t>(vertices) * 16;
    // The vertex check above guarantees `meshAt` is within the record, so this subtraction cannot
    // wrap. Two vertices put the mesh at 36 + 32 = 68, and one rectangle then needs 76 bytes.
    if (objects > (r.size - meshAt) / perObject) return Result::Malformed;
    std::vector<TRIVERTEX> v(vertices);
    for (uint32_t i = 0; i < vertices; ++i) {
        size_t o = 36 + 16 * static_cast<size_t>(i);
        v[i] = TRIVERTEX{r.I32(o), r.I32(o + 4), r.U16(o + 8), r.U16(o + 10), r.U16(o + 12), r.U16(o + 14)};
    }
    std::vector<ULONG> mesh(objects * perObject / 4);
    for (size_t i = 0; i < mesh.size(); ++i) mesh[i] = r.U32(meshAt + 4 * i);
    // A gradient with no vertices or no objects draws nothing but still counts as played.
    if (vertices > 0 && objects > 0) GdiGradientFill(p.hdc, v.data(), vertices, mesh.data(), objects, mode);
    return Result::Played;
}

}  // namespace

// Keyed by record type and ended by the null row, as the extern declaration gives no length. The
// last template flag picks 16-bit points; PolyPolyRec's first picks polygons over polylines.
// Fields entries read consecutive 32-bit values from offset 8, so the type list must match the
// record's order: LineTo takes those at 8 and 12.
const HandlerEntry kDrawHandlers[] = {
    {2, "EMR_POLYBEZIER", PolyRec<Poly::Bezier, false>},
    {3, "EMR_POLYGON", PolyRec<Poly::Polygon, false>},
    {4, "EMR_POLYLINE", PolyRec<Poly::Polyline, false>},
    {5, "EMR_POLYBEZIERTO", PolyRec<Poly::BezierTo, false>},
    {6, "EMR_POLYLINETO", PolyRec<Poly::PolylineTo, false>},
    {7, "EMR_POLYPOLYLINE", PolyPolyRec<false, false>},
    {8, "EMR_POLYPOLYGON", PolyPolyRec<true, false>},
    {15, "EMR_SETPIXELV", Fields<SetPixelV, int32_t, int32_t, uint32_t>},
    {41, "EMR_ANGLEARC", Fields<AngleArc, int32_t, int32_t, uint32_t, float, float>},
    {42, "EMR_ELLIPSE", Fields<Ellipse, int32_t, int32_t, int32_t, int32_t>},
    {43, "EMR_RECTANGLE", Fields<Rectangle, int32_t, int32_t, int32_t, int32_t>},
    {44, "EMR_ROUNDRECT", Fields<RoundRect, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>},
    {45, "EMR_ARC", Fields<Arc, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>},
    {46, "EMR_CHORD", Fields<Chord, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>},
    {47, "EMR_PIE", Fields<Pie, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>},
    {53, "EMR_EXTFLOODFILL", Fields<ExtFloodFill, int32_t, int32_t, uint32_t, uint32_t>},
    {54, "EMR_LINETO", Fields<LineTo, int32_t, int32_t>},
    {55, "EMR_ARCTO", Fields<ArcTo, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>},
    {56, "EMR_POLYDRAW", PolyDrawRec<false>},
    {71, "EMR_FILLRGN", FillRgnRec},
    {72, "EMR_FRAMERGN", FrameRgnRec},
    {73, "EMR_INVERTRGN", PaintRgnRec<InvertRgn>},
    {74, "EMR_PAINTRGN", PaintRgnRec<PaintRgn>},
    {85, "EMR_POLYBEZIER16", PolyRec<Poly::Bezier, true>},
    {86, "EMR_POLYGON16", PolyRec<Poly::Polygon, true>},
    {87, "EMR_POLYLINE16", PolyRec<Poly::Polyline, true>},
    {88, "EMR_POLYBEZIERTO16", PolyRec<Poly::BezierTo, true>},
    {89, "EMR_POLYLINETO16", PolyRec<Poly::PolylineTo, true>},
    {90, "EMR_POLYPOLYLINE16", PolyPolyRec<false, true>},
    {91, "EMR_POLYPOLYGON16", PolyPolyRec<true, true>},
    {92, "EMR_POLYDRAW16", PolyDrawRec<true>},
    {118, "EMR_GRADIENTFILL", GradientFillRec},
    {0, nullptr, nullptr},
};

}  // namespace gdi::emf
