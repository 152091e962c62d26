/*
 * Loads a glyph through FreeType, styles it and hands it on as a pixel image, as flattened
 * polygons or as a curve outline. Both entry points first call LoadStyledGlyph, which leaves the
 * result in the face's single glyph slot, so the slot has to be used up before the next load on
 * that face. The outline paths then let FreeType walk the contours through a set of callbacks,
 * with a small writer struct passed along as the user pointer. FreeType measures y upwards in 1/64
 * pixel, and the conversions here flip it to y down.
 */
#include "text/glyph_render.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace gdi::text {

namespace {

// Flattens an outline into polygons (28.4, y down) for the raster engine.
struct Flattener {
    GlyphImage* out;
    // Where the previous piece ended, in FreeType's units; a curve callback is given its control
    // and end points but not its start.
    FT_Vector last{0, 0};
    int segments = 8;
    void Add(double x, double y) {
        // Dividing 1/64 pixel by 4 gives 1/16 pixel: one pixel is 64 on the way in and 16 on the
        // way out. A contour must already be open, since its count is raised here.
        out->points.push_back(raster::PointFx{static_cast<int32_t>(std::lround(x / 4.0)),
                                              static_cast<int32_t>(std::lround(-y / 4.0))});
        ++out->counts.back();
    }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->out->counts.push_back(0);
    f->Add(to->x, to->y);
    f->last = *to;
    // Zero tells FreeType to go on; another value would stop the walk and make it fail.
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    if (f->out->counts.empty()) f->out->counts.push_back(0);
    f->Add(to->x, to->y);
    f->last = *to;
    return 0;
}

int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    if (f->out->counts.empty()) f->out->counts.push_back(0);
    // Starts at 1 because the curve's start is already in the list as the end of the previous
    // piece. The last step has t = 1 and lands on the end point.
    for (int i = 1; i <= f->segments; ++i) {
        double t = static_cast<double>(i) / f->segments, u = 1 - t;
        f->Add(u * u * f->last.x + 2 * u * t * c->x + t * t * to->x,
               u * u * f->last.y + 2 * u * t * c->y + t * t * to->y);
    }
    f->last = *to;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    if (f->out->counts.empty()) f->out->counts.push_back(0);
    for (int i = 1; i <= f->segments; ++i) {
        double t = static_cast<double>(i) / f->segments, u = 1 - t;
        f->Add(u * u * u * f->last.x + 3 * u * u * t * c1->x + 3 * u * t * t * c2->x + t * t * t * to->x,
               u * u * u * f->last.y + 3 * u * u * t * c1->y + 3 * u * t * t * c2->y + t * t * t * to->y);
    }
    f->last = *to;
    return 0;
}

// The length of the vector, not its x part, so a turned advance keeps its size. An advance of 600
// with 64 for bold is 664 / 64 = 10.375 pixels, which gives 10 rounded and 11 rounded up.
int AdvanceLength(FT_Vector v, long embolden, bool up) {
    double length = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y)) + static_cast<double>(embolden);
    // A little slack keeps the float error of a turned advance from costing a pixel.
    return static_cast<int>(up ? std::ceil(length / 64.0 - 1e-6) : std::lround(length / 64.0));
}

// A synthetic bold glyph moves the pen one whole pixel further, however strongly its
// outline was thickened.
long BoldExtra(const GlyphRenderOptions& options) { return options.emboldenStrength > 0 ? 64 : 0; }

bool OutlineToPolygons(FT_Outline* outline, GlyphImage* out) {
    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    // The control box also covers control points off the curve, so this can exceed the visible
    // size. A side of 400 pixels gives 25 segments, 100 gives the minimum of 8 and 2000 the
    // maximum of 64.
    long side = std::max(box.xMax - box.xMin, box.yMax - box.yMin) / 64;
    Flattener f{out};
    // About one segment per 16 pixels of glyph, never fewer than 8 nor more than 64.
    f.segments = static_cast<int>(std::clamp(side / 16, 8L, 64L));
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    if (FT_Outline_Decompose(outline, &funcs, &f) != 0) return false;
    out->isOutline = true;
    return true;
}

