// The document, its clip, the figures and the islands (vector_canvas.h).
#include "vector/vector_canvas.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "playback_budget.h"
#include "raster/stroke.h"
#include "vector/vector_image.h"

namespace gdi::vector {

// Routes one piece of cairo's output: into the held head while an SVG's root element is awaited,
// straight to the caller's callback otherwise. The result is 0 even when the write fails; the
// failure is kept in writeFailed_ and turned into a result by Canvas::Finish.
int WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* canvas = static_cast<Canvas*>(closure);
    if (canvas->svgHeadHeld_) canvas->HoldSvgHead(data, length);
    else canvas->Write(data, length);
    return 0;
}

// The request's callback returns 0 for failure. After the first one it is not called again, so a
// broken destination does not receive later pieces with a gap before them.
void Canvas::Write(const unsigned char* data, size_t length) noexcept {
    if (writeFailed_ || write_(context_, data, length) == 0) writeFailed_ = true;
}

// SVG readers smooth every edge unless told otherwise, and GDI's are aliased: the root
// element asks for crisp edges, which cairo does not say. The document's head is held
// until the root's name has come.
void Canvas::HoldSvgHead(const unsigned char* data, size_t length) noexcept {
    // If no root element has turned up within this many bytes, holding ends and the text goes out
    // unchanged, so a document without the expected tag is not gathered in memory whole.
    constexpr size_t kMostHeld = 4096;
    try {
        svgHead_.append(reinterpret_cast<const char*>(data), length);
        // The whole buffer is searched and not just the new piece, because the tag may be split
        // between two pieces, such as "<sv" and then "g ".
        const size_t root = svgHead_.find("<svg ");
        if (root == std::string::npos && svgHead_.size() < kMostHeld) return;
        // "<svg " is five characters long, so the attribute lands right after the space: <svg
        // width=... becomes <svg shape-rendering="crispEdges" width=...
        if (root != std::string::npos) svgHead_.insert(root + 5, "shape-rendering=\"crispEdges\" ");
    } catch (...) {
        // With the head incomplete the document is spoiled. The flag makes Write refuse, so the
        // release below only ends the holding and sends nothing.
        writeFailed_ = true;
    }
    ReleaseSvgHead();
}

// Ends the holding and sends what was gathered, once: the flag is cleared first, so further calls
// return at once and later pieces go straight to Write. Finish calls it too, for a head still held
// at the end. Swapping with an empty string gives the memory back.
void Canvas::ReleaseSvgHead() noexcept {
    if (!svgHeadHeld_) return;
    svgHeadHeld_ = false;
    Write(reinterpret_cast<const unsigned char*>(svgHead_.data()), svgHead_.size());
    std::string().swap(svgHead_);
}

namespace {

// In playback pixels, the unit that Begin scales the context to; used for cosmetic pens in PDF and
// EPS.
constexpr double kHairline = 1.0 / 64;
// The allowance for islands, in multiples of the picture's area: a picture of 100 by 50 pixels may
// have 4 * 5000 = 20000 island pixels before Island gives up and sets flattened_.
constexpr uint64_t kIslandCoverings = 4;

// How far PlaceImage draws an image inside its box on each side, in playback pixels: enough to
// move an edge off a whole pixel, too little to show.
constexpr double kImageInset = 1.0 / 512;

cairo_status_t CairoWrite(void* closure, const unsigned char* data, unsigned int length) {
    WriteChunk(closure, data, length);
    return CAIRO_STATUS_SUCCESS;
}

// A box normalised, as the raster engine takes it.
RECT Normal(RECT r) noexcept {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Coordinates far outside any surface are held where the raster engine holds them.
int32_t ClampCoord(int64_t v) noexcept {
    // The limit is 2^27 - 1 because callers multiply the result by 16 to get sixteenths: (2^27 -
    // 1) * 16 = 2147483632, which still fits in 32 bits.
    constexpr int64_t kLimit = (1 << 27) - 1;
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kLimit, kLimit));
}

// Boxes that miss each other or only touch give the all-zero box and not an inverted one, so a
// caller can take the width and height and test for zero or less.
RECT Intersect(RECT a, RECT b) noexcept {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return RECT{0, 0, 0, 0};
    return r;
}

// Adding in 64 bits and clamping to half the 32-bit range keeps later arithmetic in range too: the
// widest result, from -1073741824 to 1073741823, has a width of 2147483647, which still fits.
RECT Grow(RECT r, int by) noexcept {
    auto add = [](LONG v, int d) {
        return static_cast<LONG>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN / 2, INT32_MAX / 2));
    };
    return RECT{add(r.left, -by), add(r.top, -by), add(r.right, by), add(r.bottom, by)};
}

// Turns points in sixteenths into a box of whole pixels with right and bottom exclusive. The shift
// rounds down, for negative values too: x from 24 to 40, that is 1.5 to 2.5, gives left 1 and
// right 2 + 1 = 3.
RECT BoundsFx(const raster::PointFx* pts, size_t count) noexcept {
    if (count == 0) return RECT{0, 0, 0, 0};
    int32_t x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, pts[i].x), x1 = std::max(x1, pts[i].x);
        y0 = std::min(y0, pts[i].y), y1 = std::max(y1, pts[i].y);
    }
    return RECT{x0 >> raster::kFxShift, y0 >> raster::kFxShift, (x1 >> raster::kFxShift) + 1,
                (y1 >> raster::kFxShift) + 1};
}

