#include "vector/vector_glyph_font.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace gdi::vector {
namespace {

const cairo_user_data_key_t kShapedFontKey{};

// How far a lit pixel's outer edges lie inside it.
constexpr double kPixelInset = 1.0 / 8;

void DeleteShapedFont(void* data) { delete static_cast<ShapedFont*>(data); }

// The outline as a path; false when it has no points.
bool ShapePath(cairo_t* cr, const device::GlyphShape& g) {
    size_t at = 0;
    for (const device::GlyphShape::Op op : g.ops) {
        const size_t need = op == device::GlyphShape::kCubic ? 6 : 2;
        if (at + need > g.xy.size()) break;
        const double* p = &g.xy[at];
        switch (op) {
            case device::GlyphShape::kMove: cairo_close_path(cr), cairo_move_to(cr, p[0], p[1]); break;
            case device::GlyphShape::kLine: cairo_line_to(cr, p[0], p[1]); break;
            case device::GlyphShape::kCubic: cairo_curve_to(cr, p[0], p[1], p[2], p[3], p[4], p[5]); break;
        }
        at += need;
    }
    cairo_close_path(cr);
    return at > 0;
}

// The least coverage of the pixels a glyph's shape holds: half (the image of the partly
// covered pixels, drawn over the text, gives those their colour), or any at all for a
// faint glyph that covers none by half, which would otherwise be no text at all.
uint8_t LeastLit(const device::GlyphShape& g) {
    const uint8_t half = static_cast<uint8_t>((g.full + 1) / 2);
    for (uint8_t v : g.lit)
        if (v >= half) return half;
    return 1;
}

// The pixels a glyph lights: each run of them in a row a rectangle (one down the rows
// that repeat it), and where two rows' runs lie one over the other a bridge across the
// rows' seam. Every edge lies a little inside the pixels: readers light each pixel a fill
// touches (and the one its far edge lies on), so that each lights exactly these pixels,
// while the bridges leave no seam when the glyph is drawn larger.
bool LitPath(cairo_t* cr, const device::GlyphShape& g) {
    if (g.width <= 0 || g.height <= 0 || g.lit.size() != static_cast<size_t>(g.width) * g.height) return false;
    const uint8_t least = LeastLit(g);
    auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < g.width && y < g.height &&
               g.lit[static_cast<size_t>(y) * static_cast<size_t>(g.width) + x] >= least;
    };
    // Whether [x, end) is the whole of a run in row y.
    auto wholeRun = [&](int x, int end, int y) {
        if (lit(x - 1, y) || lit(end, y)) return false;
        for (int i = x; i < end; ++i)
            if (!lit(i, y)) return false;
        return true;
    };
    const double e = kPixelInset;
    bool any = false;
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width;) {
            if (!lit(x, y)) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (lit(end, y)) ++end;
            // The same run in the rows below makes one rectangle down them all.
            if (!wholeRun(x, end, y - 1)) {
                int bottom = y + 1;
                while (wholeRun(x, end, bottom)) ++bottom;
                cairo_rectangle(cr, g.left + x + e, g.top + y + e, end - x - 2 * e, bottom - y - 2 * e);
                any = true;
            }
            x = end;
        }
        for (int x = 0; x < g.width;) {
            if (!lit(x, y) || !lit(x, y + 1)) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (lit(end, y) && lit(end, y + 1)) ++end;
            if (!wholeRun(x, end, y) || !wholeRun(x, end, y + 1))
                cairo_rectangle(cr, g.left + x + e, g.top + y + 1 - e, end - x - 2 * e, 2 * e);
            x = end;
        }
    }
    return any;
}

// The box of a glyph's points (its curves lie within their control points'), which
// readers clip the glyph to.
void InkBox(const device::GlyphShape& g, cairo_text_extents_t* extents) {
    double l, t, r, b;
    if (!g.xy.empty()) {
        l = r = g.xy[0], t = b = g.xy[1];
        for (size_t i = 0; i + 1 < g.xy.size(); i += 2) {
            l = std::min(l, g.xy[i]), r = std::max(r, g.xy[i]);
            t = std::min(t, g.xy[i + 1]), b = std::max(b, g.xy[i + 1]);
        }
    } else {
        l = g.left, t = g.top, r = g.left + g.width, b = g.top + g.height;
    }
    extents->x_bearing = l;
    extents->y_bearing = t;
    extents->width = r - l;
    extents->height = b - t;
}

