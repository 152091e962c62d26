// Small device-space figures whose expected pixels were drawn by real GDI (the 32-bit
// GDI of Wine 8 on a 24-bit DIB section, default DC state apart from what each case
// sets) and copied here as text rows.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_surface.h"

// The case tables here are laid out by hand, one case to a line or two.
// clang-format off

using namespace gdi::raster;
using rastertest::TestSurface;

namespace {

// One figure and the whole picture it must leave. The expected rows cover the margins as well, so
// a pixel drawn outside the figure fails the case just as a missing one does.
struct PixelCase {
    const char* name;
    int width, height;
    // Runs once for each surface orientation, so it must draw the same thing every time and keep
    // no state between calls.
    std::function<void(const Target&)> draw;
    // Top row first, whatever the orientation of the surface: height strings of width characters
    // each.
    std::vector<std::string> expected;
    // Names the colours other than black and white. Black shows as '#' and the white background as
    // '.', so cases that use only those two leave this empty.
    std::vector<TestSurface::Legend> legend = {};
};

// The style may combine a line style with PS_GEOMETRIC, cap and join flags. Round caps and round
// joins have the value 0, so a style that names neither gets both round: PS_SOLID with width 5
// ends in round caps, and only PS_ENDCAP_FLAT or PS_ENDCAP_SQUARE changes that. The entries of a
// PS_USERSTYLE pen have to be filled in afterwards.
Pen MakePen(DWORD style, int width, uint32_t color) {
    Pen p;
    p.style = style;
    p.width = width;
    p.color = color;
    return p;
}

// Only the lines of the hatch take this colour. Where the pattern starts is not part of the brush:
// it comes from brushOrigin in the DrawState that is passed along with it.
Brush Hatch(UINT hatch, uint32_t color) {
    Brush b;
    b.style = BS_HATCHED;
    b.hatch = hatch;
    b.color = color;
    return b;
}

// Leaves the inside of a shape alone, so the picture shows the pen's pixels only. SolidBrush(0) is
// different: it fills with black, which could not be told from a black outline.
Brush NullBrush() {
    Brush b;
    b.style = BS_NULL;
    return b;
}

// A source image one pixel high, so its row order cannot affect the result. The width follows the
// number of colours, and the source range given to Stretch has to stay within it.
Image Row(std::vector<uint32_t> colors) {
    Image img;
    img.width = static_cast<int>(colors.size());
    img.height = 1;
    img.pixels.assign(colors.begin(), colors.end());
    return img;
}

// Stretches along x only: source and destination are both one row high. A negative wSrc mirrors,
// with xSrc as the first pixel read: xSrc 1 and wSrc -2 read pixel 1 and then pixel 0, so red,
// green enlarged to three pixels comes out green, green, red.
void Stretch(const Target& t, int stretchMode, int x, int y, int w, const Image& img, int xSrc, int wSrc) {
    DrawState st;
    st.stretchMode = stretchMode;
    // SRCCOPY takes its result from the source alone, so the black brush is only there to fill the
    // parameter.
    StretchImage(t, st, x, y, w, 1, img, xSrc, 0, wSrc, 1, SRCCOPY, SolidBrush(0));
}

// Draws from the first point up to the second but not onto it: from x 0 to x 40 lights columns 0
// to 39. With no style state passed, no dash position is carried from one call to the next.
void Line(const Target& t, const DrawState& st, const Pen& pen, int x0, int y0, int x1, int y1) {
    POINT pts[2] = {{x0, y0}, {x1, y1}};
    Polyline(t, st, pen, pts, 2, false, nullptr);
}

// Colours are laid out as 0x00BBGGRR, the COLORREF order, so red is the low byte.
const uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kGrey = 0x808080, kWhite = 0xFFFFFF;

// Builds the whole table. The case names also become test names, with everything but letters and
// digits turned into '_', so two names must differ in more than punctuation.
std::vector<PixelCase> Cases() {
    // The draw functions run long after this function has returned, so they capture these states
    // and the pen by value. Capturing by reference would leave them reading dead locals.
    DrawState def;
    // XOR shows which tools touched a pixel. On white, the red pen alone leaves 0xFFFF00, the blue
    // brush alone 0x00FFFF, and both together 0x00FF00. A pixel that the same tool hits twice
    // turns white again, so double drawing shows up as a hole.
    DrawState xorState;
    xorState.rop2 = R2_XORPEN;
    // bkMode is left at its default, which must therefore be opaque for the gaps to turn red. The
    // dash-dot pattern is 9 on, 6 off, 3 on, 6 off, 24 pixels in all, so a 40-pixel line holds one
    // full period, then 9 on, 6 off and 1 on.
    DrawState opaqueRedBk;
    opaqueRedBk.bkColor = kRed;
    // Gaps in a styled line leave the surface as it was. In the default mode they would be painted
    // in the background colour, which cannot be told from untouched pixels while that colour is
    // white.
    DrawState transparent;
    transparent.bkMode = TRANSPARENT;
    // Width 0 still draws a line one pixel wide.
    Pen black = MakePen(PS_SOLID, 0, 0);
    // In the first case y is k / 4 at step k: step 2 gives 0.5, a tie that goes to row 0, and step
    // 3 gives 0.75, which goes to row 1. Drawn the other way the same tie still goes up, but now
    // (4, 1) is lit and (0, 0) is left out, because the last point is not drawn.
    return {
        {"x-major line, tie goes up", 7, 5, [=](const Target& t) { Line(t, def, black, 0, 0, 4, 1); },
         {"###....", "...#...", ".......", ".......", "......."}},
        {"reversed x-major line", 7, 5, [=](const Target& t) { Line(t, def, black, 4, 1, 0, 0); },
         {".##....", "...##..", ".......", ".......", "......."}},
        {"y-major line, tie goes left", 7, 5, [=](const Target& t) { Line(t, def, black, 1, 0, 0, 4); },
         {".#.....", ".#.....", "#......", "#......", "......."}},
        {"shallow line right to left", 7, 5, [=](const Target& t) { Line(t, def, black, 5, 0, 0, 2); },
         {"....##.", "..##...", ".#.....", ".......", "......."}},
        {"dash continues across polyline segments", 30, 12,
         [=](const Target& t) {
             // The dash is 18 on and 6 off, counted along the whole path. The first segment uses
             // 10 steps and the second 8 more before the gap, which takes its last 2 steps and 4
             // of the third segment. The next dash then starts at column 14 and is cut off by the
             // end at 25.
             POINT pts[] = {{0, 0}, {10, 0}, {10, 10}, {25, 10}};
             Polyline(t, transparent, MakePen(PS_DASH, 0, 0), pts, 4, false, nullptr);
         },
         {"###########...................", "..........#...................", "..........#...................",
          "..........#...................", "..........#...................", "..........#...................",
          "..........#...................", "..........#...................", "..............................",
          "..............................", "..............###########.....", ".............................."}},
        {"dash-dot gaps opaque in background colour", 40, 1,
         [=](const Target& t) { Line(t, opaqueRedBk, MakePen(PS_DASHDOT, 0, 0), 0, 0, 40, 0); },
         {"#########rrrrrr###rrrrrr#########rrrrrr#"},
         {{kRed, 'r'}}},
        {"diagonal hatch follows the brush origin", 10, 10,
         [=](const Target& t) {
             // The hatch lights pixels where x - 1 and y - 2 are equal modulo 8. In row 0, y - 2
             // is -2, which is 6 modulo 8, so column 7 is lit; row 2 starts the pattern again and
             // lights columns 1 and 9.
             DrawState st;
             st.brushOrigin = POINT{1, 2};
             PatBlt(t, st, RECT{0, 0, 10, 10}, PATCOPY, Hatch(HS_FDIAGONAL, 0));
         },
         {".......#..", "#.......#.", ".#.......#", "..#.......", "...#......", "....#.....", ".....#....",
          "......#...", ".......#..", "#.......#."}},
        {"diagonal cross hatch", 10, 10,
         [=](const Target& t) { PatBlt(t, def, RECT{0, 0, 10, 10}, PATCOPY, Hatch(HS_DIAGCROSS, 0)); },
         {"#......##.", ".#....#..#", "..#..#....", "...##.....", "...##.....", "..#..#....", ".#....#..#",
          "#......##.", "#......##.", ".#....#..#"}},
        {"rectangle under XOR: fill and outline do not overlap", 8, 6,
         [=](const Target& t) { Rectangle(t, xorState, MakePen(PS_SOLID, 0, kRed), SolidBrush(kBlue), RECT{1, 1, 6, 5}); },
         {"........", ".aaaaa..", ".abbba..", ".abbba..", ".aaaaa..", "........"},
         {{0xFFFF00, 'a'}, {0x00FFFF, 'b'}}},
        {"null-pen rectangle loses its right and bottom edge", 8, 6,
         [=](const Target& t) { Rectangle(t, def, MakePen(PS_NULL, 0, 0), SolidBrush(0), RECT{1, 1, 6, 5}); },
         {"........", ".####...", ".####...", ".####...", "........", "........"}},
        {"polygon under XOR: fill keeps left/top edges, pen adds right/bottom", 8, 7,
         [=](const Target& t) {
             // The fill covers columns 1 to 5 and rows 1 to 4, while the pen runs through the
             // vertices, along columns 1 and 6 and rows 1 and 5. They overlap on the left and top
             // edges only, which is why those turn 0x00FF00 and the right and bottom edges
             // 0xFFFF00.
             POINT pts[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
             int n = 4;
             // The count array has one entry, for a single polygon. The edge from the last point
             // back to the first is drawn without the first point being repeated.
             PolyPolygon(t, xorState, MakePen(PS_SOLID, 0, kRed), SolidBrush(kBlue), pts, &n, 1);
         },
         {"........", ".aaaaab.", ".accccb.", ".accccb.", ".accccb.", ".bbbbbb.", "........"},
         {{0x00FF00, 'a'}, {0xFFFF00, 'b'}, {0x00FFFF, 'c'}}},
        {"ellipse under XOR: fill covers the outline", 8, 8,
         [=](const Target& t) { Ellipse(t, xorState, MakePen(PS_SOLID, 0, kRed), SolidBrush(kBlue), RECT{0, 0, 7, 7}); },
         {"..aaa...", ".abbba..", "abbbbba.", "abbbbba.", "abbbbba.", ".abbba..", "..aaa...", "........"},
         {{0x00FF00, 'a'}, {0x00FFFF, 'b'}}},
        {"ellipse outline 6x6", 7, 7, [=](const Target& t) { Ellipse(t, def, black, NullBrush(), RECT{0, 0, 6, 6}); },
         {"..##...", ".#..#..", "#....#.", "#....#.", ".#..#..", "..##...", "......."}},
        {"ellipse outline 10x5", 11, 6, [=](const Target& t) { Ellipse(t, def, black, NullBrush(), RECT{0, 0, 10, 5}); },
         {"..######...", ".#......#..", "#........#.", ".#......#..", "..######...", "..........."}},
        {"null-pen ellipse 7x5", 8, 6,
         [=](const Target& t) { Ellipse(t, def, MakePen(PS_NULL, 0, 0), SolidBrush(0), RECT{0, 0, 7, 5}); },
         {"..###...", "#######.", "#######.", "#######.", "..###...", "........"}},
        {"tall thin ellipse loses its tips", 5, 14,
         [=](const Target& t) { Ellipse(t, def, black, NullBrush(), RECT{1, 1, 4, 13}); },
         {".....", ".....", "..#..", ".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", "..#..",
          ".....", "....."}},
        {"ellipse 17x13 filled under its outline", 19, 15,
         [=](const Target& t) { Ellipse(t, def, MakePen(PS_SOLID, 0, kRed), SolidBrush(kBlue), RECT{1, 1, 18, 14}); },
         {"...................", "......aaaaaaa......", "....aabbbbbbbaa....", "...abbbbbbbbbbba...",
          "..abbbbbbbbbbbbba..", ".abbbbbbbbbbbbbbba.", ".abbbbbbbbbbbbbbba.", ".abbbbbbbbbbbbbbba.",
          ".abbbbbbbbbbbbbbba.", ".abbbbbbbbbbbbbbba.", "..abbbbbbbbbbbbba..", "...abbbbbbbbbbba...",
          "....aabbbbbbbaa....", "......aaaaaaa......", "..................."},
         {{kRed, 'a'}, {kBlue, 'b'}}},
        {"null-pen ellipse 9x9", 10, 10,
         [=](const Target& t) { Ellipse(t, def, MakePen(PS_NULL, 0, 0), SolidBrush(0), RECT{0, 0, 9, 9}); },
         {"...###....", ".#######..", ".#######..", "#########.", "#########.", "#########.", ".#######..",
          ".#######..", "...###....", ".........."}},
        {"ellipses two pixels thin are rectangles", 8, 4,
         [=](const Target& t) { Ellipse(t, def, black, SolidBrush(kBlue), RECT{1, 1, 6, 3}); },
         {"........", ".#####..", ".#####..", "........"}},
        {"round rectangle whose corners lose their tips", 16, 14,
         [=](const Target& t) { RoundRect(t, def, black, NullBrush(), RECT{1, 1, 15, 13}, 4, 9); },
         {"................", "................", "..############..", ".#............#.", ".#............#.",
          ".#............#.", ".#............#.", ".#............#.", ".#............#.", ".#............#.",
          ".#............#.", "..############..", "................", "................"}},
        {"round rectangle under XOR: the fill runs under the outline", 14, 11,
         [=](const Target& t) {
             // The outline comes out as 0x00FF00, so brush and pen both reach every pixel of it.
             // Rectangle behaves differently: under the same pen, brush and mode its outline is
             // 0xFFFF00, with no fill beneath.
             RoundRect(t, xorState, MakePen(PS_SOLID, 0, kRed), SolidBrush(kBlue), RECT{1, 1, 13, 10}, 6, 5);
         },
         {"..............", "..aaaaaaaaaa..", ".abbbbbbbbbba.", ".abbbbbbbbbba.", ".abbbbbbbbbba.", ".abbbbbbbbbba.",
          ".abbbbbbbbbba.", ".abbbbbbbbbba.", ".abbbbbbbbbba.", "..aaaaaaaaaa..", ".............."},
         {{0x00FF00, 'a'}, {0x00FFFF, 'b'}}},
        {"round rectangle with two-pixel corners is a rectangle", 10, 6,
         [=](const Target& t) { RoundRect(t, def, black, NullBrush(), RECT{1, 1, 9, 5}, 2, 4); },
         {"..........", ".########.", ".#......#.", ".#......#.", ".########.", ".........."}},
        {"enlarging 2 to 3 and 5 to 7 pixels: centre ties go to the lower source pixel", 8, 2,
         [=](const Target& t) {
             // The centre of destination pixel i falls at (i + 0.5) * 2 / 3 in the source: 0.33,
             // 1.0 and 1.67. The middle one lies exactly on the border between the two source
             // pixels and takes the lower, giving red, red, green.
             Stretch(t, COLORONCOLOR, 0, 0, 3, Row({kRed, kGreen}), 0, 2);
             // Here the centres fall at 0.36, 1.07, 1.79, 2.5, 3.21, 3.93 and 4.64, and cutting
             // off the fraction gives source pixels 0, 1, 1, 2, 3, 3, 4.
             Stretch(t, COLORONCOLOR, 0, 1, 7, Row({kRed, kGreen, kBlue, 0, kGrey}), 0, 5);
         },
         {"rrg.....", "rggb##a."},
         {{kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}, {kGrey, 'a'}}},
        {"shrinking 3 to 2 pixels keeps the last source pixel of each step", 3, 1,
         [=](const Target& t) { Stretch(t, COLORONCOLOR, 0, 0, 2, Row({kRed, kGreen, kBlue}), 0, 3); },
         {"gb."},
         {{kGreen, 'g'}, {kBlue, 'b'}}},
        {"shrinking 7 to 3 pixels in BLACKONWHITE: steps of 2, 3 and 2 source pixels", 4, 1,
         [=](const Target& t) {
             // BLACKONWHITE combines the source pixels of a step with AND, so one black pixel
             // darkens its whole step. Source pixel 4 is the last of the middle step, 2 to 4; with
             // steps of 2, 2 and 3 it would darken the third destination pixel instead.
             Stretch(t, BLACKONWHITE, 0, 0, 3, Row({kWhite, kWhite, kWhite, kWhite, 0, kWhite, kWhite}), 0, 7);
         },
         {".#.."}},
        {"mirrored source counts down from its far end", 4, 1,
         [=](const Target& t) { Stretch(t, COLORONCOLOR, 0, 0, 3, Row({kRed, kGreen}), 1, -2); },
         {"ggr."},
         {{kRed, 'r'}, {kGreen, 'g'}}},
        {"quarter arcs of a circle leave out the pixels on their end rays", 25, 25,
         [=](const Target& t) {
             // The two points only give directions from the centre, so they may lie far outside
             // the box. The arc runs counter-clockwise, from due right to straight up, which is
             // the upper right quarter.
             ArcShape(t, def, black, NullBrush(), RECT{2, 2, 23, 23}, POINT{40, 12}, POINT{12, -20}, ArcKind::Arc);
             // From due left to straight down, the opposite quarter. The pixel on the starting
             // ray, (2, 12), is lit, but the bottom row stops at column 11, just short of the
             // ending ray in column 12.
             ArcShape(t, def, black, NullBrush(), RECT{2, 2, 23, 23}, POINT{-20, 12}, POINT{12, 40}, ArcKind::Arc);
         },
         {".........................", ".........................", "..............##.........",
          "................##.......", "..................#......", "...................#.....",
          "....................#....", ".....................#...", ".....................#...",
          "......................#..", "......................#..", "......................#..",
          "..#...................#..", "..#......................", "..#......................",
          "..#......................", "...#.....................", "...#.....................",
          "....#....................", ".....#...................", "......#..................",
          ".......##................", ".........###.............", ".........................",
          "........................."}},
        {"quarter pie of a circle", 25, 25,
         [=](const Target& t) {
             // The same quarter as the first arc above, closed by two radii. The upright radius
             // meets the outline at (13, 2), a pixel the arc alone leaves out, so it leans by one
             // column: column 13 in rows 2 to 6 and column 12 from row 7 down to the centre.
             ArcShape(t, def, black, SolidBrush(kRed), RECT{2, 2, 23, 23}, POINT{40, 12}, POINT{12, -20}, ArcKind::Pie);
         },
         {".........................", ".........................", ".............###.........",
          ".............#aa##.......", ".............#aaaa#......", ".............#aaaaa#.....",
          ".............#aaaaaa#....", "............#aaaaaaaa#...", "............#aaaaaaaa#...",
          "............#aaaaaaaaa#..", "............#aaaaaaaaa#..", "............#aaaaaaaaa#..",
          "............###########..", ".........................", ".........................",
          ".........................", ".........................", ".........................",
          ".........................", ".........................", ".........................",
          ".........................", ".........................", ".........................",
          "........................."},
         {{kRed, 'a'}}},
        {"dotted ellipse: the pattern runs round the outline from the right end of the middle row", 24, 19,
         [=](const Target& t) { Ellipse(t, transparent, MakePen(PS_DOT, 0, 0), NullBrush(), RECT{2, 2, 22, 18}); },
         {"........................", "........................", ".........###............", "...............###......",
          ".....#..................", "....#...................", "...#....................", "....................#...",
          ".....................#..", ".....................#..", "..#.....................", "..#.....................",
          "...#....................", "....................#...", "...................#....", "..................#.....",
          "......###...............", "............###.........", "........................"}},
        {"flat wide pens of widths 3 and 4", 14, 10,
         [=](const Target& t) {
             // An odd width is centred on the line: rows 1 to 3 around row 2. Flat caps add
             // nothing to the length, so columns 2 to 9 are filled.
             Line(t, def, MakePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, 0), 2, 2, 10, 2);
             // An even width cannot be centred on row 7. It covers rows 5 to 8, with the extra row
             // above the line.
             Line(t, def, MakePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 4, 0), 2, 7, 10, 7);
         },
         {"..............", "..########....", "..########....", "..########....", "..............", "..########....",
          "..########....", "..########....", "..########....", ".............."}},
        {"round wide pen of width 5", 14, 7, [=](const Target& t) { Line(t, def, MakePen(PS_SOLID, 5, 0), 3, 3, 10, 3); },
         {"..............", "..##########..", ".############.", ".############.", ".############.", "..##########..",
          ".............."}},
        {"flat slanted wide pen of width 5", 22, 12,
         [=](const Target& t) { Line(t, def, MakePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 5, 0), 3, 3, 18, 9); },
         {"......................", "....###...............", "....#####.............", "...#########..........",
          "...###########........", "..###############.....", ".....##############...", ".......############...",
          "..........#########...", "............######....", "...............###....", "......................"}},
        {"flat nearly vertical wide pen of width 3", 12, 12,
         [=](const Target& t) { Line(t, def, MakePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, 0), 4, 1, 5, 11); },
         {"............", "...####.....", "....###.....", "....###.....", "....###.....", "....###.....",
          "....###.....", "....###.....", "....###.....", "....###.....", "....###.....", "............"}},
        {"round wide polyline of width 4", 20, 15,
         [=](const Target& t) {
             // The path is open, so there is one join, at (15, 6), and a round cap at each of the
             // other two points.
             POINT pts[] = {{3, 3}, {15, 6}, {6, 12}};
             Polyline(t, def, MakePen(PS_SOLID, 4, 0), pts, 3, false, nullptr);
         },
         {"....................", "..##................", ".#######............", ".###########........",
          "..##############....", "...##############...", ".......##########...", "..........#######...",
          "........#########...", ".......#########....", ".....#########......", "....#########.......",
          "....#######.........", ".....##.##..........", "...................."}},
        {"square caps on a slanted wide pen of width 5", 16, 16,
         [=](const Target& t) { Line(t, def, MakePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE, 5, 0), 4, 11, 9, 4); },
         {"................", "................", "........##......", ".......#####....", "......#######...",
          "......#######...", ".....#######....", "....#######.....", "....#######.....", "...#######......",
          "..#######.......", "..#######.......", ".#######........", "#######.........", "..#####.........",
          "....##.........."}},
        {"miter join of width 4", 20, 14,
         [=](const Target& t) {
             // The outer edges meet in a point about 3.3 pixels above the vertex: half the width,
             // 2, divided by the sine of half the angle, about 0.61. That lights row 0 at column
             // 9, which a round join, reaching only 2 pixels, would leave bare.
             POINT pts[] = {{2, 12}, {9, 3}, {16, 12}};
             Polyline(t, def, MakePen(PS_GEOMETRIC | PS_JOIN_MITER, 4, 0), pts, 3, false, nullptr);
         },
         {".........#..........", "........###.........", ".......#####........", ".......######.......",
          "......########......", ".....##########.....", "....###########.....", "....############....",
          "...######..######...", "..######...#######..", ".#######....######..", "#######......#####..",
          "######........####..", ".####..........##..."}},
        {"wide-pen ellipse under XOR: the brush stays out of the stroke", 20, 16,
         [=](const Target& t) { Ellipse(t, xorState, MakePen(PS_SOLID, 3, kRed), SolidBrush(kBlue), RECT{3, 3, 17, 13}); },
         {"....................", "....................", ".......aaaaaaaa.....", ".....aaaaaaaaaaaa...",
          "...aaaaaaaaaaaaaaa..", "..aaaaaaabbbbaaaa...", "..aaaaabbbbbbbaaaa..", "..aaaabbbbbbbbbaaa..",
          "..aaaabbbbbbbbbaaa..", "..aaaaabbbbbbbaaaa..", "..aaaaaaabbbbaaaa...", "...aaaaaaaaaaaaaaa..",
          ".....aaaaaaaaaaaa...", ".......aaaaaaaa.....", "....................", "...................."},
         {{0xFFFF00, 'a'}, {0x00FFFF, 'b'}}},
        {"round rectangle with a wide pen", 22, 18,
         [=](const Target& t) { RoundRect(t, def, MakePen(PS_SOLID, 3, 0), NullBrush(), RECT{3, 3, 19, 15}, 8, 6); },
         {"......................", "......................", ".....##############...", "...#################..",
          "..#################...", "..#####.........####..", "..####...........###..", "..###............###..",
          "..###............###..", "..###............###..", "..###............###..", "..####...........###..",
          "..#####.........####..", "..#################...", "...#################..", ".....##############...",
          "......................", "......................"}},
        {"wide user-styled pen: dashes of its entries, flat ends", 64, 5,
         [=](const Target& t) {
             Pen pen = MakePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, 0);
             // The entries are lengths in pixels, on and then off, and the pen's width does not
             // scale them. The 58 pixels from 3 to 61 hold two periods of 28 and the first 2
             // pixels of a third dash, in columns 59 and 60.
             pen.userStyle = {20, 8};
             Line(t, def, pen, 3, 2, 61, 2);
         },
         {"................................................................",
          "...####################........####################........##...",
          "...####################........####################........##...",
          "...####################........####################........##...",
          "................................................................"}},
        {"wide user-styled pen from a million periods off the picture: the same dashes", 64, 5,
         [=](const Target& t) {
             Pen pen = MakePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, 0);
             pen.userStyle = {20, 8};
             // The start moves back by a whole number of 28-pixel periods, so a dash still begins
             // at column 3 and the three columns before it fall in a gap. Rounding that built up
             // over the million periods would show here as shifted dash edges.
             Line(t, def, pen, 3 - 28 * 1000000, 2, 61, 2);
         },
         {"................................................................",
          "...####################........####################........##...",
          "...####################........####################........##...",
          "...####################........####################........##...",
          "................................................................"}},
        {"wide user-styled pen running far past the picture", 64, 5,
         [=](const Target& t) {
             Pen pen = MakePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, 0);
             pen.userStyle = {20, 8};
             // Only the end moves, so the dashes start as in the first of these three cases. The
             // third dash is no longer cut at column 61 and runs on to the edge of the picture.
             Line(t, def, pen, 3, 2, 61 + 28 * 1000000, 2);
         },
         {"................................................................",
          "...####################........####################........#####",
          "...####################........####################........#####",
          "...####################........####################........#####",
          "................................................................"}},
        {"wide dashed pen with round caps: caps inside the dash length", 44, 4,
         [=](const Target& t) { Line(t, def, MakePen(PS_GEOMETRIC | PS_DASH, 2, 0), 5, 2, 40, 2); },
         {"............................................", "....######..######..######..######..#####...",
          "....######..######..######..######..#####...", "............................................"}},
        {"rectangle with a wide pen has round corners", 14, 11,
         [=](const Target& t) { Rectangle(t, def, MakePen(PS_SOLID, 3, 0), NullBrush(), RECT{2, 2, 10, 9}); },
         {"..............", "..########....", ".##########...", ".##########...", ".###....###...", ".###....###...",
          ".###....###...", ".##########...", ".##########...", "..########....", ".............."}},
        {"inside-frame pen stays within the box", 14, 10,
         [=](const Target& t) { Rectangle(t, def, MakePen(PS_INSIDEFRAME, 3, 0), NullBrush(), RECT{2, 2, 10, 9}); },
         {"..............", "..............", "...######.....", "..########....", "..########....", "..###..###....",
          "..########....", "..########....", "...######.....", ".............."}},
    };
}

class GdiPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(GdiPixels, MatchesRealGdi) {
    const PixelCase& c = GetParam();
    // Both row orders must give the same picture. Each gets a new surface, because a second
    // drawing over the first would cancel out in the XOR cases.
    for (bool bottomUp : {true, false}) {
        TestSurface s(c.width, c.height, bottomUp);
        c.draw(s.target);
        // Comparing all rows at once makes a failure print both pictures in full.
        EXPECT_EQ(s.Rows(c.legend), c.expected) << c.name << (bottomUp ? " (bottom-up)" : " (top-down)");
    }
}

// Googletest accepts only letters, digits and underscores in these suffixes and requires them to
// be unique, so "ellipse outline 6x6" becomes ellipse_outline_6x6.
INSTANTIATE_TEST_SUITE_P(Figures, GdiPixels, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             // std::isalnum is undefined for negative values, which a plain char
                             // can hold, hence the cast.
                             return n;
                         });

}  // namespace
// clang-format on
