// The bounds device: the box it keeps holds every pixel the raster device changes for the
// same calls (on a white and on a black canvas, so ink of either colour shows), and is the
// ink itself where the figure's pixels are known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

// The canvases and the bounds device share this size, so ink and box coordinates compare directly.
constexpr int kW = 80, kH = 60;

// The test calls draw three times per case: on a white canvas, a black canvas and a bounds DC. The
// DCs are new for that case, so settings such as a clip or fill mode may stay changed, but pens,
// brushes and regions a case creates must be freed inside draw.
struct Case {
    const char* what;
    std::function<void(HDC)> draw;
    bool exact;  // the box is the ink box, not only around it
};

// Takes ownership of pen. The old pen goes back in before the delete, because GDI does not free a
// pen that is still selected.
void WithPen(HDC dc, HPEN pen, const std::function<void()>& draw) {
    HGDIOBJ old = SelectObject(dc, pen);
    draw();
    SelectObject(dc, old);
    DeleteObject(pen);
}

HPEN WidePen(DWORD join, DWORD cap, int width) {
    LOGBRUSH lb{BS_SOLID, RGB(200, 30, 30), 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | join | cap, static_cast<DWORD>(width), &lb, 0, nullptr);
}

// Only the width decides whether a rectangle is empty. An empty operand is dropped rather than
// merged: {0,0,0,0} with {10,8,30,20} gives the second unchanged, where plain minima would pull
// the corner to 0,0.
RECT Union(RECT a, RECT b) {
    if (a.right <= a.left) return b;
    if (b.right <= b.left) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// An empty inner rectangle fits anywhere. Right and bottom are exclusive, so equal edges count as
// inside.
bool Inside(RECT inner, RECT outer) {
    if (inner.right <= inner.left) return true;
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::vector<uint8_t> SmallDib() {
    // 4 x 3, 24 bits, bottom-up, grey.
    std::vector<uint8_t> dib(40 + 12 * 3, 0x80);
    // Size, width and height fill the first 12 bytes; the positive height makes the rows
    // bottom-up. A row is 4 * 3 = 12 bytes, already a multiple of four, so it needs no padding.
    const int32_t header[] = {40, 4, 3};
    std::memcpy(dib.data(), header, sizeof header);
    const uint16_t planesBits[] = {1, 24};
    std::memcpy(dib.data() + 12, planesBits, sizeof planesBits);
    // Zeroes the rest of the header, bytes 16 to 39, which still hold the 0x80 fill. Zero
    // compression is BI_RGB; the pixels from byte 40 on stay grey.
    std::memset(dib.data() + 16, 0, 24);
    return dib;
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"rectangle, cosmetic pen", [](HDC dc) { Rectangle(dc, 10, 8, 30, 20); }, true},
        {"rectangle, wide miter pen",
         [](HDC dc) { WithPen(dc, WidePen(PS_JOIN_MITER, PS_ENDCAP_SQUARE, 9), [&] { Rectangle(dc, 20, 15, 50, 40); }); },
         false},
        {"sharp miter joins of a polyline",
         [](HDC dc) {
             WithPen(dc, WidePen(PS_JOIN_MITER, PS_ENDCAP_FLAT, 7), [&] {
                 // The legs meet at about 43 degrees, so the miter is about 2.75 pen widths long,
                 // below the default limit of 10. Its tip reaches about 9.6 pixels past (40, 10),
                 // not just half the pen width of 3.5.
                 const POINT pts[3] = {{10, 50}, {40, 10}, {44, 50}};
                 Polyline(dc, pts, 3);
             });
         },
         false},
        {"cosmetic diagonal line",
         [](HDC dc) {
             const POINT pts[2] = {{70, 5}, {12, 44}};
             Polyline(dc, pts, 2);
         },
         false},  // its last pixel is not drawn
        {"hatched ellipse without outline",
         [](HDC dc) {
             HBRUSH b = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
             HGDIOBJ ob = SelectObject(dc, b);
             HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
             Ellipse(dc, 5, 5, 45, 35);
             SelectObject(dc, op);
             SelectObject(dc, ob);
             DeleteObject(b);
         },
         false},
        {"winding star with a round wide pen",
         [](HDC dc) {
             SetPolyFillMode(dc, WINDING);
             WithPen(dc, WidePen(PS_JOIN_ROUND, PS_ENDCAP_ROUND, 5), [&] {
                 const POINT pts[5] = {{40, 5}, {55, 50}, {15, 20}, {65, 20}, {25, 50}};
                 Polygon(dc, pts, 5);
             });
         },
         false},
        {"wide arc, chord and pie",
         [](HDC dc) {
             WithPen(dc, WidePen(PS_JOIN_ROUND, PS_ENDCAP_ROUND, 6), [&] {
                 Arc(dc, 5, 5, 35, 35, 35, 20, 5, 5);
                 Chord(dc, 40, 5, 75, 30, 75, 5, 40, 30);
                 Pie(dc, 40, 32, 75, 58, 75, 58, 40, 32);
             });
         },
         false},
        {"pattern blit that inverts", [](HDC dc) { PatBlt(dc, 3, 4, 20, 9, DSTINVERT); }, true},
        {"pattern blit that keeps the destination", [](HDC dc) { PatBlt(dc, 3, 4, 20, 9, 0x00AA0029); }, true},
        {"stretched DIB",
         [](HDC dc) {
             std::vector<uint8_t> dib = SmallDib();
             // The pixels start right after the 40-byte header, since a 24-bit DIB has no colour
             // table here.
             StretchDIBits(dc, 30, 20, 17, 11, 0, 0, 4, 3, dib.data() + 40,
                           reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
         },
         true},
        {"stretched DIB mirrored both ways",
         [](HDC dc) {
             std::vector<uint8_t> dib = SmallDib();
             // Starts at the far corner of the previous case's rectangle, 30 + 17 = 47 and 20 + 11
             // = 31, and runs back with negative extents.
             StretchDIBits(dc, 47, 31, -17, -11, 0, 0, 4, 3, dib.data() + 40,
                           reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
         },
         true},
        {"gradient triangle",
         [](HDC dc) {
             // TRIVERTEX colour channels are 16 bits wide, so 0xFF00 is a full channel.
             TRIVERTEX v[3] = {{10, 10, 0xFF00, 0, 0, 0}, {70, 20, 0, 0xFF00, 0, 0}, {30, 55, 0, 0, 0xFF00, 0}};
             GRADIENT_TRIANGLE tri{0, 1, 2};
             GdiGradientFill(dc, v, 3, &tri, 1, GRADIENT_FILL_TRIANGLE);
         },
         false},
        {"gradient rectangle",
         [](HDC dc) {
             TRIVERTEX v[2] = {{12, 30, 0x1000, 0x2000, 0x3000, 0}, {50, 44, 0x8000, 0x9000, 0xA000, 0}};
             GRADIENT_RECT r{0, 1};
             GdiGradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H);
         },
         true},
        {"region fill",
         [](HDC dc) {
             const POINT pts[3] = {{5, 50}, {40, 5}, {60, 55}};
             // FillRgn does not take over the region or the brush, so both are deleted below.
             HRGN r = CreatePolygonRgn(pts, 3, ALTERNATE);
             HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
             FillRgn(dc, r, b);
             DeleteObject(b);
             DeleteObject(r);
         },
         false},
        {"stroked and filled path under a rotation",
         [](HDC dc) {
             // SetWorldTransform fails unless the DC is in advanced mode first.
             SetGraphicsMode(dc, GM_ADVANCED);
             // A pure rotation, as 0.8² + 0.6² = 1, then a shift by (40, 5). Corner (30, 0) lands
             // on (64, 23) and (0, 20) on (28, 21), so the box must come from transformed corners.
             XFORM turn{0.8f, 0.6f, -0.6f, 0.8f, 40, 5};
             SetWorldTransform(dc, &turn);
             WithPen(dc, WidePen(PS_JOIN_BEVEL, PS_ENDCAP_FLAT, 4), [&] {
                 // Between BeginPath and EndPath the rectangle is only recorded. StrokeAndFillPath
                 // uses the pen selected when it runs, so it has to stay inside WithPen.
                 BeginPath(dc);
                 Rectangle(dc, 0, 0, 30, 20);
                 EndPath(dc);
                 StrokeAndFillPath(dc);
             });
         },
         false},
        {"text", [](HDC dc) { TextOutA(dc, 8, 10, "Ink", 3); }, false},
        {"opaque text background", [](HDC dc) {
             SetBkColor(dc, RGB(255, 255, 0));
             TextOutA(dc, 30, 30, "m", 1);
         }, false},
        {"clip cuts a large rectangle",
         [](HDC dc) {
             // The rectangle covers the whole clip, so the exact box is the clip itself, {15, 12,
             // 41, 33}. The black brush leaves no ink on the black canvas; Union then takes the
             // white one's.
             IntersectClipRect(dc, 15, 12, 41, 33);
             HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
             HGDIOBJ ob = SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Rectangle(dc, -1000, -1000, 1000, 1000);
             SelectObject(dc, ob);
             SelectObject(dc, op);
         },
         true},
        {"nothing outside the surface", [](HDC dc) { Rectangle(dc, 200, 200, 300, 300); }, true},
        {"a no-op ROP2 draws nothing",
         [](HDC dc) {
             SetROP2(dc, R2_NOP);
             Rectangle(dc, 10, 10, 30, 30);
         },
         true},
        {"pixels", [](HDC dc) {
             // The two pixels give the box {3, 2, 78, 51}, with right and bottom one past the last
             // pixel. The near-black colour still differs from the black canvas.
             SetPixel(dc, 3, 50, RGB(1, 2, 3));
             SetPixel(dc, 77, 2, RGB(1, 2, 3));
         }, true},
    };
    return cases;
}

TEST(BoundsDevice, HoldsEveryPixelTheRasterDeviceDraws) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        Canvas white(kW, kH, 0xFFFFFF), black(kW, kH, 0x000000);
        c.draw(white.dc());
        c.draw(black.dc());
        const RECT ink = Union(white.InkBox(0xFFFFFF), black.InkBox(0x000000));

        HDC bounds = GdiCreateBoundsDC(kW, kH);
        ASSERT_NE(bounds, nullptr);
        c.draw(bounds);
        // An untouched ink box has right 0, so an exact case that draws nothing fails if the call
        // leaves these values unwritten.
        RECT box{-1, -1, -1, -1};
        ASSERT_TRUE(GdiGetBoundsDCBox(bounds, &box));
        DeleteDC(bounds);

        EXPECT_TRUE(Inside(ink, box)) << "ink " << ink.left << "," << ink.top << "," << ink.right << ","
                                      << ink.bottom << " box " << box.left << "," << box.top << "," << box.right
                                      << "," << box.bottom;
        // Without this upper limit, a box far larger than the surface would pass the inexact
        // cases.
        EXPECT_TRUE(Inside(box, RECT{0, 0, kW, kH}));
        // When nothing is drawn, this also requires the empty box to have the same coordinates as
        // an empty InkBox.
        if (c.exact) {
            EXPECT_EQ(box.left, ink.left);
            EXPECT_EQ(box.top, ink.top);
            EXPECT_EQ(box.right, ink.right);
            EXPECT_EQ(box.bottom, ink.bottom);
        }
    }
}