// The points name pixels here, so one is added to the right and bottom to take in the last of
// them; a single point gives a box of one pixel.
RECT BoundsOf(const POINT* pts, size_t count) noexcept {
    if (count == 0) return RECT{0, 0, 0, 0};
    LONG x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, pts[i].x), x1 = std::max(x1, pts[i].x);
        y0 = std::min(y0, pts[i].y), y1 = std::max(y1, pts[i].y);
    }
    return RECT{x0, y0, x1 + 1, y1 + 1};
}

// How far an island's box is grown to take in the outline around a figure: a pen 5 wide gives 5 /
// 2 + 2 = 4 pixels on each side.
int PenReach(const raster::Pen& pen) noexcept { return pen.width / 2 + 2; }

bool PenIsNull(const raster::Pen& pen) noexcept { return (pen.style & PS_STYLE_MASK) == PS_NULL; }

// A device point: the centre of the pixel square whose sample it is.
double Fx(int32_t v) noexcept { return v / 16.0 + 0.5; }

// Moves the box in by half the pen, so that the outline drawn on the result stays within the
// original. A pen 5 wide on 0..20 gives 2..18: the line centred on pixel 2 covers pixels 0 to 4,
// the one on pixel 17 covers 15 to 19. A box too small to shrink is returned as it came.
RECT InsideFrame(const raster::Pen& pen, RECT box) noexcept {
    if ((pen.style & PS_STYLE_MASK) != PS_INSIDEFRAME || pen.width <= 1) return box;
    int w = pen.width;
    RECT r{box.left + w / 2, box.top + w / 2, box.right - (w - 1) / 2, box.bottom - (w - 1) / 2};
    if (r.left >= r.right || r.top >= r.bottom) return box;
    return r;
}

}  // namespace

// Returns null when cairo is missing, the size is not positive, or Begin fails or memory runs out.
// A canvas that Begin left half made is released by the shared pointer, whose destructor copes
// with a missing context or surface. The size check also keeps the divisions in Begin away from
// zero.
std::shared_ptr<Canvas> Canvas::Open(const GdiVectorRequest& request, int width, int height) noexcept {
    if (!CairoAvailable() || width <= 0 || height <= 0) return nullptr;
    try {
        std::shared_ptr<Canvas> canvas(new Canvas());
        if (!canvas->Begin(request, width, height)) return nullptr;
        return canvas;
    } catch (...) {
        return nullptr;
    }
}