// How far a glyph reaches from its origin, in device pixels.
double Reach(const device::GlyphShape& g) {
    double reach = std::fabs(g.advance);
    for (double v : g.xy) reach = std::max(reach, std::fabs(v));
    for (int v : {g.left, g.top, g.left + g.width, g.top + g.height}) reach = std::max(reach, std::fabs(double(v)));
    return reach;
}

// The font's reach, which cairo takes the glyphs' boxes from before they are drawn (and
// leaves out glyphs it finds outside the clip): a few ems every way, an em being the size
// hinted at or the farthest reach of the glyphs the font had when first drawn.
cairo_status_t InitShapedFont(cairo_scaled_font_t* font, cairo_t*, cairo_font_extents_t* extents) {
    const auto* face = static_cast<const ShapedFont*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kShapedFontKey));
    const double em = face != nullptr ? face->em : 1;
    extents->ascent = 2 * em;
    extents->descent = 2 * em;
    extents->height = 4 * em;
    extents->max_x_advance = 4 * em;
    extents->max_y_advance = 4 * em;
    return CAIRO_STATUS_SUCCESS;
}

// Draws a glyph in the font's space: the device's from the glyph's origin, turned so that
// x runs along the baseline (readers take the text's direction from it).
cairo_status_t RenderShapedGlyph(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                                 cairo_text_extents_t* extents) {
    const auto* face = static_cast<const ShapedFont*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kShapedFontKey));
    if (face == nullptr) return CAIRO_STATUS_SUCCESS;
    auto it = face->glyphs.find(glyph);
    if (it == face->glyphs.end()) return CAIRO_STATUS_SUCCESS;
    const device::GlyphShape& g = it->second;
    const double ax = face->alongX, ay = face->alongY;
    extents->x_advance = g.advance;
    extents->y_advance = 0;
    cairo_new_path(cr);
    cairo_matrix_t toDevice;
    cairo_matrix_init(&toDevice, ax, -ay, ay, ax, 0, 0);
    cairo_transform(cr, &toDevice);
    const bool outline = g.width == 0;
    if (outline ? ShapePath(cr, g) : LitPath(cr, g)) {
        // The box, in the font's space, of the device box's corners.
        cairo_text_extents_t box;
        InkBox(g, &box);
        double l = 0, t = 0, r = 0, b = 0;
        for (int corner = 0; corner < 4; ++corner) {
            const double x = box.x_bearing + (corner & 1 ? box.width : 0);
            const double y = box.y_bearing + (corner & 2 ? box.height : 0);
            const double u = ax * x + ay * y, v = -ay * x + ax * y;
            if (corner == 0) l = r = u, t = b = v;
            l = std::min(l, u), r = std::max(r, u), t = std::min(t, v), b = std::max(b, v);
        }
        extents->x_bearing = l, extents->y_bearing = t, extents->width = r - l, extents->height = b - t;
        cairo_set_fill_rule(cr, outline && g.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void ShapedFont::Add(unsigned long glyph, device::GlyphShape&& shape) {
    em = std::max(em, Reach(shape));
    glyphs.emplace(glyph, std::move(shape));
}

cairo_font_face_t* CreateShapedFont(const device::GlyphFace& described) noexcept {
    cairo_font_face_t* face = cairo_user_font_face_create();
    if (face == nullptr || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        if (face != nullptr) cairo_font_face_destroy(face);
        return nullptr;
    }
    ShapedFont* shaped = new (std::nothrow) ShapedFont();
    if (shaped == nullptr ||
        cairo_font_face_set_user_data(face, &kShapedFontKey, shaped, DeleteShapedFont) != CAIRO_STATUS_SUCCESS) {
        delete shaped;
        cairo_font_face_destroy(face);
        return nullptr;
    }
    const double along = std::hypot(described.xx, described.yx);
    if (along > 0) shaped->alongX = described.xx / along, shaped->alongY = described.yx / along;
    shaped->em = std::max({1.0, described.ppemX / 64.0, described.ppemY / 64.0, along,
                           std::hypot(described.xy, described.yy)});
    cairo_user_font_face_set_init_func(face, InitShapedFont);
    cairo_user_font_face_set_render_glyph_func(face, RenderShapedGlyph);
    return face;
}

ShapedFont* ShapedFontOf(cairo_font_face_t* font) noexcept {
    return static_cast<ShapedFont*>(cairo_font_face_get_user_data(font, &kShapedFontKey));
}

}  // namespace gdi::vector
