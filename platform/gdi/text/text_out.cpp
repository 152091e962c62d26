// ExtTextOut and the calls built on it: the DC's font realized for its transform, the
// string laid out, then, in GDI's order, the ETO_OPAQUE rectangle, the opaque
// background of the text cells, the glyphs and the underline and strike-out lines.
#include <cmath>
#include <memory>
#include <vector>

#include "dc/clip.h"
#include "dc/mapping.h"
#include "text/charset.h"
#include "text/glyph_blit.h"
#include "text/text_api.h"
#include "text/text_dc.h"
#include "text/text_layout.h"
#include "text/text_playback.h"

using namespace gdi;
using namespace gdi::text;

namespace {

raster::Brush SolidBrush(uint32_t color) {
    raster::Brush b;
    b.style = BS_SOLID;
    b.color = color;
    return b;
}

// A band along the baseline, from `from` to `to` pixels along it and from `top` to
// `bottom` pixels across it (down positive), filled with a colour.
void FillBand(device::Device& d, const raster::Target& t, const RealizedFont& f, double ox, double oy, double from,
              double to, double top, double bottom, uint32_t color) {
    raster::DrawState st;
    st.rop2 = R2_COPYPEN;
    raster::Brush brush = SolidBrush(color);
    if (f.axisAligned) {
        RECT rc{static_cast<LONG>(std::lround(ox + from)), static_cast<LONG>(std::lround(oy + top)),
                static_cast<LONG>(std::lround(ox + to)), static_cast<LONG>(std::lround(oy + bottom))};
        d.PatBlt(t, st, rc, PATCOPY, brush);
        return;
    }
    auto corner = [&](double a, double d) {
        double x = ox + a * f.alongX + d * f.downX, y = oy + a * f.alongY + d * f.downY;
        return raster::PointFx{static_cast<int32_t>(std::lround(x * 16)), static_cast<int32_t>(std::lround(y * 16))};
    };
    raster::PointFx pts[4] = {corner(from, top), corner(to, top), corner(to, bottom), corner(from, bottom)};
    int four = 4;
    d.FillPolygonsFx(t, st, brush, pts, &four, 1, WINDING);
}

// The glyphs of one run as the raster engine draws them, for a device that asks.
class RunShapes final : public device::GlyphShapes {
public:
    RunShapes(const RealizedFont& font, const TextLayout& layout, const std::vector<uint32_t>& glyphs)
        : font_(font), layout_(layout), glyphs_(glyphs) {}

