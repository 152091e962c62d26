// cairo is opened at the first vector document, not when the platform library is loaded:
// raster playback never needs it, and mapping it (with the libraries it pulls in) would
// cost every conversion. Each function the vector device calls is defined here and
// forwards to the real one, found once; without cairo they fail as on a lack of memory,
// and the document is not made.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include "lazy_library.h"

#ifndef METAFILTER_CAIRO_SONAME
// A build can define this macro itself to open cairo under another name. The default carries the
// ABI number, as the runtime package installs it; the bare libcairo.so usually comes only with the
// development package.
#define METAFILTER_CAIRO_SONAME "libcairo.so.2"
#endif

namespace {

// The forwarding macros below take this function by name to reach the library. The function-local
// static is initialised once, at the first call, and the language makes that safe when several
// threads arrive together.
void* Cairo() noexcept {
    // A failed opening is remembered as well: the null stays in the static, so later calls return
    // it without trying again. Nothing here closes the handle, so function addresses taken from it
    // stay good.
    static void* const library = mfsupport::OpenLibrary(METAFILTER_CAIRO_SONAME);
    return library;
}

}  // namespace

namespace gdi::vector {

// Asking is enough to open the library if nothing has yet. Canvas::Open asks before it makes a
// surface, so a machine without cairo gets no document instead of a run of failing calls.
bool CairoAvailable() noexcept { return Cairo() != nullptr; }

}  // namespace gdi::vector