// Loads the glyph into the face's slot as it is drawn: hinted for its rendering, slanted
// and emboldened; sets the image's advances.
bool LoadStyledGlyph(FT_Face face, uint32_t glyph, const GlyphRenderOptions& options, GlyphImage* out) {
    FT_Int32 extraFlags = 0;
    // An embedded bitmap has no outline to transform, slant or thicken, so these styles ask for
    // the outline.
    if (options.transformed || options.emboldenStrength > 0 || options.oblique) extraFlags |= FT_LOAD_NO_BITMAP;
    // A glyph that does not load is replaced by glyph 0, the font's missing-glyph shape; the call
    // fails when that does not load either.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | extraFlags) != 0) glyph = 0;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | extraFlags) != 0) return false;
    // Taken from the default hinting even for aliased text, so metricAdvance can differ from
    // advance, which comes from the load below.
    out->metricAdvance = AdvanceLength(face->glyph->advance, BoldExtra(options), options.advanceUp);
    FT_Int32 flags = (options.smoothed ? FT_LOAD_DEFAULT : FT_LOAD_TARGET_MONO) | extraFlags;
    // Aliased text needs its own hinting, and this load replaces the slot's content. For smoothed
    // text the flags equal those already used, so the slot is right as it is.
    if (!options.smoothed && FT_Load_Glyph(face, glyph, flags) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    FT_Vector advance = slot->advance;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (options.oblique) {
            // The second entry adds 0x4000 / 0x10000 of y to x: a point 8 pixels above the
            // baseline moves 2 pixels to the right.
            FT_Matrix shear{0x10000, 0x4000, 0, 0x10000};  // a quarter of the height, as GDI slants
            FT_Outline_Transform(&slot->outline, &shear);
        }
        // Thickened on both axes alike, so a bold glyph also grows above and below.
        if (options.emboldenStrength > 0)
            FT_Outline_EmboldenXY(&slot->outline, options.emboldenStrength, options.emboldenStrength);
    }
    // Changing the outline leaves the slot's advance as it was, so the bold pixel is added here.
    out->advance = AdvanceLength(advance, BoldExtra(options), options.advanceUp);
    // linearHoriAdvance is in 1/65536 pixel and unaffected by the face's transform. A width of
    // 10.4 pixels plus the bold pixel is 11.4 and gives 11 for both advances, whatever advanceUp
    // says.
    if (options.turned) {
        // Turned text moves by the unhinted width, rounded.
        const double linear = static_cast<double>(slot->linearHoriAdvance) / 65536.0 +
                              static_cast<double>(BoldExtra(options)) / 64.0;
        out->advance = out->metricAdvance = static_cast<int>(std::lround(linear));
    }
    return true;
}

// The outline in device pixels, y down; quadratic arcs become the cubics they equal.
struct ShapeWriter {
    device::GlyphShape* out;
    FT_Vector last{0, 0};
    void Point(const FT_Vector* p) {
        out->xy.push_back(p->x / 64.0);
        out->xy.push_back(-p->y / 64.0);
    }
};

int ShapeMove(const FT_Vector* to, void* user) {
    auto* w = static_cast<ShapeWriter*>(user);
    // Moves and lines store one point and cubics three, two numbers each, so xy can be walked only
    // in step with ops.
    w->out->ops.push_back(device::GlyphShape::kMove);
    w->Point(to);
    w->last = *to;
    return 0;
}

int ShapeLine(const FT_Vector* to, void* user) {
    auto* w = static_cast<ShapeWriter*>(user);
    w->out->ops.push_back(device::GlyphShape::kLine);
    w->Point(to);
    w->last = *to;
    return 0;
}

int ShapeCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<ShapeWriter*>(user);
    w->out->ops.push_back(device::GlyphShape::kCubic);
    w->Point(c1);
    w->Point(c2);
    w->Point(to);
    w->last = *to;
    return 0;
}

