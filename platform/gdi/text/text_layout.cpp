/*
 * Walks a glyph run once in order, rendering each glyph and storing its origin as a device-pixel
 * offset from the start of the string. Pen travel is kept as two numbers, along the baseline and
 * across it, and becomes x and y through the font's direction vectors when stored. A dx array
 * replaces the glyph advances, the character extra and the justification alike.
 */
#include "text/text_layout.h"

#include <cmath>

namespace gdi::text {

bool LayoutText(const RealizedFont& font, const LayoutRequest& req, TextLayout* out) noexcept {
    try {
        out->images.assign(req.count, nullptr);
        out->offsetX.assign(req.count, 0);
        out->offsetY.assign(req.count, 0);
        double lta = font.logicalToAlong, ltd = font.logicalToDown;
        // Unrotated text advances by whole pixels, as GDI moves its pen.
        auto snap = [&](double v) { return font.axisAligned ? std::round(v) : v; };
        int extra = static_cast<int>(std::lround(req.charExtra * lta));
        // The remainder goes one pixel at a time to the earliest breaks: 10 pixels over 3 breaks
        // gives 4, 3 and 3.
        long breakTotal = req.breakCount > 0 ? std::lround(req.breakExtra * lta) : 0;
        long breakEach = req.breakCount > 0 ? breakTotal / req.breakCount : 0;
        long breakLeft = req.breakCount > 0 ? breakTotal % req.breakCount : 0;
        double along = 0, across = 0;        // device pixels
        double measured = 0;                 // the extent, from the metric advances
        double logAlong = 0, logAcross = 0;  // logical sums of dx, rounded as a whole
        for (size_t i = 0; i < req.count; ++i) {
            out->offsetX[i] = along * font.alongX + across * font.downX;
            out->offsetY[i] = along * font.alongY + across * font.downY;
            if (font.drawable) out->images[i] = RenderGlyph(font, req.glyphs[i]);
            if (req.dx != nullptr) {
                logAlong += req.pdy ? req.dx[2 * i] : req.dx[i];
                // A y advance moves towards the ascent, up the glyphs.
                if (req.pdy) logAcross -= req.dx[2 * i + 1];
                // Rounding the running sum keeps errors from piling up: dx of 3, 3, 3 at half
                // scale puts the pen at 2, 3 and 5, where rounding each step would reach 6.
                along = snap(logAlong * lta);
                across = snap(logAcross * ltd);
                measured = along;
                continue;
            }
            const GlyphImage* g = out->images[i].get();
            double spacing = extra;
            if (req.chars != nullptr && req.breakCount > 0 && req.chars[i] == font.metrics.breakChar) {
                spacing += breakEach;
                if (breakLeft > 0) {
                    ++spacing;
                    --breakLeft;
                }
            }
            // A glyph without an image still takes its spacing.
            along += (g ? g->advance : 0) + spacing;
            measured += (g ? g->metricAdvance : 0) + spacing;
        }
        out->endX = along * font.alongX + across * font.downX;
        out->endY = along * font.alongY + across * font.downY;
        out->width = measured;
        out->across = across;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi::text