extern "C" {

cairo_surface_t* cairo_pdf_surface_create_for_stream(cairo_write_func_t write_func, void* closure,
                                                     double width_in_points, double height_in_points) {
    MF_FORWARD(Cairo, cairo_pdf_surface_create_for_stream, nullptr, write_func, closure, width_in_points,
               height_in_points);
}
// Functions without a result go through MF_FORWARD_VOID, which has no fallback value to name.
// Their failures show only in the status of the surface, context or pattern they worked on.
void cairo_pdf_surface_restrict_to_version(cairo_surface_t* surface, cairo_pdf_version_t version) {
    MF_FORWARD_VOID(Cairo, cairo_pdf_surface_restrict_to_version, surface, version);
}
void cairo_pdf_surface_set_metadata(cairo_surface_t* surface, cairo_pdf_metadata_t metadata, const char* utf8) {
    MF_FORWARD_VOID(Cairo, cairo_pdf_surface_set_metadata, surface, metadata, utf8);
}
// cairo hands the output to write_func in pieces of its own choosing and passes closure back
// untouched. Canvas gives itself as the closure, so it has to stay alive until the surface has
// been finished.
cairo_surface_t* cairo_svg_surface_create_for_stream(cairo_write_func_t write_func, void* closure,
                                                     double width_in_points, double height_in_points) {
    MF_FORWARD(Cairo, cairo_svg_surface_create_for_stream, nullptr, write_func, closure, width_in_points,
               height_in_points);
}
// Canvas::Begin chooses points here, so that the width and height given at creation are written in
// the unit that PDF and PostScript use for theirs.
void cairo_svg_surface_set_document_unit(cairo_surface_t* surface, cairo_svg_unit_t unit) {
    MF_FORWARD_VOID(Cairo, cairo_svg_surface_set_document_unit, surface, unit);
}
cairo_surface_t* cairo_ps_surface_create_for_stream(cairo_write_func_t write_func, void* closure,
                                                    double width_in_points, double height_in_points) {
    MF_FORWARD(Cairo, cairo_ps_surface_create_for_stream, nullptr, write_func, closure, width_in_points,
               height_in_points);
}
// This has to come before anything is drawn on the page; Canvas::Begin calls it straight after
// creating the surface.
void cairo_ps_surface_set_eps(cairo_surface_t* surface, cairo_bool_t eps) {
    MF_FORWARD_VOID(Cairo, cairo_ps_surface_set_eps, surface, eps);
}
void cairo_surface_set_fallback_resolution(cairo_surface_t* surface, double x_pixels_per_inch,
                                           double y_pixels_per_inch) {
    MF_FORWARD_VOID(Cairo, cairo_surface_set_fallback_resolution, surface, x_pixels_per_inch, y_pixels_per_inch);
}
// Finishing makes cairo write out what it still holds, so the write callback can run during this
// call. Whether the whole document was written is known only afterwards.
void cairo_surface_finish(cairo_surface_t* surface) { MF_FORWARD_VOID(Cairo, cairo_surface_finish, surface); }
// This drops one reference. If it was the last and the surface was not finished, cairo finishes it
// now, which can still call the write callback, so the closure must outlive this call too.
void cairo_surface_destroy(cairo_surface_t* surface) { MF_FORWARD_VOID(Cairo, cairo_surface_destroy, surface); }
// CAIRO_STATUS_SUCCESS is zero, so a fallback of 0 would read as success. The error status makes
// the caller's ordinary check fail when cairo is absent.
cairo_status_t cairo_surface_status(cairo_surface_t* surface) {
    MF_FORWARD(Cairo, cairo_surface_status, CAIRO_STATUS_NO_MEMORY, surface);
}
// Code that touches an image's pixels directly calls this first, so that pending drawing has
// reached them, and cairo_surface_mark_dirty after writing, so that cairo drops whatever it cached
// of the old contents. Canvas::PlaceImage does both.
void cairo_surface_flush(cairo_surface_t* surface) { MF_FORWARD_VOID(Cairo, cairo_surface_flush, surface); }
void cairo_surface_mark_dirty(cairo_surface_t* surface) { MF_FORWARD_VOID(Cairo, cairo_surface_mark_dirty, surface); }
cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
    MF_FORWARD(Cairo, cairo_image_surface_create, nullptr, format, width, height);
}
unsigned char* cairo_image_surface_get_data(cairo_surface_t* surface) {
    MF_FORWARD(Cairo, cairo_image_surface_get_data, nullptr, surface);
}
int cairo_image_surface_get_width(cairo_surface_t* surface) {
    MF_FORWARD(Cairo, cairo_image_surface_get_width, 0, surface);
}
int cairo_image_surface_get_height(cairo_surface_t* surface) {
    MF_FORWARD(Cairo, cairo_image_surface_get_height, 0, surface);
}
// The stride is in bytes and may be larger than the width times the pixel size, so rows are
// reached by stepping bytes and not by counting pixels.
int cairo_image_surface_get_stride(cairo_surface_t* surface) {
    MF_FORWARD(Cairo, cairo_image_surface_get_stride, 0, surface);
}
// The context takes its own reference to the target. The creator still holds the surface and has
// to destroy both, as the Canvas destructor does.
cairo_t* cairo_create(cairo_surface_t* target) { MF_FORWARD(Cairo, cairo_create, nullptr, target); }
void cairo_destroy(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_destroy, cr); }
// An error in a context sticks: later drawing calls on it do nothing and the first error stays
// readable. That lets Canvas::Finish check once at the end and not after each figure.
cairo_status_t cairo_status(cairo_t* cr) { MF_FORWARD(Cairo, cairo_status, CAIRO_STATUS_NO_MEMORY, cr); }
void cairo_save(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_save, cr); }
void cairo_restore(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_restore, cr); }
void cairo_scale(cairo_t* cr, double sx, double sy) { MF_FORWARD_VOID(Cairo, cairo_scale, cr, sx, sy); }
void cairo_translate(cairo_t* cr, double tx, double ty) { MF_FORWARD_VOID(Cairo, cairo_translate, cr, tx, ty); }
void cairo_transform(cairo_t* cr, const cairo_matrix_t* matrix) { MF_FORWARD_VOID(Cairo, cairo_transform, cr, matrix); }
void cairo_new_path(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_new_path, cr); }
// Unlike cairo_new_path this keeps the path built so far and only forgets the current point.
// Without it an arc that follows would be joined to the previous figure by a straight line.
void cairo_new_sub_path(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_new_sub_path, cr); }
void cairo_move_to(cairo_t* cr, double x, double y) { MF_FORWARD_VOID(Cairo, cairo_move_to, cr, x, y); }
void cairo_line_to(cairo_t* cr, double x, double y) { MF_FORWARD_VOID(Cairo, cairo_line_to, cr, x, y); }
void cairo_curve_to(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3) {
    MF_FORWARD_VOID(Cairo, cairo_curve_to, cr, x1, y1, x2, y2, x3, y3);
}
void cairo_close_path(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_close_path, cr); }
void cairo_rectangle(cairo_t* cr, double x, double y, double width, double height) {
    MF_FORWARD_VOID(Cairo, cairo_rectangle, cr, x, y, width, height);
}
// Angles grow from angle1 to angle2 here and shrink in cairo_arc_negative; cairo adds whole turns
// to angle2 until that holds. With y running down, growing angles go clockwise on the page.
void cairo_arc(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2) {
    MF_FORWARD_VOID(Cairo, cairo_arc, cr, xc, yc, radius, angle1, angle2);
}
void cairo_arc_negative(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2) {
    MF_FORWARD_VOID(Cairo, cairo_arc_negative, cr, xc, yc, radius, angle1, angle2);
}
cairo_font_face_t* cairo_ft_font_face_create_for_pattern(FcPattern* pattern) {
    MF_FORWARD(Cairo, cairo_ft_font_face_create_for_pattern, nullptr, pattern);
}
void cairo_set_source_rgb(cairo_t* cr, double red, double green, double blue) {
    MF_FORWARD_VOID(Cairo, cairo_set_source_rgb, cr, red, green, blue);
}
void cairo_set_source_rgba(cairo_t* cr, double red, double green, double blue, double alpha) {
    MF_FORWARD_VOID(Cairo, cairo_set_source_rgba, cr, red, green, blue, alpha);
}
// The context keeps its own reference to the pattern, so a caller may destroy its own straight
// away, as Canvas::PlaceImage does.
void cairo_set_source(cairo_t* cr, cairo_pattern_t* source) { MF_FORWARD_VOID(Cairo, cairo_set_source, cr, source); }
void cairo_set_source_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
    MF_FORWARD_VOID(Cairo, cairo_set_source_surface, cr, surface, x, y);
}
// The returned pattern still belongs to the context: the caller must not destroy it unless it
// takes a reference first.
cairo_pattern_t* cairo_get_source(cairo_t* cr) { MF_FORWARD(Cairo, cairo_get_source, nullptr, cr); }
void cairo_set_operator(cairo_t* cr, cairo_operator_t op) { MF_FORWARD_VOID(Cairo, cairo_set_operator, cr, op); }
void cairo_set_antialias(cairo_t* cr, cairo_antialias_t antialias) {
    MF_FORWARD_VOID(Cairo, cairo_set_antialias, cr, antialias);
}
void cairo_set_fill_rule(cairo_t* cr, cairo_fill_rule_t fill_rule) {
    MF_FORWARD_VOID(Cairo, cairo_set_fill_rule, cr, fill_rule);
}
void cairo_set_line_width(cairo_t* cr, double width) { MF_FORWARD_VOID(Cairo, cairo_set_line_width, cr, width); }
void cairo_set_line_cap(cairo_t* cr, cairo_line_cap_t line_cap) {
    MF_FORWARD_VOID(Cairo, cairo_set_line_cap, cr, line_cap);
}
void cairo_set_line_join(cairo_t* cr, cairo_line_join_t line_join) {
    MF_FORWARD_VOID(Cairo, cairo_set_line_join, cr, line_join);
}
void cairo_set_miter_limit(cairo_t* cr, double limit) { MF_FORWARD_VOID(Cairo, cairo_set_miter_limit, cr, limit); }
// A count of zero switches dashing off, which is how the canvas returns to solid lines. A list
// whose lengths are all zero puts the context into an error state.
void cairo_set_dash(cairo_t* cr, const double* dashes, int num_dashes, double offset) {
    MF_FORWARD_VOID(Cairo, cairo_set_dash, cr, dashes, num_dashes, offset);
}
// The copy belongs to the caller and is released with cairo_path_destroy. Curves in it have
// already been broken into straight segments.
cairo_path_t* cairo_copy_path_flat(cairo_t* cr) { MF_FORWARD(Cairo, cairo_copy_path_flat, nullptr, cr); }
void cairo_path_destroy(cairo_path_t* path) { MF_FORWARD_VOID(Cairo, cairo_path_destroy, path); }
// Filling uses up the current path, as stroking does; the _preserve forms keep it for a second
// operation on the same outline.
void cairo_fill(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_fill, cr); }
void cairo_fill_preserve(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_fill_preserve, cr); }
void cairo_stroke(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_stroke, cr); }
void cairo_stroke_preserve(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_stroke_preserve, cr); }
void cairo_paint(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_paint, cr); }
void cairo_mask(cairo_t* cr, cairo_pattern_t* pattern) { MF_FORWARD_VOID(Cairo, cairo_mask, cr, pattern); }
// A clip can only shrink: the path is intersected with the clip in force and then cleared.
// Widening it again takes cairo_restore or cairo_reset_clip.
void cairo_clip(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_clip, cr); }
void cairo_reset_clip(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_reset_clip, cr); }
void cairo_show_page(cairo_t* cr) { MF_FORWARD_VOID(Cairo, cairo_show_page, cr); }
cairo_pattern_t* cairo_pattern_create_for_surface(cairo_surface_t* surface) {
    MF_FORWARD(Cairo, cairo_pattern_create_for_surface, nullptr, surface);
}
cairo_pattern_t* cairo_pattern_create_mesh(void) { MF_FORWARD(Cairo, cairo_pattern_create_mesh, nullptr); }
void cairo_mesh_pattern_begin_patch(cairo_pattern_t* pattern) {
    MF_FORWARD_VOID(Cairo, cairo_mesh_pattern_begin_patch, pattern);
}
void cairo_mesh_pattern_end_patch(cairo_pattern_t* pattern) {
    MF_FORWARD_VOID(Cairo, cairo_mesh_pattern_end_patch, pattern);
}
void cairo_mesh_pattern_move_to(cairo_pattern_t* pattern, double x, double y) {
    MF_FORWARD_VOID(Cairo, cairo_mesh_pattern_move_to, pattern, x, y);
}
void cairo_mesh_pattern_line_to(cairo_pattern_t* pattern, double x, double y) {
    MF_FORWARD_VOID(Cairo, cairo_mesh_pattern_line_to, pattern, x, y);
}
// Corners are numbered 0 to 3, in the order in which the patch's path reaches them, and can be set
// only between begin_patch and end_patch.
void cairo_mesh_pattern_set_corner_color_rgb(cairo_pattern_t* pattern, unsigned int corner_num, double red,
                                             double green, double blue) {
    MF_FORWARD_VOID(Cairo, cairo_mesh_pattern_set_corner_color_rgb, pattern, corner_num, red, green, blue);
}
void cairo_pattern_destroy(cairo_pattern_t* pattern) { MF_FORWARD_VOID(Cairo, cairo_pattern_destroy, pattern); }
cairo_status_t cairo_pattern_status(cairo_pattern_t* pattern) {
    MF_FORWARD(Cairo, cairo_pattern_status, CAIRO_STATUS_NO_MEMORY, pattern);
}
void cairo_pattern_set_filter(cairo_pattern_t* pattern, cairo_filter_t filter) {
    MF_FORWARD_VOID(Cairo, cairo_pattern_set_filter, pattern, filter);
}
void cairo_pattern_set_extend(cairo_pattern_t* pattern, cairo_extend_t extend) {
    MF_FORWARD_VOID(Cairo, cairo_pattern_set_extend, pattern, extend);
}
void cairo_pattern_set_matrix(cairo_pattern_t* pattern, const cairo_matrix_t* matrix) {
    MF_FORWARD_VOID(Cairo, cairo_pattern_set_matrix, pattern, matrix);
}
// The arguments run column by column: yx comes before xy. A point maps to x' = xx * x + xy * y +
// x0 and y' = yx * x + yy * y + y0.
void cairo_matrix_init(cairo_matrix_t* matrix, double xx, double yx, double xy, double yy, double x0, double y0) {
    MF_FORWARD_VOID(Cairo, cairo_matrix_init, matrix, xx, yx, xy, yy, x0, y0);
}
// The fallback is the status cairo gives for a matrix that has no inverse, so a caller needs only
// one failure branch for both cases.
cairo_status_t cairo_matrix_invert(cairo_matrix_t* matrix) {
    MF_FORWARD(Cairo, cairo_matrix_invert, CAIRO_STATUS_INVALID_MATRIX, matrix);
}
// cairo does not take over the FT_Face, which has to live as long as the font face is used. Tying
// it to the font face through cairo_font_face_set_user_data is the usual way to ensure that.
cairo_font_face_t* cairo_ft_font_face_create_for_ft_face(FT_Face face, int load_flags) {
    MF_FORWARD(Cairo, cairo_ft_font_face_create_for_ft_face, nullptr, face, load_flags);
}
// After a failing status cairo has not taken user_data, so the caller still has to release it.
// After success, destroy runs when the font face goes or the entry is replaced.
cairo_status_t cairo_font_face_set_user_data(cairo_font_face_t* font_face, const cairo_user_data_key_t* key,
                                             void* user_data, cairo_destroy_func_t destroy) {
    MF_FORWARD(Cairo, cairo_font_face_set_user_data, CAIRO_STATUS_NO_MEMORY, font_face, key, user_data, destroy);
}
cairo_status_t cairo_font_face_status(cairo_font_face_t* font_face) {
    MF_FORWARD(Cairo, cairo_font_face_status, CAIRO_STATUS_NO_MEMORY, font_face);
}
void cairo_font_face_destroy(cairo_font_face_t* font_face) {
    MF_FORWARD_VOID(Cairo, cairo_font_face_destroy, font_face);
}
// Null also means that nothing was attached under this key. Keys are compared by address, so the
// same key object must be used for setting and getting.
void* cairo_font_face_get_user_data(cairo_font_face_t* font_face, const cairo_user_data_key_t* key) {
    MF_FORWARD(Cairo, cairo_font_face_get_user_data, nullptr, font_face, key);
}
cairo_font_face_t* cairo_user_font_face_create(void) { MF_FORWARD(Cairo, cairo_user_font_face_create, nullptr); }
void cairo_user_font_face_set_render_glyph_func(cairo_font_face_t* font_face,
                                                cairo_user_scaled_font_render_glyph_func_t render_glyph_func) {
    MF_FORWARD_VOID(Cairo, cairo_user_font_face_set_render_glyph_func, font_face, render_glyph_func);
}
void cairo_user_font_face_set_init_func(cairo_font_face_t* font_face, cairo_user_scaled_font_init_func_t init_func) {
    MF_FORWARD_VOID(Cairo, cairo_user_font_face_set_init_func, font_face, init_func);
}
cairo_font_face_t* cairo_scaled_font_get_font_face(cairo_scaled_font_t* scaled_font) {
    MF_FORWARD(Cairo, cairo_scaled_font_get_font_face, nullptr, scaled_font);
}
void cairo_set_font_face(cairo_t* cr, cairo_font_face_t* font_face) {
    MF_FORWARD_VOID(Cairo, cairo_set_font_face, cr, font_face);
}
void cairo_set_font_matrix(cairo_t* cr, const cairo_matrix_t* matrix) {
    MF_FORWARD_VOID(Cairo, cairo_set_font_matrix, cr, matrix);
}
void cairo_set_font_options(cairo_t* cr, const cairo_font_options_t* options) {
    MF_FORWARD_VOID(Cairo, cairo_set_font_options, cr, options);
}
cairo_font_options_t* cairo_font_options_create(void) { MF_FORWARD(Cairo, cairo_font_options_create, nullptr); }
void cairo_font_options_destroy(cairo_font_options_t* options) {
    MF_FORWARD_VOID(Cairo, cairo_font_options_destroy, options);
}
void cairo_font_options_set_hint_style(cairo_font_options_t* options, cairo_hint_style_t hint_style) {
    MF_FORWARD_VOID(Cairo, cairo_font_options_set_hint_style, options, hint_style);
}
void cairo_font_options_set_hint_metrics(cairo_font_options_t* options, cairo_hint_metrics_t hint_metrics) {
    MF_FORWARD_VOID(Cairo, cairo_font_options_set_hint_metrics, options, hint_metrics);
}
// The x and y of each glyph are the user-space position of its own origin, not an advance from the
// glyph before it.
void cairo_show_glyphs(cairo_t* cr, const cairo_glyph_t* glyphs, int num_glyphs) {
    MF_FORWARD_VOID(Cairo, cairo_show_glyphs, cr, glyphs, num_glyphs);
}
// The clusters tie runs of UTF-8 bytes to runs of glyphs and must together account for all of
// both. That is how a PDF can show chosen glyphs and still give back the text.
void cairo_show_text_glyphs(cairo_t* cr, const char* utf8, int utf8_len, const cairo_glyph_t* glyphs, int num_glyphs,
                            const cairo_text_cluster_t* clusters, int num_clusters,
                            cairo_text_cluster_flags_t cluster_flags) {
    MF_FORWARD_VOID(Cairo, cairo_show_text_glyphs, cr, utf8, utf8_len, glyphs, num_glyphs, clusters, num_clusters,
                    cluster_flags);
}

}  // extern "C"
