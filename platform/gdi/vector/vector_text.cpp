// Text that stays text and looks as GDI draws it: the glyph images the text engine made
// (hinted at the device size) become the glyphs of a document font, a user font (Type 3
// in PDF and PostScript) of their wholly lit pixels, so that a reader rasterizing the
// document at the playback resolution lights the raster engine's pixels; the pixels that
// smoothed glyphs light in part follow as an image of what the raster engine blended
// there. A glyph too large for an image is its hinted outline. The characters are
// attached, so that a reader can select, search and extract the text.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "vector/vector_canvas.h"

namespace gdi::vector {

// The glyphs shaped into one document font so far, by glyph index.
struct ShapedFont {
    std::unordered_map<unsigned long, device::GlyphShape> glyphs;
    double alongX = 1, alongY = 0;  // the baseline's direction on the device, the font's x axis
    double em = 1;                  // the size hinted at, in device pixels
};

namespace {

const cairo_user_data_key_t kShapedFontKey{};

// How far a lit pixel's outer edges lie inside it.
constexpr double kPixelInset = 1.0 / 8;
// Readers place a glyph's picture at the whole pixel below its origin: the origins are
// given this much past the pixel they mean, so that arithmetic a hair short of it does not
// drop them a whole one; a reader that places them exactly finds every outer edge still
// inside its pixel.
constexpr double kOriginNudge = 1.0 / 16;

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

// The pixels a glyph lights: each run of them in a row a rectangle, and where two
// rows' runs lie one over the other a bridge across the rows' seam. Every edge lies a
// little inside the pixels: readers light each pixel a fill touches (and the one its far
// edge lies on), so that each lights exactly these pixels, while the bridges leave no seam
// when the glyph is drawn larger.
bool LitPath(cairo_t* cr, const device::GlyphShape& g) {
    if (g.width <= 0 || g.height <= 0 || g.lit.size() != static_cast<size_t>(g.width) * g.height) return false;
    const uint8_t least = LeastLit(g);
    auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < g.width && y < g.height &&
               g.lit[static_cast<size_t>(y) * static_cast<size_t>(g.width) + x] >= least;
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
            cairo_rectangle(cr, g.left + x + e, g.top + y + e, end - x - 2 * e, 1 - 2 * e);
            any = true;
            x = end;
        }
        for (int x = 0; x < g.width;) {
            if (!lit(x, y) || !lit(x, y + 1)) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (lit(end, y) && lit(end, y + 1)) ++end;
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

std::string FaceKey(const device::GlyphFace& g) {
    char numbers[256];
    std::snprintf(numbers, sizeof numbers, "\n%d %ld %ld %.9g %.9g %.9g %.9g %d%d%d", g.index, g.ppemX, g.ppemY, g.xx,
                  g.xy, g.yx, g.yy, g.bold ? 1 : 0, g.oblique ? 1 : 0, g.smoothed ? 1 : 0);
    return g.path + numbers;
}

void AppendUtf8(std::string* out, uint32_t c) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

cairo_font_face_t* Canvas::ShapedFaceFor(const device::GlyphRun& run, size_t from, size_t to) noexcept {
    const uint8_t which = run.face[from] != 0 ? 1 : 0;
    const device::GlyphFace* described = run.faces[which];
    if (described == nullptr || run.shapes == nullptr) return nullptr;
    try {
        const std::string key = FaceKey(*described);
        cairo_font_face_t* face = nullptr;
        ShapedFont* shaped = nullptr;
        if (auto it = faces_.find(key); it != faces_.end()) {
            face = it->second;
            shaped = static_cast<ShapedFont*>(cairo_font_face_get_user_data(face, &kShapedFontKey));
        } else {
            face = cairo_user_font_face_create();
            if (face == nullptr || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
                if (face != nullptr) cairo_font_face_destroy(face);
                return nullptr;
            }
            shaped = new ShapedFont();
            const double along = std::hypot(described->xx, described->yx);
            if (along > 0) shaped->alongX = described->xx / along, shaped->alongY = described->yx / along;
            shaped->em = std::max({1.0, described->ppemX / 64.0, described->ppemY / 64.0,
                                   std::hypot(described->xx, described->yx), std::hypot(described->xy, described->yy)});
            if (cairo_font_face_set_user_data(face, &kShapedFontKey, shaped, DeleteShapedFont) !=
                CAIRO_STATUS_SUCCESS) {
                delete shaped;
                cairo_font_face_destroy(face);
                return nullptr;
            }
            cairo_user_font_face_set_init_func(face, InitShapedFont);
            cairo_user_font_face_set_render_glyph_func(face, RenderShapedGlyph);
            faces_.emplace(key, face);
        }
        if (shaped == nullptr) return nullptr;
        for (size_t k = from; k < to; ++k) {
            if (run.drawn != nullptr && !run.drawn[k]) continue;
            if (shaped->glyphs.count(run.glyphs[k]) != 0) continue;
            device::GlyphShape g;
            // A glyph that cannot be shaped stays in the font as an empty one.
            if (!run.shapes->Shape(k, &g)) g = device::GlyphShape();
            shaped->em = std::max(shaped->em, Reach(g));
            shaped->glyphs.emplace(run.glyphs[k], std::move(g));
        }
        return face;
    } catch (...) {
        return nullptr;
    }
}

// The pixels of smoothed glyphs that are partly inside, as the raster engine blended them
// with what lay beneath: an image over the text, which itself holds the pixels wholly inside.
void Canvas::GlyphEdges(const raster::Target& t, const device::GlyphRun& run, size_t from, size_t to,
                        const ShapedFont& shaped) noexcept {
    long l = 0, tp = 0, r = 0, b = 0;
    bool any = false;
    for (size_t k = from; k < to; ++k) {
        if (run.drawn != nullptr && !run.drawn[k]) continue;
        auto it = shaped.glyphs.find(run.glyphs[k]);
        if (it == shaped.glyphs.end() || it->second.full <= 1 || it->second.width <= 0) continue;
        const device::GlyphShape& g = it->second;
        const long x = std::lround(run.x[k]) + g.left, y = std::lround(run.y[k]) + g.top;
        if (!any) l = x, tp = y, r = x + g.width, b = y + g.height, any = true;
        l = std::min(l, x), tp = std::min(tp, y), r = std::max(r, x + g.width), b = std::max(b, y + g.height);
    }
    if (!any) return;
    const RECT clipBox = raster::ClipBox(t);
    RECT area{static_cast<LONG>(std::max<long>(l, clipBox.left)), static_cast<LONG>(std::max<long>(tp, clipBox.top)),
              static_cast<LONG>(std::min<long>(r, clipBox.right)), static_cast<LONG>(std::min<long>(b, clipBox.bottom))};
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;
    raster::Image pixels;
    if (!raster::ReadImage(t, area, &pixels)) return;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return;
    }
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < h; ++y) std::fill_n(reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride), w, 0u);
    bool partial = false;
    for (size_t k = from; k < to; ++k) {
        if (run.drawn != nullptr && !run.drawn[k]) continue;
        auto it = shaped.glyphs.find(run.glyphs[k]);
        if (it == shaped.glyphs.end() || it->second.full <= 1 || it->second.width <= 0) continue;
        const device::GlyphShape& g = it->second;
        const long gx = std::lround(run.x[k]) + g.left - area.left, gy = std::lround(run.y[k]) + g.top - area.top;
        for (int y = 0; y < g.height; ++y) {
            const long dy = gy + y;
            if (dy < 0 || dy >= h) continue;
            const uint8_t* row = &g.lit[static_cast<size_t>(y) * static_cast<size_t>(g.width)];
            auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(dy) * stride);
            const uint32_t* src = &pixels.pixels[static_cast<size_t>(dy) * static_cast<size_t>(w)];
            for (int x = 0; x < g.width; ++x) {
                const long dx = gx + x;
                if (dx < 0 || dx >= w || row[x] == 0 || row[x] >= g.full) continue;
                const uint32_t c = src[dx];
                dst[dx] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
                partial = true;
            }
        }
    }
    cairo_surface_mark_dirty(img);
    if (partial && Enter(t)) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, 1, 0, 0, 1, -area.left, -area.top);
        PlaceImage(img, m, area.left, area.top, area.right, area.bottom, false);
        Leave();
    }
    cairo_surface_destroy(img);
}

