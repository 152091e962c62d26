// Text that stays text and looks as GDI draws it: the glyph images the text engine made
// (hinted at the device size) become the glyphs of a document font (vector_glyph_font.h),
// so that a reader rasterizing the document at the playback resolution lights the raster
// engine's pixels; the pixels that smoothed glyphs cover in part follow as an image of
// what the raster engine blended there. The characters are attached, so that a reader
// can select, search and extract the text.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "vector/vector_canvas.h"
#include "vector/vector_glyph_font.h"
#include "vector/vector_image.h"

namespace gdi::vector {
namespace {

// The text engine's face, size and rendering, which one document font serves.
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
        auto it = faces_.find(key);
        if (it == faces_.end()) {
            cairo_font_face_t* made = CreateShapedFont(*described);
            if (made == nullptr) return nullptr;
            try {
                it = faces_.emplace(key, made).first;
            } catch (...) {
                cairo_font_face_destroy(made);
                return nullptr;
            }
        }
        cairo_font_face_t* face = it->second;
        ShapedFont* shaped = ShapedFontOf(face);
        if (shaped == nullptr) return nullptr;
        for (size_t k = from; k < to; ++k) {
            if (run.drawn != nullptr && !run.drawn[k]) continue;
            if (shaped->glyphs.count(run.glyphs[k]) != 0) continue;
            device::GlyphShape g;
            // A glyph that cannot be shaped stays in the font as an empty one.
            if (!run.shapes->Shape(k, &g)) g = device::GlyphShape();
            shaped->Add(run.glyphs[k], std::move(g));
        }
        return face;
    } catch (...) {
        return nullptr;
    }
}

// The pixels of smoothed glyphs that are partly inside, as the raster engine blended them
// with what lay beneath: an image over the text, which gives them their colour.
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
    cairo_surface_t* img = NewImage(w, h);  // transparent where no edge pixel goes
    if (img == nullptr) return;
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
            uint32_t* dst = ImageRow(img, static_cast<int>(dy));
            const uint32_t* src = &pixels.pixels[static_cast<size_t>(dy) * static_cast<size_t>(w)];
            for (int x = 0; x < g.width; ++x) {
                const long dx = gx + x;
                if (dx < 0 || dx >= w || row[x] == 0 || row[x] >= g.full) continue;
                dst[dx] = Argb(src[dx]);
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
                const ShapedFont* shaped = ShapedFontOf(face);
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
