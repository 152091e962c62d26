// Text that stays text: the glyphs of the face the text engine chose, at the places its
// layout gave, with the characters attached so that a reader can select and search them.
// cairo embeds and subsets the face.
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <string>
#include <vector>

#include "vector/vector_canvas.h"

namespace gdi::vector {
namespace {

// A slant of about 12 degrees, as the text engine gives faces it makes oblique.
constexpr double kObliqueShear = 0x0366A / 65536.0;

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

cairo_font_face_t* Canvas::FaceFor(const device::GlyphFace& g) noexcept {
    try {
        const auto key = std::make_pair(g.path + (g.bold ? "\n+bold" : ""), g.index);
        auto it = faces_.find(key);
        if (it != faces_.end()) return it->second;
        FcPattern* pattern = FcPatternCreate();
        if (pattern == nullptr) return nullptr;
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(g.path.c_str()));
        FcPatternAddInteger(pattern, FC_INDEX, g.index);
        if (g.bold) FcPatternAddBool(pattern, FC_EMBOLDEN, FcTrue);
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        if (face == nullptr || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
            if (face != nullptr) cairo_font_face_destroy(face);
            return nullptr;
        }
        faces_.emplace(key, face);
        return face;
    } catch (...) {
        return nullptr;
    }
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
            const device::GlyphFace* described = run.faces[which];
            cairo_font_face_t* face = described != nullptr ? FaceFor(*described) : nullptr;
            if (face != nullptr && Enter(t)) {
                const device::GlyphFace& g = *described;
                std::vector<cairo_glyph_t> glyphs;
                std::vector<cairo_text_cluster_t> clusters;
                std::string utf8;
                for (size_t k = i; k < end; ++k) {
                    const bool drawn = run.drawn == nullptr || run.drawn[k];
                    if (drawn) glyphs.push_back(cairo_glyph_t{run.glyphs[k], run.x[k], run.y[k]});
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
                            glyphs.push_back(cairo_glyph_t{run.glyphs[k], run.x[k], run.y[k]});
                            ++glyphCount;
                        }
                    }
                    const int bytes = static_cast<int>(utf8.size() - before);
                    if (glyphCount == 0 && !clusters.empty()) clusters.back().num_bytes += bytes;
                    else if (glyphCount > 0) clusters.push_back(cairo_text_cluster_t{bytes, glyphCount});
                    else utf8.resize(before);
                }
                cairo_matrix_t m;
                // Font space runs y down, em = 1: b = -y of the engine's y-up em.
                cairo_matrix_init(&m, g.xx, g.yx, -g.xy, -g.yy, 0, 0);
                if (g.oblique) {
                    cairo_matrix_t shear;
                    cairo_matrix_init(&shear, 1, 0, -kObliqueShear, 1, 0, 0);
                    cairo_matrix_t both;
                    // Slant in the em first, then the map onto the device.
                    both.xx = m.xx * shear.xx + m.xy * shear.yx;
                    both.yx = m.yx * shear.xx + m.yy * shear.yx;
                    both.xy = m.xx * shear.xy + m.xy * shear.yy;
                    both.yy = m.yx * shear.xy + m.yy * shear.yy;
                    both.x0 = 0, both.y0 = 0;
                    m = both;
                }
                cairo_set_font_face(cr_, face);
                cairo_set_font_matrix(cr_, &m);
                SetColor(run.color);
                if (!glyphs.empty()) {
                    if (!clusters.empty())
                        cairo_show_text_glyphs(cr_, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                                               static_cast<int>(glyphs.size()), clusters.data(),
                                               static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
                    else cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
                }
                Leave();
            }
            i = end;
        }
    } catch (...) {
        // Text lost to a lack of memory; the rest of the document stands.
    }
}

}  // namespace gdi::vector
