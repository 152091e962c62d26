// The steps of realizing a font that need no font file: the glyph axes and device em,
// the metrics reported and the size the face is hinted at, from a made-up design.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "text/font_geometry.h"

using gdi::Matrix;
using namespace gdi::text;

namespace {

// Measures of a common sans face: em 2048, cell 2288.
FaceDesign SansDesign() {
    FaceDesign d;
    d.upem = 2048;
    d.winAscent = 1854, d.winDescent = 434;
    d.hheaAscent = 1854, d.hheaDescent = 434, d.lineGap = 67;
    d.avgWidth = 904, d.maxWidth = 4096;
    d.underlinePos = 217, d.underlineThick = 150;
    d.strikePos = 530, d.strikeThick = 102;
    return d;
}

LOGFONTW Font(LONG height, LONG width = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    return lf;
}

Matrix Scale(double sx, double sy) { return Matrix{sx, 0, 0, sy, 0, 0}; }

TEST(FontGlyphAxes, DeviceEmIsCutToWholePixels) {
    struct Case {
        LONG height;
        double scale;
        double em;
    } cases[] = {
        {-10, 96.0 / 74, 12},                                // 12.97 px: cut, not rounded
        {-12, 1, 12},         {-12, 0.5, 6},   {16, 1, 14},  // a cell of 16 px: em = round(16 * 2048 / 2288)
        {0, 1, 14},                                          // the default is a cell of 16 units
        {-12, -1, 12},                                       // a flipped axis gives the same size
        {-12, 0.99997, 11},                                  // 11.9996 px is cut to 11
        {-12, 1.00003, 12},   {-12, 0.05, 14},               // under a pixel: the default, a cell of 16 pixels
        {25, 0.03, 14},
    };
    for (const Case& c : cases) {
        const GlyphAxes a = FontGlyphAxes(Font(c.height), Scale(std::fabs(c.scale), c.scale), false, SansDesign());
        EXPECT_DOUBLE_EQ(a.ppemY, c.em) << "height " << c.height << " scale " << c.scale;
        EXPECT_DOUBLE_EQ(a.ppemX, c.em) << "height " << c.height << " scale " << c.scale;
    }
}

TEST(FontGlyphAxes, AnExplicitWidthStretchesTheNaturalWidth) {
    const FaceDesign d = SansDesign();
    struct Case {
        LONG height, width;
        double scale;
        double factor;
    } cases[] = {
        {-20, 9, 1, 1},                                 // the natural average: round(904 * 20 / 2048) = 9
        {-20, 18, 1, 2},          {-20, 6, 0.25, 0.5},  // em 5, natural 2; 1.5 px is cut to 1
        {-20, 13, 0.25, 1.5},                           // 3.25 px cut to 3
        {-100, 30, 1, 30.0 / 44},
    };
    for (const Case& c : cases) {
        const LOGFONTW lf = Font(c.height, c.width);
        const GlyphAxes a = FontGlyphAxes(lf, Scale(c.scale, c.scale), false, d);
        EXPECT_DOUBLE_EQ(a.widthFactor, c.factor) << c.height << " x " << c.width << " at " << c.scale;
        EXPECT_DOUBLE_EQ(a.ppemX, a.ppemY * c.factor);
        // Hinted at the natural width, stretched by the transform.
        const FaceScale s = FontFaceScale(lf, a, d);
        EXPECT_EQ(s.ppemX, s.ppemY);
        EXPECT_EQ(s.xx, std::lround(c.factor * 0x10000));
        EXPECT_EQ(FontMetricsFor(lf, a, d, 400, false).aveCharWidth,
                  static_cast<int>(std::floor(c.width * c.scale + 1e-9)));
    }
}

TEST(FontMetricsFor, AVastWidthIsHeldToTheLargestMetric) {
    const FaceDesign d = SansDesign();
    const LOGFONTW lf = Font(-12, 0x7FFFFFFF);
    const GlyphAxes a = FontGlyphAxes(lf, Scale(100, 100), false, d);
    EXPECT_FALSE(DrawableSize(a));
    EXPECT_EQ(FontMetricsFor(lf, a, d, 400, false).aveCharWidth, 1 << 24);
}

TEST(FontGlyphAxes, UprightTextStaysUprightUnderAFlippedMapping) {
    // y grows upwards on the page (a typical metric mapping): the glyphs' up vector still
    // points up on the device, the baseline runs right, the text moves down the page.
    const GlyphAxes a = FontGlyphAxes(Font(-20), Scale(1, -1), false, SansDesign());
    EXPECT_FALSE(a.degenerate);
    EXPECT_LT(a.gyY, 0);
    EXPECT_DOUBLE_EQ(a.alongX, 1);
    EXPECT_NEAR(a.alongY, 0, 1e-12);
    EXPECT_NEAR(a.downX, 0, 1e-12);
    EXPECT_DOUBLE_EQ(a.downY, 1);
}

TEST(FontGlyphAxes, EscapementTurnsTheBaselineCounterClockwise) {
    LOGFONTW lf = Font(-20);
    lf.lfEscapement = 900;
    const GlyphAxes a = FontGlyphAxes(lf, Scale(1, 1), false, SansDesign());
    EXPECT_NEAR(a.alongX, 0, 1e-12);
    EXPECT_NEAR(a.alongY, -1, 1e-12);  // up the page
    EXPECT_NEAR(a.downX, 1, 1e-12);
}

TEST(FontGlyphAxes, NoSizeOrNoDirectionIsDegenerate) {
    EXPECT_TRUE(FontGlyphAxes(Font(-12), Scale(0, 0), true, SansDesign()).degenerate);
    EXPECT_FALSE(DrawableSize(FontGlyphAxes(Font(-12), Scale(0, 0), true, SansDesign())));
    EXPECT_FALSE(DrawableSize(FontGlyphAxes(Font(-40000), Scale(1, 1), false, SansDesign())));
    EXPECT_TRUE(DrawableSize(FontGlyphAxes(Font(-12), Scale(1, 1), false, SansDesign())));
}

TEST(FontMetricsFor, MetricsAreTheDesignAtTheDeviceEm) {
    const FaceDesign d = SansDesign();
    const GlyphAxes a = FontGlyphAxes(Font(-32), Scale(1, 1), false, d);
    const FontMetrics fm = FontMetricsFor(Font(-32), a, d, 400, false);
    EXPECT_EQ(fm.ascent, 29);  // 1854 * 32 / 2048 = 28.97
    EXPECT_EQ(fm.descent, 7);  // 6.78
    EXPECT_EQ(fm.height, 36);
    EXPECT_EQ(fm.internalLeading, 4);
    EXPECT_EQ(fm.externalLeading, 1);
    EXPECT_EQ(fm.aveCharWidth, 14);  // 14.125
    EXPECT_EQ(fm.weight, 400);
}

TEST(FontMetricsFor, ABoldAskedOfABoldFileIsReportedAtLeastNormal) {
    const FaceDesign d = SansDesign();
    const GlyphAxes a = FontGlyphAxes(Font(-32), Scale(1, 1), false, d);
    EXPECT_EQ(FontMetricsFor(Font(-32), a, d, 100, false).weight, 400);
    EXPECT_EQ(FontMetricsFor(Font(-32), a, d, 100, true).weight, 100);
}

TEST(FontFaceScale, AnAdvancedNonUniformMappingHintsAtTheLogicalEm) {
    const FaceDesign d = SansDesign();
    const LOGFONTW lf = Font(-10);
    const GlyphAxes a = FontGlyphAxes(lf, Scale(2, 3), true, d);
    ASSERT_TRUE(a.logicalHinting);
    const FaceScale s = FontFaceScale(lf, a, d);
    EXPECT_EQ(s.ppemY, 10 * 64);
    EXPECT_EQ(s.ppemX, 10 * 64);
    EXPECT_EQ(s.xx, 2 * 0x10000);  // the rest of the scale goes to the transform
    EXPECT_EQ(s.yy, 3 * 0x10000);
    EXPECT_EQ(s.deviceEmY, 30 * 64);

    // A uniform scale is hinted at the device em, with no transform left over.
    const GlyphAxes u = FontGlyphAxes(lf, Scale(2, 2), true, d);
    ASSERT_FALSE(u.logicalHinting);
    const FaceScale su = FontFaceScale(lf, u, d);
    EXPECT_EQ(su.ppemY, 20 * 64);
    EXPECT_EQ(su.xx, 0x10000);
    EXPECT_EQ(su.yy, 0x10000);
}

TEST(GaspAllowsGrey, RangesAreReadInOrderUpToTheirSize) {
    // Version 0, two ranges: up to 8 ppem grid-fit only, then grey everywhere.
    const std::vector<uint8_t> table = {0, 0, 0, 2, 0, 8, 0, 1, 0xFF, 0xFF, 0, 3};
    EXPECT_FALSE(GaspAllowsGrey(table, 7));
    EXPECT_FALSE(GaspAllowsGrey(table, 8));
    EXPECT_TRUE(GaspAllowsGrey(table, 9));
    EXPECT_TRUE(GaspAllowsGrey({}, 8));  // no table
    // A table that claims more ranges than it holds is read as far as it goes.
    const std::vector<uint8_t> cut = {0, 0, 0, 9, 0, 8, 0, 1};
    EXPECT_FALSE(GaspAllowsGrey(cut, 5));
    EXPECT_TRUE(GaspAllowsGrey(cut, 9));
}

}  // namespace
