#include "text/font_geometry.h"

#include <algorithm>
#include <cmath>

#include "input_limits.h"

namespace gdi::text {

namespace {

// Fonts above this em size in device pixels draw nothing: no page shows such a glyph
// and FreeType's 26.6 outlines would overflow.
constexpr double kMaxEmPixels = mf_limits::kMaxEmPixels;
// Hinting at a logical size stops here: above it the grid no longer shows.
constexpr double kMaxHintPpem = 2048.0;

// A metric in whole pixels. A font hinted at a vast logical size can give metrics far
// past any picture; they are held to 2^24 pixels, so sums of two (ascent and descent
// make the height) stay in an int.
long RoundMetric(double pixels) {
    constexpr double kMaxMetric = double(1 << 24);
    if (!(pixels == pixels)) return 0;
    return std::lround(std::clamp(pixels, -kMaxMetric, kMaxMetric));
}

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// A size on the device cut to whole pixels: 11.9996 is 11. A hair of slack keeps the
// float error of a turning transform from costing a pixel.
double WholePixels(double v) { return std::floor(v + 1e-6); }

// The cell of a font whose height comes to less than a pixel on the device, or of a
// LOGFONT of height 0: 16 units (device pixels for the first).
constexpr double kDefaultCell = 16.0;

long Fixed16(double v) { return std::lround(std::clamp(v, -32767.0, 32767.0) * 65536.0); }

// The logical em in whole units, which a font hinted at its logical size is hinted at.
double LogicalEm(const LOGFONTW& lf, const GlyphAxes& a, const FaceDesign& d) {
    return lf.lfHeight > 0 ? std::round(a.heightL * d.upem / a.cell) : std::round(a.emL);
}

}  // namespace

GlyphAxes FontGlyphAxes(const LOGFONTW& lf, const Matrix& m, bool advanced, const FaceDesign& d) {
    GlyphAxes a;
    // Height: negative is the em, positive the cell (ascent + descent), zero a default.
    a.cell = d.winAscent + d.winDescent;
    a.heightL = std::fabs(static_cast<double>(lf.lfHeight));
    if (lf.lfHeight < 0) a.emL = a.heightL;
    else if (lf.lfHeight > 0) a.emL = a.heightL * d.upem / a.cell;
    else a.emL = kDefaultCell * d.upem / a.cell;  // the default: a cell of 16 logical units
    const double emL = a.emL;

    // Escapement turns the baseline, counter-clockwise as seen on the page; upright
    // text under a mapping that flips one axis turns the other way (measured).
    double esc = static_cast<double>(lf.lfEscapement % 3600) * M_PI / 1800.0;
    if (!advanced && m.m11 * m.m22 - m.m12 * m.m21 < 0) esc = -esc;
    double orient = advanced ? static_cast<double>(lf.lfOrientation % 3600) * M_PI / 1800.0 : esc;
    // Logical directions, y down: the baseline and the glyph's up vector.
    double bx = std::cos(esc), by = -std::sin(esc);
    // Device linear map: dev = L * logical.
    double l11 = m.m11, l12 = m.m21, l21 = m.m12, l22 = m.m22;
    double sx = Length(m.m11, m.m12), sy = Length(m.m21, m.m22);
    // Upright glyphs take their scales from the diagonal alone, so a turning transform
    // shrinks them as it does on the reference; a diagonal of zero keeps the lengths.
    if (!advanced) {
        if (std::fabs(m.m11) > 1e-12) sx = std::fabs(m.m11);
        if (std::fabs(m.m22) > 1e-12) sy = std::fabs(m.m22);
    }
    a.yScale = sy;

    double alongX, alongY;
    double gxX, gxY, gyX, gyY;
    if (advanced) {
        double ox = std::cos(orient), oy = -std::sin(orient);  // glyph x axis in logical space
        // Glyph up: the x axis turned a quarter counter-clockwise on the page, which in
        // a y-down space is (x, y) -> (y, -x).
        double ux = oy, uy = -ox;
        gxX = (l11 * ox + l12 * oy) * emL;
        gxY = (l21 * ox + l22 * oy) * emL;
        gyX = (l11 * ux + l12 * uy) * emL;
        gyY = (l21 * ux + l22 * uy) * emL;
        alongX = l11 * bx + l12 * by;
        alongY = l21 * bx + l22 * by;
    } else {
        // Glyphs stay upright whatever the axes' signs and keep their shape: the font
        // is realised with the scale across the baseline on both axes, only the
        // positions follow the x scale.
        double c = std::cos(orient), s = std::sin(orient);
        gxX = c * sy * emL;
        gxY = -s * sy * emL;
        gyX = -s * sy * emL;
        gyY = -c * sy * emL;
        alongX = bx * sx;
        alongY = by * sy;
    }
    double alongLen = Length(alongX, alongY);
    double ppemX = Length(gxX, gxY), ppemY = Length(gyX, gyY);
    // GM_ADVANCED under anything but a uniform scale (an exact comparison, as GDI
    // makes it) hints the font at its logical size and transforms the hinted outline:
    // the glyph axes before the em is cut to whole device pixels.
    a.logicalHinting = advanced && !(m.m11 == m.m22 && m.m12 == 0 && m.m21 == 0);
    double logicalGxX = gxX, logicalGxY = gxY;
    a.logicalGyX = gyX, a.logicalGyY = gyY;
    // The device em is whole pixels: the height through the transform is cut to whole
    // device units first (not rounded: 10 units at 96/74 draw a 12 pixel em), and a
    // cell height then gives the em by the face's cell ratio, rounded.
    // Pixels per logical unit across the baseline, before the em is cut to whole pixels.
    double unitDown = emL > 0 ? ppemY / emL : 0;
    if (ppemY > 0 && emL > 0) {
        double heightD = WholePixels((lf.lfHeight != 0 ? a.heightL : kDefaultCell) * ppemY / emL);
        double target = lf.lfHeight < 0 ? heightD : std::round(heightD * d.upem / a.cell);
        // Text that would be smaller than a pixel is drawn at the default size instead.
        if (heightD < 1) target = std::round(kDefaultCell * d.upem / a.cell);
        if (target >= 1) {
            double k = target / ppemY;
            gxX *= k, gxY *= k, gyX *= k, gyY *= k, ppemX *= k, ppemY *= k;
        }
    }
    // lfWidth: the average width asked for, cut to whole device pixels by the y scale,
    // over the natural one, the whole pixel average GDI reports for the font unstretched
    // at this em. The glyphs are hinted at the natural size and then stretched.
    if (lf.lfWidth != 0 && ppemY > 0) {
        const double natural = std::round(d.avgWidth * ppemY / d.upem);
        const double wanted = WholePixels(std::fabs(static_cast<double>(lf.lfWidth)) * sy);
        if (natural >= 1 && wanted >= 1) a.widthFactor = wanted / natural;
    }
    gxX *= a.widthFactor, gxY *= a.widthFactor, ppemX *= a.widthFactor;
    a.logicalGxX = logicalGxX * a.widthFactor, a.logicalGxY = logicalGxY * a.widthFactor;
    a.degenerate = !(alongLen > 0) || !(ppemX > 0) || !(ppemY > 0);
    if (a.degenerate) {
        ppemX = ppemY = 1;
        alongLen = 1;
        alongX = 1, alongY = 0;
        gxX = 1, gxY = 0, gyX = 0, gyY = -1;
    }
    a.gxX = gxX, a.gxY = gxY, a.gyX = gyX, a.gyY = gyY;
    a.ppemX = ppemX, a.ppemY = ppemY;
    a.alongX = alongX / alongLen, a.alongY = alongY / alongLen;
    a.downX = -gyX / ppemY, a.downY = -gyY / ppemY;
    a.logicalToAlong = alongLen;
    a.logicalToDown = a.degenerate ? ppemY / emL : unitDown;
    return a;
}

FontMetrics FontMetricsFor(const LOGFONTW& lf, const GlyphAxes& a, const FaceDesign& d, int weight,
                           bool synthesizedBold) {
    const double scaleY = std::min(a.ppemY, kMaxEmPixels) / d.upem;
    const double scaleX = std::min(a.ppemX, kMaxEmPixels) / d.upem;
    // Design units to whole device pixels across and along the baseline. A font hinted
    // at its logical size has its metrics there, in whole logical units, then scaled.
    const double logicalEm = LogicalEm(lf, a, d);
    const double perDown = a.emL > 0 ? Length(a.logicalGyX, a.logicalGyY) / a.emL : 0;
    const double perAlong = a.emL > 0 ? Length(a.logicalGxX, a.logicalGxY) / a.emL : 0;
    auto metricY = [&](double units) {
        if (!a.logicalHinting) return RoundMetric(units * scaleY);
        return RoundMetric(std::round(units * logicalEm / d.upem) * perDown);
    };
    auto metricX = [&](double units) {
        if (!a.logicalHinting) return RoundMetric(units * scaleX);
        return RoundMetric(std::round(units * logicalEm / d.upem) * perAlong);
    };
    FontMetrics fm;
    fm.ascent = static_cast<int>(metricY(d.winAscent));
    fm.descent = static_cast<int>(metricY(d.winDescent));
    fm.height = fm.ascent + fm.descent;
    fm.internalLeading = std::max(0, fm.height - static_cast<int>(std::lround(a.ppemY)));
    fm.externalLeading = std::max(0L, metricY(d.lineGap - (a.cell - (d.hheaAscent + d.hheaDescent))));
    // An explicit width is the average width reported.
    fm.aveCharWidth = lf.lfWidth != 0 && a.widthFactor != 1.0
                          ? static_cast<int>(RoundMetric(WholePixels(std::fabs(static_cast<double>(lf.lfWidth)) * a.yScale)))
                          : static_cast<int>(metricX(d.avgWidth));
    fm.maxCharWidth = static_cast<int>(metricX(d.maxWidth));
    fm.weight = synthesizedBold ? weight : std::max(weight, 400);
    fm.underlinePosition = static_cast<int>(metricY(d.underlinePos - d.underlineThick / 2));
    fm.underlineThickness = std::max(1, static_cast<int>(metricY(d.underlineThick)));
    fm.strikeoutPosition = static_cast<int>(metricY(d.strikePos));
    fm.strikeoutThickness = std::max(1, static_cast<int>(metricY(d.strikeThick)));
    fm.fixedPitch = d.fixedPitch;
    fm.firstChar = d.firstChar;
    fm.lastChar = d.lastChar;
    fm.defaultChar = d.defaultChar;
    fm.breakChar = d.breakChar;
    return fm;
}

FaceScale FontFaceScale(const LOGFONTW& lf, const GlyphAxes& a, const FaceDesign& d) {
    // A stretched font is hinted at its natural width.
    double hintX = a.ppemX / a.widthFactor, hintY = a.ppemY;
    double toDevX = a.gxX, toDevY = a.gxY, upDevX = a.gyX, upDevY = a.gyY;
    if (a.logicalHinting) {
        // The logical em, whole units; past kMaxHintPpem the hinting no longer shows
        // and the rest of the scale goes to the transform.
        hintY = std::max(LogicalEm(lf, a, d), 1.0);
        hintX = hintY;
        const double cap = std::max(hintX, hintY) > kMaxHintPpem ? kMaxHintPpem / std::max(hintX, hintY) : 1.0;
        hintX *= cap, hintY *= cap;
        toDevX = a.logicalGxX, toDevY = a.logicalGxY, upDevX = a.logicalGyX, upDevY = a.logicalGyY;
    }
    FaceScale s;
    s.ppemX = std::lround(hintX * 64);
    s.ppemY = std::lround(hintY * 64);
    // What is left after the scales, in FreeType's y-up output space.
    s.xx = Fixed16(toDevX / hintX);
    s.yx = Fixed16(-toDevY / hintX);
    s.xy = Fixed16(upDevX / hintY);
    s.yy = Fixed16(-upDevY / hintY);
    s.deviceEmY = std::lround(a.ppemY * 64);
    s.hintPpem = hintY;
    return s;
}

bool GaspAllowsGrey(const std::vector<uint8_t>& table, unsigned ppem) {
    size_t length = table.size();
    if (length < 4) return true;
    unsigned ranges = (table[2] << 8) | table[3];
    for (unsigned i = 0; i < ranges && 4 + i * 4 + 4 <= length; ++i) {
        const uint8_t* r = &table[4 + i * 4];
        unsigned maxPpem = (r[0] << 8) | r[1];
        unsigned behaviour = (r[2] << 8) | r[3];
        if (ppem <= maxPpem) return (behaviour & 0x0002) != 0;  // GASP_DOGRAY
    }
    return true;
}

bool DrawableSize(const GlyphAxes& a) {
    return !a.degenerate && a.ppemY <= kMaxEmPixels && a.ppemX <= kMaxEmPixels;
}

}  // namespace gdi::text