bool Canvas::Begin(const GdiVectorRequest& request, int width, int height) noexcept {
    format_ = request.format;
    write_ = request.write;
    context_ = request.context;
    width_ = width;
    height_ = height;
    const double w = request.pageWidth, h = request.pageHeight;
    switch (format_) {
        case GDI_VECTOR_PDF: surface_ = cairo_pdf_surface_create_for_stream(CairoWrite, this, w, h); break;
        case GDI_VECTOR_SVG:
            surface_ = cairo_svg_surface_create_for_stream(CairoWrite, this, w, h);
            if (surface_ != nullptr) cairo_svg_surface_set_document_unit(surface_, CAIRO_SVG_UNIT_PT);
            // Must be set before cairo's first bytes arrive, or the root element would go out
            // without the attribute that HoldSvgHead adds.
            svgHeadHeld_ = true;
            break;
        case GDI_VECTOR_EPS:
            surface_ = cairo_ps_surface_create_for_stream(CairoWrite, this, w, h);
            if (surface_ != nullptr) cairo_ps_surface_set_eps(surface_, 1);
            break;
        default: return false;
    }
    if (surface_ == nullptr || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
    cr_ = cairo_create(surface_);
    if (cr_ == nullptr || cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
    // From here on one user unit is one playback pixel, and the figures below are drawn in pixels.
    // A picture 800 pixels wide on a page of 600 points gets a scale of 0.75.
    cairo_scale(cr_, w / width, h / height);
    // An SVG pixel is 0.75 points, expressed here in playback pixels. For 1600 pixels on 600
    // points it is 0.75 * 1600 / 600 = 2; for 400 pixels it would be 0.5 and is raised to 1, so a
    // hairline is at least one playback pixel wide.
    svgPixel_ = std::max(1.0, 0.75 * width / w);
    // Fills are GDI's aliased ones; an antialiasing consumer smooths them itself.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    if (request.opaque) {
        // The background has red in bits 16 to 23, while SetColor expects red in the lowest byte.
        // Sending this value through SetColor would swap red and blue.
        const uint32_t c = request.background;
        cairo_set_source_rgb(cr_, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
        cairo_paint(cr_);
    }
    return true;
}

// After Finish the context is already null but the surface still has to be released. Without
// Finish, destroying the surface can make cairo write through WriteChunk, which works because the
// members are still alive while this body runs.
Canvas::~Canvas() {
    for (auto& [key, face] : faces_) cairo_font_face_destroy(face);
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

// The order matters. The context's error has to be read before the context is destroyed, and the
// surface's status and writeFailed_ only after the finish and the release of a held head, since
// both can still write. A second call returns false, and with cr_ null later figures are turned
// away by Enter and Island.
bool Canvas::Finish() noexcept {
    if (cr_ == nullptr) return false;
    bool ok = cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    cairo_show_page(cr_);
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    ReleaseSvgHead();
    ok = ok && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && !writeFailed_;
    return ok;
}

// True for the modes whose result does not depend on what is already there, which can be said as
// ordinary painting. The others, such as R2_XORPEN, need the destination's pixels and are answered
// with an island.
bool Canvas::Paints(const raster::DrawState& st) noexcept {
    switch (st.rop2) {
        case R2_COPYPEN:
        case R2_NOTCOPYPEN:
        case R2_BLACK:
        case R2_WHITE:
        case R2_NOP: return true;
        default: return false;
    }
}

// Once the island allowance has been used up, this puts the finished surface over the page as one
// image. The flag is lowered for the call because Island and Enter refuse while it is set, and the
// count restarts so that this image fits the allowance. Raising the flag again keeps later figures
// from being drawn on top.
void Canvas::Flatten(const raster::Surface& surface) noexcept {
    if (!flattened_ || cr_ == nullptr) return;
    flattened_ = false;
    islandPixels_ = 0;
    raster::Target whole;
    whole.surface = surface;
    Island(whole, RECT{0, 0, surface.width, surface.height});
    flattened_ = true;
}

// Reading the count also resets it, so each island is reported once.
uint32_t Canvas::TakePendingIslands() noexcept {
    uint32_t n = pendingIslands_;
    pendingIslands_ = 0;
    return n;
}

// Opens one figure: saves the state and applies the target's clip. After true the caller must call
// Leave; after false nothing has been saved and it must not. A null clip means no clipping, while
// a clip without rectangles hides everything.
bool Canvas::Enter(const raster::Target& t) noexcept {
    if (cr_ == nullptr || flattened_) return false;
    if (t.clip != nullptr && t.clip->rects.empty()) return false;
    // The clip is said again for every figure: its rectangles are work like any other.
    if (t.clip != nullptr && !ChargeWork(t.clip->rects.size())) return false;
    visible_ = raster::ClipBox(t);
    cairo_save(cr_);
    cairo_new_path(cr_);
    if (t.clip != nullptr) {
        for (const RECT& r : t.clip->rects)
            cairo_rectangle(cr_, r.left, r.top, static_cast<double>(r.right) - r.left,
                            static_cast<double>(r.bottom) - r.top);
        // The rectangles form one path, and the winding rule makes it their union. cairo_clip uses
        // up that path, so the figure starts with an empty one.
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr_);
    }
    return true;
}

// cairo_restore does not bring back an earlier path, so any remainder has to be dropped here, or
// it would join the next figure.
void Canvas::Leave() noexcept {
    cairo_new_path(cr_);
    cairo_restore(cr_);
}

// Takes a COLORREF, red in the lowest byte: 0x0000FF becomes red 1, green 0, blue 0.
void Canvas::SetColor(uint32_t c) noexcept {
    cairo_set_source_rgb(cr_, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// Adds to the current path without painting. An empty or inverted box adds nothing, which lets
// callers shrink a box by a pixel without checking what is left.
void Canvas::PixelRect(double l, double t, double r, double b) noexcept {
    if (r > l && b > t) cairo_rectangle(cr_, l, t, r - l, b - t);
}

// Draws a unit circle under a stretched matrix and then restores the matrix, while the path stays.
// A later stroke therefore keeps an even width all round. A zero radius is turned away because a
// scale of 0 has no inverse and would put the context into an error that sticks.
void Canvas::EllipsePath(double cx, double cy, double rx, double ry) noexcept {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

// ---- islands -------------------------------------------------------------------------

bool Canvas::EnterBox(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                      RECT box) noexcept {
    // When the mode needs the destination, the figure is settled by an island grown by the pen's
    // reach, and false tells the caller that there is nothing left to draw or to Leave.
    if (!Paints(st)) {
        Island(t, Grow(box, PenReach(pen)));
        return false;
    }
    return Enter(t);
}

// Copies the finished pixels of an area from the raster target into the document as an image. It
// serves for what cairo cannot be told as a figure, since the pixels already hold the outcome of
// the raster operation.
void Canvas::Island(const raster::Target& t, RECT area) noexcept {
    if (cr_ == nullptr || flattened_) return;
    area = Intersect(Normal(area), raster::ClipBox(t));
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;
    // Islands in all may cover the picture a few times over; past that (flood fills over
    // and over, say) the rest of the playback is one island of the finished pixels.
    const uint64_t area64 = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    // With a picture of 100 by 50, four islands of full size use up the 20000 pixels and a fifth
    // sets the flag. Enter and Island then refuse work until Flatten has placed the finished
    // picture.
    if (islandPixels_ + area64 > kIslandCoverings * static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_)) {
        flattened_ = true;
        return;
    }
    // Charged before the pixels are read, so an island that fails afterwards still counts against
    // the allowance.
    islandPixels_ += area64;
    raster::Image pixels;
    if (!raster::ReadImage(t, area, &pixels)) return;
    cairo_surface_t* img = NewImage(w, h, CAIRO_FORMAT_RGB24);
    if (img == nullptr) return;
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = &pixels.pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
        uint32_t* dst = ImageRow(img, y);
        for (int x = 0; x < w; ++x) dst[x] = Argb(src[x]);
    }
    cairo_surface_mark_dirty(img);
    if (Enter(t)) {
        cairo_matrix_t m;
        // Pattern matrices go from the device to the image, hence the minus signs: with area.left
        // at 30, device x 30 reads image column 0.
        cairo_matrix_init(&m, 1, 0, 0, 1, -area.left, -area.top);
        PlaceImage(img, m, area.left, area.top, area.right, area.bottom, false);
        Leave();
        ++pendingIslands_;
    }
    cairo_surface_destroy(img);
}

// Draws img where toImage, which maps device to image coordinates, places it, cut to the box l, t,
// r, b. The matrix may scale, mirror and move; xx and yy must not be zero, since they are divided
// by. A mirrored image has a negative scale, so its edges come out reversed and are sorted with
// min and max.
void Canvas::PlaceImage(_cairo_surface* img, const cairo_matrix_t& toImage, double l, double t, double r, double b,
                        bool smooth) noexcept {
    // Where the image's own extent lands on the device (the matrix is axis-aligned).
    const double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
    const double xa = (0 - toImage.x0) / toImage.xx, xb = (iw - toImage.x0) / toImage.xx;
    const double ya = (0 - toImage.y0) / toImage.yy, yb = (ih - toImage.y0) / toImage.yy;
    const double left = std::min(xa, xb), right = std::max(xa, xb), top = std::min(ya, yb), bottom = std::max(ya, yb);
    // Some rasterizers (poppler's among them) light every pixel an image touches, the one
    // its far edge lies on included when that edge falls on a whole pixel, and round its
    // near edge down after arithmetic that may leave it a hair short: the image is drawn a
    // hair inside its box on every side, so that each shows it on exactly its pixels.
    auto inset = [](double lo, double hi, double scale, double origin, double* outScale, double* outOrigin) {
        if (hi - lo <= 4 * kImageInset) {
            *outScale = scale, *outOrigin = origin;
            return;
        }
        // Image coordinate i = scale x + origin, with [lo, hi] drawn onto [lo + e, hi - e].
        const double k = (hi - lo) / (hi - lo - 2 * kImageInset);
        // The edge where the image coordinate is smallest: the low one normally, the high one when
        // the image is mirrored, where the inset has to run the other way.
        const double from = scale > 0 ? lo : hi;
        *outScale = scale * k;
        *outOrigin = origin + scale * from - scale * k * (from + (scale > 0 ? kImageInset : -kImageInset));
    };
    // At a scale of 1 or -1 no stretching takes place, so nothing needs resampling. This also ends
    // the recursion below, which passes a matrix of scale 1.
    if (format_ == GDI_VECTOR_SVG && !smooth && (std::fabs(toImage.xx) != 1 || std::fabs(toImage.yy) != 1)) {
        // SVG readers smooth every scaled image; a nearest-neighbour stretch is said in
        // the device's own pixels instead.
        const RECT box = Intersect(RECT{static_cast<LONG>(std::floor(std::max(l, left))),
                                        static_cast<LONG>(std::floor(std::max(t, top))),
                                        static_cast<LONG>(std::ceil(std::min(r, right))),
                                        static_cast<LONG>(std::ceil(std::min(b, bottom)))},
                                   RECT{0, 0, width_, height_});
        // The box has been cut to the canvas, so a huge stretch allocates at most one image of the
        // picture's size.
        const int w = box.right - box.left, h = box.bottom - box.top;
        if (w <= 0 || h <= 0) return;
        cairo_surface_t* device = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(device) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(img);
            cairo_surface_flush(device);
            const unsigned char* from = cairo_image_surface_get_data(img);
            const int fromStride = cairo_image_surface_get_stride(img);
            unsigned char* to = cairo_image_surface_get_data(device);
            const int toStride = cairo_image_surface_get_stride(device);
            for (int y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(to + static_cast<ptrdiff_t>(y) * toStride);
                // Samples are taken at pixel centres. A two-column image stretched over device
                // pixels 0 to 3 has a scale of 0.5: pixel 1 gives 0.75 and reads column 0, pixel 2
                // gives 1.25 and reads column 1.
                const double v = toImage.yy * (box.top + y + 0.5) + toImage.y0;
                for (int x = 0; x < w; ++x) {
                    const double u = toImage.xx * (box.left + x + 0.5) + toImage.x0;
                    // Tested before the conversion to whole numbers, which rounds towards zero:
                    // -0.5 would become 0 and repeat the image's edge. Pixels outside stay 0,
                    // fully transparent in this format.
                    const bool inside = u >= 0 && v >= 0 && u < iw && v < ih;
                    row[x] = inside ? reinterpret_cast<const uint32_t*>(from + static_cast<ptrdiff_t>(v) *
                                                                                   fromStride)[static_cast<int>(u)]
                                    : 0;
                }
            }
            cairo_surface_mark_dirty(device);
            cairo_matrix_t one;
            cairo_matrix_init(&one, 1, 0, 0, 1, -box.left, -box.top);
            // The resampled image goes through the same method with a plain offset and the
            // caller's original box, so it gets the same cut and the same inset as any other.
            PlaceImage(device, one, l, t, r, b, false);
        }
        cairo_surface_destroy(device);
        return;
    }
    cairo_matrix_t m = toImage;
    inset(left, right, toImage.xx, toImage.x0, &m.xx, &m.x0);
    inset(top, bottom, toImage.yy, toImage.y0, &m.yy, &m.y0);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(img);
    cairo_pattern_set_filter(pattern, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    // The area filled is where the caller's box and the image's own extent overlap; if they do not
    // meet, PixelRect adds nothing and the fill is empty.
    PixelRect(std::max(l, left), std::max(t, top), std::min(r, right), std::min(b, bottom));
    cairo_fill(cr_);
}

// ---- strokes -------------------------------------------------------------------------

void Canvas::CosmeticStroke(const raster::DrawState& st, const raster::Pen& pen) noexcept {
    // A hairline: one device pixel wherever the document is shown. cairo drops strokes of
    // no width, so PDF and PostScript get one far below a pixel, which their renderers
    // draw one pixel wide as they do a zero width; SVG renderers draw what they are given
    // (none keeps a stroke's width on the screen), so there it is SVG's own pixel, a 96th
    // of an inch, or one playback pixel where that is more.
    const double hair = format_ == GDI_VECTOR_SVG ? svgPixel_ : kHairline;
    cairo_set_line_width(cr_, hair);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    raster::DashPattern dash = raster::CosmeticPattern(pen);
    const DWORD type = pen.style & PS_STYLE_MASK;
    if (dash.count > 0) {
        double d[16];
        // The array holds 16 lengths, so a longer pattern is cut off there.
        unsigned n = std::min(dash.count, 16u);
        for (unsigned i = 0; i < n; ++i) d[i] = dash.entries[i];
        // With an opaque background the gaps of a predefined dash show the background colour. The
        // whole line is first stroked solid in that colour, keeping the path, and the dashes then
        // go over it. User-style and alternating pens leave their gaps open.
        if (st.bkMode == OPAQUE && type != PS_USERSTYLE && type != PS_ALTERNATE) {
            SetColor(st.bkColor);
            cairo_stroke_preserve(cr_);
        }
        if (SetBrush(st, pen.brushSet ? pen.brush : raster::SolidBrush(pen.color)))
            StrokeDashed(d, static_cast<int>(n), 2);
        cairo_set_dash(cr_, nullptr, 0, 0);
        // If SetBrush refused, the path is still there. Clearing it keeps it out of whatever is
        // drawn next.
        cairo_new_path(cr_);
        return;
    }
    if (SetBrush(st, pen.brushSet ? pen.brush : raster::SolidBrush(pen.color))) cairo_stroke(cr_);
    cairo_new_path(cr_);
}

// Reads pts[0] unchecked: Polyline has already turned away anything with fewer than two points.
// The pen's width is in playback pixels, like the coordinates.
void Canvas::WideStroke(const raster::DrawState& st, const raster::Pen& pen, const raster::PointFx* pts, size_t count,
                        bool closed) noexcept {
    const raster::Brush ink = pen.brushSet ? pen.brush : raster::SolidBrush(pen.color);
    if (!SetBrush(st, ink)) return;
    cairo_set_line_width(cr_, pen.width);
    switch (pen.style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE); break;
        case PS_ENDCAP_FLAT: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT); break;
        default: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND); break;
    }
    switch (pen.style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_BEVEL); break;
        case PS_JOIN_MITER:
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
            // Values below 1 are raised to 1, the smallest ratio a miter can have.
            cairo_set_miter_limit(cr_, std::max(1.0f, st.miterLimit));
            break;
        default: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND); break;
    }
    // Dashes as the raster engine measures them: PS_DASH 3w on w off and so on, caps
    // included in the predefined dashes' lengths.
    const double w = pen.width;
    // Round and square caps add half the width at both ends of a dash, so each dash is shortened
    // by w and each gap lengthened by w, leaving the period unchanged. With w = 10, PS_DASH with
    // flat caps is 30 on, 10 off; with round caps it is 20 on, 20 off, which looks the same
    // length. PS_DOT with round caps becomes 0 on, 20 off: a disc 10 across.
    const double c = (pen.style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT ? 0 : w;
    double d[16];
    int n = 0;
    switch (pen.style & PS_STYLE_MASK) {
        case PS_DASH: d[0] = 3 * w - c, d[1] = w + c, n = 2; break;
        case PS_DOT: d[0] = w - c, d[1] = w + c, n = 2; break;
        case PS_DASHDOT: d[0] = 3 * w - c, d[1] = w + c, d[2] = w - c, d[3] = w + c, n = 4; break;
        case PS_DASHDOTDOT:
            d[0] = 3 * w - c, d[1] = w + c, d[2] = w - c, d[3] = w + c, d[4] = w - c, d[5] = w + c, n = 6;
            break;
        case PS_USERSTYLE: {
            double total = 0;
            // User lengths are taken as given, without allowing for caps, and at most 16 of them.
            // If they add up to nothing the line is drawn solid, because cairo treats an all-zero
            // list as an error.
            for (size_t i = 0; i < pen.userStyle.size() && n < 16; ++i) total += d[n++] = pen.userStyle[i];
            if (total <= 0) n = 0;
            break;
        }
        default: break;
    }
    cairo_new_path(cr_);
    cairo_move_to(cr_, Fx(pts[0].x), Fx(pts[0].y));
    for (size_t i = 1; i < count; ++i) cairo_line_to(cr_, Fx(pts[i].x), Fx(pts[i].y));
    if (closed) cairo_close_path(cr_);
    if (n > 0) {
        // As far as a miter may reach past the pen's half width, and a square cap past it.
        StrokeDashed(d, n, w * (std::max(1.0f, st.miterLimit) / 2 + 1) + 2);
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    cairo_stroke(cr_);
}

// R2_NOP is turned away before the Paints test, which counts it as painting. Otherwise the figure
// would be drawn although the mode changes nothing.
void Canvas::Polyline(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                      const raster::PointFx* pts, size_t count, bool closed) noexcept {
    if (pts == nullptr || count < 2 || PenIsNull(pen) || st.rop2 == R2_NOP) return;
    if (!Paints(st)) {
        Island(t, Grow(BoundsFx(pts, count), PenReach(pen)));
        return;
    }
    if (!Enter(t)) return;
    if (raster::IsCosmetic(pen)) {
        // Whole pixels, as the raster engine rounds them, and the last one left out.
        auto rounded = [](int32_t v) { return ((static_cast<int64_t>(v) + 8) >> raster::kFxShift) + 0.5; };
        // Adding 8 sixteenths before the shift rounds halves up: 24, that is 1.5, becomes 32 >> 4
        // = 2, and the added 0.5 puts the line on that pixel's centre.
        cairo_move_to(cr_, rounded(pts[0].x), rounded(pts[0].y));
        for (size_t i = 1; i < count; ++i) cairo_line_to(cr_, rounded(pts[i].x), rounded(pts[i].y));
        if (closed) cairo_close_path(cr_);
        CosmeticStroke(st, pen);
    } else {
        WideStroke(st, pen, pts, count, closed);
    }
    Leave();
}

// Whole pixels become sixteenths and go to the overload above. If memory runs out the line is left
// out.
void Canvas::Polyline(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen, const POINT* pts,
                      size_t count, bool closed) noexcept {
    std::vector<raster::PointFx> fx;
    try {
        fx.reserve(count);
        for (size_t i = 0; i < count; ++i)
            fx.push_back(raster::PointFx{ClampCoord(pts[i].x) * 16, ClampCoord(pts[i].y) * 16});
    } catch (...) {
        return;
    }
    Polyline(t, st, pen, fx.data(), fx.size(), closed);
}

// ---- fills ---------------------------------------------------------------------------

void Canvas::FillPolygons(const raster::Target& t, const raster::DrawState& st, const raster::Brush& brush,
                          const raster::PointFx* pts, const int* counts, size_t polyCount, int fillMode) noexcept {
    if (pts == nullptr || counts == nullptr || brush.style == BS_NULL || st.rop2 == R2_NOP) return;
    size_t total = 0;
    // A negative count is taken as 0 here and in the loop below, so both agree on how many points
    // there are.
    for (size_t i = 0; i < polyCount; ++i) total += counts[i] > 0 ? static_cast<size_t>(counts[i]) : 0;
    if (!Paints(st)) {
        Island(t, BoundsFx(pts, total));
        return;
    }
    if (!Enter(t)) return;
    size_t base = 0;
    for (size_t i = 0; i < polyCount; ++i) {
        const size_t n = counts[i] > 0 ? static_cast<size_t>(counts[i]) : 0;
        // Fewer than three points enclose nothing and add no path, but base still moves past them
        // so that the next polygon starts at its own points. All polygons share one path, so that
        // the fill rule works across them and an inner one can cut a hole.
        if (n >= 3) {
            cairo_move_to(cr_, Fx(pts[base].x), Fx(pts[base].y));
            for (size_t k = 1; k < n; ++k) cairo_line_to(cr_, Fx(pts[base + k].x), Fx(pts[base + k].y));
            cairo_close_path(cr_);
        }
        base += n;
    }
    cairo_set_fill_rule(cr_, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    if (SetBrush(st, brush)) cairo_fill(cr_);
    Leave();
}

// The fill is drawn first and each outline over it, in figures of their own with their own Enter
// and Leave. A mode that needs the destination is settled here with a single island around
// everything, pen included. One negative count rejects the whole call.
void Canvas::PolyPolygon(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                         const raster::Brush& brush, const POINT* pts, const int* counts, size_t polyCount) noexcept {
    if (pts == nullptr || counts == nullptr) return;
    size_t total = 0;
    for (size_t i = 0; i < polyCount; ++i) {
        if (counts[i] < 0) return;
        total += static_cast<size_t>(counts[i]);
    }
    if (!Paints(st)) {
        Island(t, Grow(BoundsOf(pts, total), PenReach(pen)));
        return;
    }
    std::vector<raster::PointFx> fx;
    try {
        fx.reserve(total);
        for (size_t i = 0; i < total; ++i)
            fx.push_back(raster::PointFx{ClampCoord(pts[i].x) * 16, ClampCoord(pts[i].y) * 16});
    } catch (...) {
        return;
    }
    FillPolygons(t, st, brush, fx.data(), counts, polyCount, st.polyFillMode);
    size_t base = 0;
    for (size_t i = 0; i < polyCount; ++i) {
        const size_t n = static_cast<size_t>(counts[i]);
        if (n >= 2) Polyline(t, st, pen, fx.data() + base, n, true);
        base += n;
    }
}

void Canvas::Rectangle(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                       const raster::Brush& brush, RECT box) noexcept {
    box = Normal(box);
    if (box.left == box.right || box.top == box.bottom || st.rop2 == R2_NOP) return;
    if (!EnterBox(t, st, pen, box)) return;
    const bool nullPen = PenIsNull(pen);
    if (!nullPen) box = InsideFrame(pen, box);
    // For a box 0..10 the fill without a pen covers pixels 0 to 8. With a pen it covers 1 to 8,
    // and the outline's centre runs through pixels 0 and 9.
    if (brush.style != BS_NULL) {
        // Without a pen the fill stops a pixel short of the right and bottom edges; with one
        // the outline covers the edge pixels and the fill lies inside them.
        if (nullPen) PixelRect(box.left, box.top, box.right - 1, box.bottom - 1);
        else PixelRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
        if (SetBrush(st, brush)) cairo_fill(cr_);
        cairo_new_path(cr_);
    }
    // The clip is closed before the outline, because Polyline opens the figure again for itself.
    Leave();
    if (nullPen) return;
    // Right and bottom are exclusive, so the outline runs through the last pixel inside. A box
    // 0..10 gives 0 and 9 * 16 = 144 sixteenths, which Fx turns into 0.5 and 9.5.
    const raster::PointFx corners[4] = {{box.left * 16, box.top * 16},
                                        {(box.right - 1) * 16, box.top * 16},
                                        {(box.right - 1) * 16, (box.bottom - 1) * 16},
                                        {box.left * 16, (box.bottom - 1) * 16}};
    if (box.right - box.left == 1 || box.bottom - box.top == 1) {
        if (box.right - box.left == 1 && box.bottom - box.top == 1 && raster::IsCosmetic(pen)) return;
        // A one-pixel-thin box is its line, last pixel included.
        if (raster::IsCosmetic(pen) && Enter(t)) {
            PixelRect(box.left, box.top, box.right, box.bottom);
            if (SetBrush(st, pen.brushSet ? pen.brush : raster::SolidBrush(pen.color))) cairo_fill(cr_);
            Leave();
            return;
        }
        Polyline(t, st, pen, corners, 2, false);
        return;
    }
    Polyline(t, st, pen, corners, 4, true);
}

void Canvas::Ellipse(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                     const raster::Brush& brush, RECT box) noexcept {
    box = Normal(box);
    if (box.left == box.right || box.top == box.bottom || st.rop2 == R2_NOP) return;
    // A box at most two pixels wide or high has no curve to show and is drawn as a rectangle. The
    // 64-bit difference keeps extreme edges from overflowing.
    if (int64_t{box.right} - box.left <= 2 || int64_t{box.bottom} - box.top <= 2) {
        Rectangle(t, st, pen, brush, box);
        return;
    }
    if (!EnterBox(t, st, pen, box)) return;
    const bool nullPen = PenIsNull(pen);
    if (!nullPen) box = InsideFrame(pen, box);
    // The curve through the centres of the edge pixels: the box's pixels l .. r - 1.
    const double cx = (static_cast<double>(box.left) + box.right) / 2,
                 cy = (static_cast<double>(box.top) + box.bottom) / 2;
    // For a box 0..10 the centre is 5 and the radius 4.5, so the curve runs from 0.5 to 9.5, the
    // centres of pixels 0 and 9.
    const double rx = (static_cast<double>(box.right) - box.left - 1) / 2,
                 ry = (static_cast<double>(box.bottom) - box.top - 1) / 2;
    // On the same box the fill under a pen has radius 5 and reaches the outer edges at 0 and 10,
    // below the outline. Without a pen the centre moves to 4.5 and the fill spans 0 to 9.
    if (brush.style != BS_NULL) {
        // Without a pen the fill covers the pixels inside the same curve a pixel smaller.
        if (nullPen) EllipsePath(cx - 0.5, cy - 0.5, rx, ry);
        else EllipsePath(cx, cy, rx + 0.5, ry + 0.5);
        if (SetBrush(st, brush)) cairo_fill(cr_);
        cairo_new_path(cr_);
    }
    if (!nullPen) {
        EllipsePath(cx, cy, rx, ry);
        StrokePen(st, pen);
    }
    Leave();
}

// Strokes whatever path the caller has built and leaves none behind. The caller must have restored
// any stretched matrix first, since the pen's width is measured by the matrix in force when
// stroking.
void Canvas::StrokePen(const raster::DrawState& st, const raster::Pen& pen) noexcept {
    if (raster::IsCosmetic(pen)) {
        CosmeticStroke(st, pen);
        return;
    }
    const raster::Brush ink = pen.brushSet ? pen.brush : raster::SolidBrush(pen.color);
    cairo_set_line_width(cr_, pen.width);
    cairo_set_line_join(cr_, (pen.style & PS_JOIN_MASK) == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                             : (pen.style & PS_JOIN_MASK) == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                                           : CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, (pen.style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                            : (pen.style & PS_ENDCAP_MASK) == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                                               : CAIRO_LINE_CAP_ROUND);
    if (SetBrush(st, ink)) cairo_stroke(cr_);
    cairo_new_path(cr_);
}

void Canvas::RoundRect(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                       const raster::Brush& brush, RECT box, int ew, int eh) noexcept {
    box = InsideFrame(pen, Normal(box));
    if (box.left == box.right || box.top == box.bottom || st.rop2 == R2_NOP) return;
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    // ew and eh are the full width and height of the corner ellipse; their sign is ignored and
    // they are limited to the box. Corners of two pixels or less are drawn square, and corners as
    // large as the box in both directions make an ellipse.
    ew = std::min(std::abs(ew), bw);
    eh = std::min(std::abs(eh), bh);
    if (ew <= 2 || eh <= 2) {
        Rectangle(t, st, pen, brush, box);
        return;
    }
    if (ew >= bw && eh >= bh) {
        Ellipse(t, st, pen, brush, box);
        return;
    }
    if (!EnterBox(t, st, pen, box)) return;
    // Four quarter turns, clockwise from the top right corner. cairo_arc joins the current point
    // to the start of the next arc with a straight line, which supplies the sides, and closing the
    // path adds the last one.
    auto path = [&](double l, double tp, double r, double b, double rx, double ry) {
        cairo_new_sub_path(cr_);
        auto corner = [&](double cx, double cy, double a0) {
            cairo_save(cr_);
            cairo_translate(cr_, cx, cy);
            cairo_scale(cr_, rx, ry);
            cairo_arc(cr_, 0, 0, 1, a0, a0 + M_PI / 2);
            cairo_restore(cr_);
        };
        corner(r - rx, tp + ry, -M_PI / 2);
        corner(r - rx, b - ry, 0);
        corner(l + rx, b - ry, M_PI / 2);
        corner(l + rx, tp + ry, M_PI);
        cairo_close_path(cr_);
    };
    const bool nullPen = PenIsNull(pen);
    // A corner 9 wide gives a radius of 4. The fill under a pen uses 4.5 from the outer edge and
    // the outline uses 4 from half a pixel inside it, so both have the same centre, 4.5 from the
    // edge.
    const double rx = (ew - 1) / 2.0, ry = (eh - 1) / 2.0;
    if (brush.style != BS_NULL) {
        if (nullPen) path(box.left, box.top, box.right - 1, box.bottom - 1, rx, ry);
        else path(box.left, box.top, box.right, box.bottom, rx + 0.5, ry + 0.5);
        if (SetBrush(st, brush)) cairo_fill(cr_);
        cairo_new_path(cr_);
    }
    if (!nullPen) {
        path(box.left + 0.5, box.top + 0.5, box.right - 0.5, box.bottom - 0.5, rx, ry);
        StrokePen(st, pen);
    }
    Leave();
}

// start and end only give directions from the centre: the curve begins and ends where those
// directions meet the ellipse, so the points need not lie on it.
void Canvas::Arc(const raster::Target& t, const raster::DrawState& st, const raster::Pen& pen,
                 const raster::Brush& brush, RECT box, POINT start, POINT end, raster::ArcKind kind) noexcept {
    box = Normal(box);
    if (box.left == box.right || box.top == box.bottom || st.rop2 == R2_NOP) return;
    if (!EnterBox(t, st, pen, box)) return;
    const double cx = (static_cast<double>(box.left) + box.right) / 2,
                 cy = (static_cast<double>(box.top) + box.bottom) / 2;
    // The floor of 0.5 matters for a box one pixel wide or high, whose radius would be 0: the
    // angles below divide by it and the path is scaled by it.
    const double rx = std::max(0.5, (static_cast<double>(box.right) - box.left - 1) / 2),
                 ry = std::max(0.5, (static_cast<double>(box.bottom) - box.top - 1) / 2);
    // Angles on the unit circle the box's ellipse is stretched from.
    const double a0 = std::atan2((start.y + 0.5 - cy) / ry, (start.x + 0.5 - cx) / rx);
    double a1 = std::atan2((end.y + 0.5 - cy) / ry, (end.x + 0.5 - cx) / rx);
    // Device y runs down: GDI's counter-clockwise is towards smaller angles here.
    const bool clockwise = st.arcDirection == AD_CLOCKWISE;
    // Moves the end angle past the start in the drawing direction. Clockwise from 0 to -90 degrees
    // becomes 0 to 270. Equal angles are moved by a whole turn, so matching start and end points
    // give the full ellipse.
    if (clockwise) {
        while (a1 <= a0) a1 += 2 * M_PI;
    } else {
        while (a1 >= a0) a1 -= 2 * M_PI;
    }
    // Builds the curve on a unit circle, with grow widening it by half a pixel for the fill and
    // not at all for the outline. A pie goes on to the centre before closing, a chord closes
    // straight across, and a plain arc stays open. The matrix is restored before any stroke.
    auto arcPath = [&](double grow) {
        cairo_save(cr_);
        cairo_translate(cr_, cx, cy);
        cairo_scale(cr_, rx + grow, ry + grow);
        cairo_new_sub_path(cr_);
        if (clockwise) cairo_arc(cr_, 0, 0, 1, a0, a1);
        else cairo_arc_negative(cr_, 0, 0, 1, a0, a1);
        if (kind == raster::ArcKind::Pie) cairo_line_to(cr_, 0, 0);
        if (kind != raster::ArcKind::Arc) cairo_close_path(cr_);
        cairo_restore(cr_);
    };
    // A plain arc encloses nothing, so the brush is used only for chords and pies.
    if (kind != raster::ArcKind::Arc && brush.style != BS_NULL) {
        arcPath(0.5);
        if (SetBrush(st, brush)) cairo_fill(cr_);
        cairo_new_path(cr_);
    }
    if (!PenIsNull(pen)) {
        arcPath(0);
        StrokePen(st, pen);
    }
    Leave();
}

// The region's rectangles are gathered into one path and painted with a single fill. Their right
// and bottom edges are exclusive and serve unchanged as path coordinates.
void Canvas::FillRegion(const raster::Target& t, const raster::DrawState& st, const Region& rgn,
                        const raster::Brush& brush) noexcept {
    if (rgn.rects.empty() || brush.style == BS_NULL || st.rop2 == R2_NOP) return;
    if (!Paints(st)) {
        Island(t, RegionBounds(rgn));
        return;
    }
    if (!Enter(t)) return;
    for (const RECT& r : rgn.rects) PixelRect(r.left, r.top, r.right, r.bottom);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    if (SetBrush(st, brush)) cairo_fill(cr_);
    Leave();
}

// The operation comes from rop3 and replaces the mode in st. Pattern copy, black and white can be
// said as a plain fill, the last two with their own colour in place of the brush; other operations
// are shown as an island of their result.
void Canvas::PatBlt(const raster::Target& t, const raster::DrawState& st, RECT rc, DWORD rop3,
                    const raster::Brush& brush) noexcept {
    rc = Normal(rc);
    raster::DrawState copy = st;
    raster::Brush ink = brush;
    switch (rop3) {
        case PATCOPY: copy.rop2 = R2_COPYPEN; break;
        case BLACKNESS: copy.rop2 = R2_COPYPEN, ink = raster::SolidBrush(0); break;
        case WHITENESS: copy.rop2 = R2_COPYPEN, ink = raster::SolidBrush(0xFFFFFF); break;
        case 0x00AA0029: return;  // D: nothing changes
        default: Island(t, rc); return;
    }
    if (ink.style == BS_NULL || !Enter(t)) return;
    PixelRect(rc.left, rc.top, rc.right, rc.bottom);
    if (SetBrush(copy, ink)) cairo_fill(cr_);
    Leave();
}

// Writes the colour directly, whatever drawing mode is in force, since no DrawState is passed.
// Adding 1.0 makes the sum a double, so it cannot overflow at the largest int.
void Canvas::SetPixel(const raster::Target& t, int x, int y, uint32_t color) noexcept {
    if (!Enter(t)) return;
    PixelRect(x, y, x + 1.0, y + 1.0);
    SetColor(color);
    cairo_fill(cr_);
    Leave();
}

}  // namespace gdi::vector