    bool Shape(size_t index, device::GlyphShape* out) const noexcept override {
        if (index >= glyphs_.size()) return false;
        const GlyphImage* g = layout_.images[index].get();
        // Glyphs too large for an image are drawn from their outline, as here.
        if (g == nullptr || g->isOutline) return ShapeGlyph(font_, glyphs_[index], out);
        try {
            out->full = font_.smoothed ? 15 : 1;
            out->left = g->left, out->top = g->top, out->width = g->width, out->height = g->height;
            out->lit = g->coverage;
            out->advance = g->advance;
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    const RealizedFont& font_;
    const TextLayout& layout_;
    const std::vector<uint32_t>& glyphs_;
};

// The glyphs again as text, for a device that keeps text as text: the face's own glyphs
// at the origins the glyph images were put at, with their characters.
void DrawTextGlyphs(device::Device& d, const raster::Target& target, const RealizedFont& font, const TextLayout& layout,
                    const std::vector<uint32_t>& glyphs, UINT options, const uint16_t* text, double ox, double oy,
                    uint32_t color) {
    const size_t count = glyphs.size();
    std::vector<double> x(count), y(count);
    std::vector<uint32_t> ids(count);
    std::unique_ptr<bool[]> drawn(new bool[count]);
    std::unique_ptr<uint8_t[]> which(new uint8_t[count]);
    for (size_t i = 0; i < count; ++i) {
        const GlyphImage* g = layout.images[i].get();
        drawn[i] = g != nullptr;
        const double gx = ox + layout.offsetX[i], gy = oy + layout.offsetY[i];
        // Glyph images sit at whole pixels, outlines at sixteenths.
        const bool outline = g != nullptr && g->isOutline;
        x[i] = outline ? std::lround(gx * 16) / 16.0 : static_cast<double>(std::lround(gx));
        y[i] = outline ? std::lround(gy * 16) / 16.0 : static_cast<double>(std::lround(gy));
        which[i] = (glyphs[i] & kFallbackGlyph) != 0 ? 1 : 0;
        ids[i] = glyphs[i] & ~kFallbackGlyph;
    }
    device::GlyphFace faces[2];
    device::GlyphRun run;
    for (int f = 0; f < 2; ++f) {
        FaceGeometry g;
        if (!DescribeFace(font, f == 1, &g)) continue;
        faces[f] = device::GlyphFace{g.path, g.index, g.xx, g.xy, g.yx, g.yy, g.bold, g.oblique, g.smoothed, g.ppemX,
                                     g.ppemY};
        run.faces[f] = &faces[f];
    }
    run.glyphs = ids.data();
    run.face = which.get();
    run.x = x.data();
    run.y = y.data();
    run.drawn = drawn.get();
    run.count = count;
    run.chars = (options & ETO_GLYPH_INDEX) ? nullptr : text;
    run.color = color;
    const RunShapes shapes(font, layout, glyphs);
    run.shapes = &shapes;
    d.Glyphs(target, run);
}

bool DrawText(Dc& dc, int x, int y, UINT options, const RECT* rect, const uint16_t* text, UINT count, const INT* dx,
              bool advanced) {
    DcState& s = dc.state;
    bool updateCp = (s.textAlign & TA_UPDATECP) != 0;
    double lx = updateCp ? s.current.x : x, ly = updateCp ? s.current.y : y;
    Matrix m = DeviceMatrix(s);

    // ETO_OPAQUE paints its rectangle in the background colour whatever the mode.
    raster::Target target = TargetOf(dc);
    Region clipped;
    if (rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
        Region box = LogicalRectRegion(s, rect->left, rect->top, rect->right, rect->bottom);
        if (options & ETO_OPAQUE) {
            raster::DrawState st = DrawStateOf(dc);
            st.rop2 = R2_COPYPEN;
            dc.device->FillRegion(target, st, box, SolidBrush(ResolveColor(dc, s.bkColor)));
        }
        if (options & ETO_CLIPPED) {
            // An upright box reads only the clip's bands in its rows.
            if (target.clip == nullptr) clipped = std::move(box);
            else if (box.rects.size() == 1) clipped = RegionAndRect(*target.clip, box.rects[0]);
            else clipped = CombineRegions(*target.clip, box, RGN_AND);
            raster::ClipTarget(target, &clipped);
        }
    }
    if (count == 0) return true;

    RealizedFont font;
    if (!RealizeFont(SelectedLogFont(dc), m, advanced, &font)) return false;
    std::vector<uint32_t> glyphs(count);
    for (UINT i = 0; i < count; ++i) glyphs[i] = (options & ETO_GLYPH_INDEX) ? text[i] : GlyphIndex(font, text[i]);
    LayoutRequest req;
    req.glyphs = glyphs.data();
    req.chars = (options & ETO_GLYPH_INDEX) ? nullptr : text;
    req.count = count;
    req.dx = dx;
    req.pdy = dx != nullptr && (options & ETO_PDY) != 0;
    req.charExtra = s.textCharExtra;
    req.breakExtra = s.breakExtra;
    req.breakCount = s.breakCount;
    TextLayout layout;
    if (!LayoutText(font, req, &layout)) return false;

    // The start of the baseline: the reference point moved by the alignment.
    double rx, ry;
    Apply(m, lx, ly, &rx, &ry);
    double ox = font.axisAligned ? std::round(rx) : rx, oy = font.axisAligned ? std::round(ry) : ry;
    const FontMetrics& fm = font.metrics;
    // Right and centred text put the end (the middle) of the run on the reference point,
    // across the baseline too when y advances moved it.
    double shift = 0, shiftAcross = 0;
    switch (s.textAlign & TA_CENTER) {
        case TA_RIGHT: shift = layout.width, shiftAcross = layout.across; break;
        case TA_CENTER:
            shift = font.axisAligned ? std::floor(layout.width / 2) : layout.width / 2;
            shiftAcross = font.axisAligned ? std::floor(layout.across / 2) : layout.across / 2;
            break;
        default: break;
    }
    double drop = 0;
    switch (s.textAlign & TA_BASELINE) {
        case TA_BASELINE: drop = 0; break;
        case TA_BOTTOM: drop = -fm.descent; break;
        default: drop = fm.ascent; break;
    }
    // The alignment offset goes through whole logical units, as the reported metrics do.
    if (font.axisAligned && drop != 0 && font.logicalToDown > 0)
        drop = std::round(std::round(drop / font.logicalToDown) * font.logicalToDown);
    ox += -shift * font.alongX + (drop - shiftAcross) * font.downX;
    oy += -shift * font.alongY + (drop - shiftAcross) * font.downY;

    uint32_t textColor = ResolveColor(dc, s.textColor);
    if (s.bkMode == OPAQUE)
        FillBand(*dc.device, target, font, ox, oy, 0, layout.width, -fm.ascent, fm.descent,
                 ResolveColor(dc, s.bkColor));
    for (UINT i = 0; i < count; ++i) {
        const GlyphImage* g = layout.images[i].get();
        if (g == nullptr) continue;
        double gx = ox + layout.offsetX[i], gy = oy + layout.offsetY[i];
        DrawGlyph(*dc.device, target, *g, static_cast<int>(std::lround(gx)), static_cast<int>(std::lround(gy)),
                  static_cast<int>(std::lround(gx * 16)), static_cast<int>(std::lround(gy * 16)), textColor,
                  font.smoothed);
    }
    DrawTextGlyphs(*dc.device, target, font, layout, glyphs, options, text, ox, oy, textColor);
    if (font.underline)
        FillBand(*dc.device, target, font, ox, oy, 0, layout.width, fm.underlinePosition,
                 fm.underlinePosition + fm.underlineThickness, textColor);
    if (font.strikeOut)
        FillBand(*dc.device, target, font, ox, oy, 0, layout.width, -fm.strikeoutPosition,
                 -fm.strikeoutPosition + fm.strikeoutThickness, textColor);

    if (updateCp) {
        // The pen goes to the far end for left-aligned text and to the near end for
        // right-aligned text, across the baseline too by the y advances; centred text
        // leaves it where it was.
        UINT h = s.textAlign & TA_CENTER;
        if (h != TA_CENTER) {
            double along = h == TA_RIGHT ? -layout.width : layout.width;
            double across = h == TA_RIGHT ? -layout.across : layout.across;
            Matrix inv;
            if (Invert(m, &inv)) {
                double ex = rx + along * font.alongX + across * font.downX;
                double ey = ry + along * font.alongY + across * font.downY, nx, ny;
                Apply(inv, ex, ey, &nx, &ny);
                s.current = POINT{RoundCoord(nx), RoundCoord(ny)};
            }
        }
    }
    return true;
}

// A null string counts as empty, so its rectangle is still painted. One that is too long is
// refused before anything is drawn.
BOOL TextW(HDC hdc, int x, int y, UINT options, const RECT* lprect, const WCHAR* lpString, UINT c, const INT* lpDx,
           int graphicsMode) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (lpString == nullptr) c = 0;
    if (c > kMaxTextLength) return FALSE;
    bool advanced = (graphicsMode == 0 ? dc->state.mapping.graphicsMode() : graphicsMode) == GM_ADVANCED;
    try {
        return DrawText(*dc, x, y, options, lprect, lpString, c, lpDx, advanced) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

// Widens the bytes to 16 bits and adapts dx to match, then draws through DrawText as TextW does.
// Here c and the length limit count bytes.
BOOL TextA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c, const INT* lpDx,
           int graphicsMode) {
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (lpString == nullptr) c = 0;
    if (c > kMaxTextLength) return FALSE;
    bool advanced = (graphicsMode == 0 ? dc->state.mapping.graphicsMode() : graphicsMode) == GM_ADVANCED;
    try {
        if (options & ETO_GLYPH_INDEX) {
            // Glyph indices given as bytes.
            std::vector<uint16_t> glyphs(lpString, lpString + c);
            // Where char is signed, byte 0x80 was widened to 0xFF80; the mask brings it back to
            // 0x80.
            for (uint16_t& g : glyphs) g &= 0xFF;
            return DrawText(*dc, x, y, options, lprect, glyphs.data(), c, lpDx, advanced) ? TRUE : FALSE;
        }
        std::vector<uint16_t> text;
        std::vector<size_t> first;
        if (!DecodeAnsi(lpString, c, SelectedCharset(*dc), &text, &first)) return FALSE;
        // One dx per byte: a double-byte character advances by the sum of its two.
        std::vector<INT> dx;
        bool pdy = (options & ETO_PDY) != 0;
        if (lpDx != nullptr) {
            size_t stride = pdy ? 2 : 1;
            dx.assign(text.size() * stride, 0);
            for (size_t i = 0; i < text.size(); ++i) {
                // A character's bytes run up to the start of the next one, or to c for the last.
                // With a double-byte character followed by a single byte, first is 0, 2 and a dx
                // of 5, 6, 7 becomes 11, 7. With ETO_PDY the x and y parts are summed separately.
                size_t end = i + 1 < text.size() ? first[i + 1] : c;
                for (size_t b = first[i]; b < end; ++b)
                    for (size_t k = 0; k < stride; ++k) dx[i * stride + k] += lpDx[b * stride + k];
            }
        }
        // The count is in characters, to match the merged dx. A missing dx must stay null, since
        // an array of zeros would stack the glyphs on one spot.
        return DrawText(*dc, x, y, options, lprect, text.data(), static_cast<UINT>(text.size()),
                        lpDx != nullptr ? dx.data() : nullptr, advanced)
                   ? TRUE
                   : FALSE;
    } catch (...) {
        return FALSE;
    }
}

}  // namespace

namespace gdi::text {

// The function is noexcept and relies on TextW turning exceptions into FALSE; the same goes for
// PlayTextA and TextA.
bool PlayTextW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count, const INT* dx,
               int graphicsMode) noexcept {
    return TextW(hdc, x, y, options, rect, text, count, dx, graphicsMode) != FALSE;
}

bool PlayTextA(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const INT* dx,
               int graphicsMode) noexcept {
    return TextA(hdc, x, y, options, rect, text, count, dx, graphicsMode) != FALSE;
}

}  // namespace gdi::text

extern "C" {

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, const WCHAR* lpString, UINT c,
                        const INT* lpDx) {
    return TextW(hdc, x, y, options, lprect, lpString, c, lpDx, 0);
}

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                        const INT* lpDx) {
    return TextA(hdc, x, y, options, lprect, lpString, c, lpDx, 0);
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, const WCHAR* lpString, int c) {
    // ExtTextOutW takes an unsigned count, in which a negative value would look like a very long
    // string.
    if (c < 0) return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    if (c < 0) return FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

// Stops at the first string that fails, leaving the earlier ones drawn; zero strings is a success.
// The rectangle is passed each time, but DrawText looks at it only when the flags hold ETO_OPAQUE
// or ETO_CLIPPED.
BOOL WINAPI PolyTextOutW(HDC hdc, const POLYTEXTW* ppt, int nstrings) {
    if (ppt == nullptr || nstrings < 0) return FALSE;
    for (int i = 0; i < nstrings; ++i) {
        const POLYTEXTW& p = ppt[i];
        if (!ExtTextOutW(hdc, p.x, p.y, p.uiFlags, &p.rcl, p.lpstr, p.n, p.pdx)) return FALSE;
    }
    return TRUE;
}

BOOL WINAPI PolyTextOutA(HDC hdc, const POLYTEXTA* ppt, int nstrings) {
    if (ppt == nullptr || nstrings < 0) return FALSE;
    for (int i = 0; i < nstrings; ++i) {
        const POLYTEXTA& p = ppt[i];
        // As in ExtTextOutA, n counts bytes and pdx has its entries per byte.
        if (!ExtTextOutA(hdc, p.x, p.y, p.uiFlags, &p.rcl, p.lpstr, p.n, p.pdx)) return FALSE;
    }
    return TRUE;
}

}  // extern "C"