int ShapeConic(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* w = static_cast<ShapeWriter*>(user);
    // A reference to the pen position, so last may be overwritten only after both control points
    // are written.
    const FT_Vector& p = w->last;
    // Exact in 26.6 thirds: the points are written as doubles from these sums.
    auto third = [](FT_Pos a, FT_Pos b) { return a + (2 * (b - a)) / 3.0; };
    w->out->ops.push_back(device::GlyphShape::kCubic);
    w->out->xy.push_back(third(p.x, c->x) / 64.0);
    w->out->xy.push_back(-third(p.y, c->y) / 64.0);
    w->out->xy.push_back(third(to->x, c->x) / 64.0);
    w->out->xy.push_back(-third(to->y, c->y) / 64.0);
    w->Point(to);
    w->last = *to;
    return 0;
}

}  // namespace

bool ShapeFaceGlyph(FT_Face face, uint32_t glyph, const GlyphRenderOptions& options, device::GlyphShape* out) noexcept {
    try {
        // Serves only to receive the advance; the outline goes straight from the slot to OUT. The
        // writer appends and nothing is cleared, so OUT should come in empty.
        GlyphImage advances;
        if (!LoadStyledGlyph(face, glyph, options, &advances)) return false;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
        out->advance = advances.advance;
        out->evenOdd = (slot->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
        ShapeWriter w{out};
        FT_Outline_Funcs funcs{ShapeMove, ShapeLine, ShapeConic, ShapeCubic, 0, 0};
        return FT_Outline_Decompose(&slot->outline, &funcs, &w) == 0;
    } catch (...) {
        return false;
    }
}

bool RenderFaceGlyph(FT_Face face, uint32_t glyph, const GlyphRenderOptions& options, GlyphImage* out) noexcept {
    try {
        if (!LoadStyledGlyph(face, glyph, options, out)) return false;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            // Measured after slanting and thickening, and before rendering, so no bitmap is made
            // for an oversized glyph. Its advances are already set.
            long w = (box.xMax - box.xMin) / 64, h = (box.yMax - box.yMin) / 64;
            if (w > kMaxGlyphImageSide || h > kMaxGlyphImageSide) return OutlineToPolygons(&slot->outline, out);
        }
        // A slot that already holds an embedded bitmap passes through unchanged, which is why the
        // loop below looks at the pixel mode and not just at smoothed.
        if (FT_Render_Glyph(slot, options.smoothed ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;
        const FT_Bitmap& b = slot->bitmap;
        out->left = slot->bitmap_left;
        // FreeType counts the top row upwards from the baseline: 12 above becomes -12 here, ready
        // to be added to a y that grows downwards.
        out->top = -slot->bitmap_top;
        out->width = static_cast<int>(b.width);
        out->height = static_cast<int>(b.rows);
        out->coverage.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0);
        for (int y = 0; y < out->height; ++y) {
            // A negative pitch means the bottom row is stored first, so of 10 rows the top one
            // starts at 9 times the row size.
            const unsigned char* row = b.pitch >= 0 ? b.buffer + static_cast<ptrdiff_t>(y) * b.pitch
                                                    : b.buffer + static_cast<ptrdiff_t>(out->height - 1 - y) * -b.pitch;
            uint8_t* dst = &out->coverage[static_cast<size_t>(y) * static_cast<size_t>(out->width)];
            for (int x = 0; x < out->width; ++x) {
                if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Eight pixels to a byte with the leftmost in the highest bit: x = 10 is bit 5
                    // of byte 1.
                    uint8_t bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
                    dst[x] = options.smoothed ? (bit ? 15 : 0) : bit;
                } else if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    uint8_t v = row[x];
                    // Smoothed images hold levels, so a grey of 128 becomes (128 - 16) / 15 = 7,
                    // while aliased ones hold 0 or 1, split at half coverage.
                    dst[x] = options.smoothed ? CoverageLevel(v) : (v >= 128 ? 1 : 0);
                }
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi::text