void Canvas::Glyphs(const raster::Target& t, const device::GlyphRun& run) noexcept {
    if (cr_ == nullptr || run.faces[0] == nullptr || run.count == 0) return;
    try {
        // Runs of glyphs from one face (the font's own, or its fallback for letters it lacks).
        size_t i = 0;
        while (i < run.count) {
            const uint8_t which = run.face[i] != 0 ? 1 : 0;
            size_t end = i + 1;
            while (end < run.count && (run.face[end] != 0 ? 1 : 0) == which) ++end;
            cairo_font_face_t* face = ShapedFaceFor(run, i, end);
            if (face != nullptr && Enter(t)) {
                std::vector<cairo_glyph_t> glyphs;
                std::vector<cairo_text_cluster_t> clusters;
                std::string utf8;
                for (size_t k = i; k < end; ++k) {
                    const bool drawn = run.drawn == nullptr || run.drawn[k];
                    if (drawn) glyphs.push_back(cairo_glyph_t{run.glyphs[k], run.x[k] + kOriginNudge, run.y[k] + kOriginNudge});
                    if (run.chars == nullptr) continue;
                    uint32_t c = run.chars[k];
                    int units = 1;
                    if (c >= 0xD800 && c < 0xDC00 && k + 1 < end && run.chars[k + 1] >= 0xDC00 &&
                        run.chars[k + 1] < 0xE000) {
                        c = 0x10000 + ((c - 0xD800) << 10) + (run.chars[k + 1] - 0xDC00);
                        units = 2;
                    } else if (c >= 0xD800 && c < 0xE000) {
                        c = 0xFFFD;
                    }
                    const size_t before = utf8.size();
                    AppendUtf8(&utf8, c);
                    int glyphCount = drawn ? 1 : 0;
                    if (units == 2) {
                        ++k;
                        if (run.drawn == nullptr || run.drawn[k]) {
                            glyphs.push_back(
                                cairo_glyph_t{run.glyphs[k], run.x[k] + kOriginNudge, run.y[k] + kOriginNudge});
                            ++glyphCount;
                        }
                    }
                    const int bytes = static_cast<int>(utf8.size() - before);
                    if (glyphCount == 0 && !clusters.empty()) clusters.back().num_bytes += bytes;
                    else if (glyphCount > 0) clusters.push_back(cairo_text_cluster_t{bytes, glyphCount});
                    else utf8.resize(before);
                }
                // The font's space is the device's turned to the baseline: its glyphs are
                // shaped in device pixels.
                const auto* shaped = static_cast<const ShapedFont*>(cairo_font_face_get_user_data(face, &kShapedFontKey));
                const double ax = shaped != nullptr ? shaped->alongX : 1, ay = shaped != nullptr ? shaped->alongY : 0;
                cairo_matrix_t turn;
                cairo_matrix_init(&turn, ax, ay, -ay, ax, 0, 0);
                cairo_set_font_face(cr_, face);
                cairo_set_font_matrix(cr_, &turn);
                // The glyphs' advances and places are ours, not rounded by cairo.
                if (cairo_font_options_t* options = cairo_font_options_create()) {
                    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
                    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
                    cairo_set_font_options(cr_, options);
                    cairo_font_options_destroy(options);
                }
                SetColor(run.color);
                if (!glyphs.empty()) {
                    if (!clusters.empty())
                        cairo_show_text_glyphs(cr_, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                                               static_cast<int>(glyphs.size()), clusters.data(),
                                               static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
                    else cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
                }
                Leave();
                if (shaped != nullptr) GlyphEdges(t, run, i, end, *shaped);
            }
            i = end;
        }
    } catch (...) {
        // Text lost to a lack of memory; the rest of the document stands.
    }
}

}  // namespace gdi::vector