TEST(BoundsDevice, DeclinesReadBack) {
    // Compared again at the end, so DCs made after this line must be gone by then; the inner block
    // ends the target canvas's life in time.
    const int live = GdiTestLiveDCs();
    HDC bounds = GdiCreateBoundsDC(kW, kH);
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(GetPixel(bounds, 5, 5), CLR_INVALID);
    {
        Canvas target(kW, kH);
        EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 10, 10, bounds, 0, 0, SRCCOPY));
        // The refused blit must leave the target untouched, which shows as an empty ink box.
        EXPECT_EQ(target.InkBox().right, 0);
        RECT unused{};
        EXPECT_FALSE(GdiGetBoundsDCBox(target.dc(), &unused));  // a raster DC keeps no box
    }

    // A flood fill's area depends on pixels it cannot see: it counts all it could reach.
    IntersectClipRect(bounds, 10, 20, 30, 40);
    EXPECT_TRUE(ExtFloodFill(bounds, 15, 25, RGB(0, 0, 0), 0));  // FLOODFILLBORDER
    RECT box{};
    // The reads above add nothing to the box, so it holds the flood fill alone: the whole clip,
    // although the fill started at a single point.
    ASSERT_TRUE(GdiGetBoundsDCBox(bounds, &box));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 40);
    DeleteDC(bounds);
    EXPECT_EQ(GdiTestLiveDCs(), live);
}

}  // namespace
