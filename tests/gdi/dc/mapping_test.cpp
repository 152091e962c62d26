// Map modes, window/viewport semantics and the rounding of logical→device points.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

// LPtoDP converts the point in place, so the returned copy holds device coordinates and the
// caller's values stay as they were.
POINT Map(HDC dc, int x, int y) {
    POINT p{x, y};
    EXPECT_TRUE(LPtoDP(dc, &p, 1));
    return p;
}

// The fixed map modes measure the reference platform's display, 1024 x 768 pixels on
// 271 x 203 mm, as its renders of MM_LOMETRIC and MM_HIMETRIC pictures show (WMF and EMF
// alike), while GetDeviceCaps reports 1280 x 1024 on 320 x 256 mm.
struct FixedModeCase {
    int mode;
    POINT logical;
    POINT device;
};

TEST(MappingTest, FixedModesUseTheDeviceMeasures) {
    // Each expected value is millimetres times pixels over display size, rounded, with y negated
    // because these modes point up. For the last row, 500 mm gives 500 * 1024 / 271 = 1889.3
    // across and 500 * 768 / 203 = 1891.6 down, so 1889 and 1892. The fill ends two pixels short
    // of that: the right and bottom edges are exclusive, and a null pen costs one more pixel.
    const FixedModeCase cases[] = {
        {MM_TEXT, {10, 20}, {10, 20}},
        {MM_LOMETRIC, {100, 100}, {38, -38}},    // 10 mm: 37.79 across, 37.83 down
        {MM_HIMETRIC, {1000, -2000}, {38, 76}},  // 10 mm, 20 mm down
        {MM_LOENGLISH, {100, 0}, {96, 0}},       // 1 inch: 25.4 mm of 271 across
        {MM_TWIPS, {1440, 1440}, {96, -96}},
        {MM_LOMETRIC, {5000, -5000}, {1889, 1892}},  // GDI's fill of this box ends at 1887, 1890
    };
    for (const FixedModeCase& c : cases) {
        // Points may map far outside the 8 x 8 canvas, since LPtoDP only calculates and does not
        // clip.
        Canvas canvas(8, 8);
        SetMapMode(canvas.dc(), c.mode);
        POINT d = Map(canvas.dc(), c.logical.x, c.logical.y);
        EXPECT_EQ(d.x, c.device.x) << "mode " << c.mode;
        EXPECT_EQ(d.y, c.device.y) << "mode " << c.mode;
    }
}

TEST(MappingTest, ExtentsAreIgnoredInFixedModesAndResetBySwitching) {
    Canvas canvas(8, 8);
    HDC dc = canvas.dc();
    SetMapMode(dc, MM_LOMETRIC);
    SIZE before;
    GetWindowExtEx(dc, &before);
    // The call reports success in a fixed mode although it changes nothing, so the extents have to
    // be read back to see that.
    EXPECT_TRUE(SetWindowExtEx(dc, 5, 5, nullptr));
    SIZE after;
    GetWindowExtEx(dc, &after);
    EXPECT_EQ(after.cx, before.cx);
    // The window extents are the display size in logical units: 271 x 203 mm at 0.1 mm each.
    EXPECT_EQ(after.cx, 2710);
    EXPECT_EQ(after.cy, 2030);

    // Anisotropic keeps the extents it inherits; MM_TEXT brings back 1:1.
    SetMapMode(dc, MM_ANISOTROPIC);
    GetWindowExtEx(dc, &after);
    EXPECT_EQ(after.cx, 2710);
    // A window extent divides in the mapping, so zero is refused even in a mode that accepts new
    // extents.
    EXPECT_FALSE(SetWindowExtEx(dc, 0, 10, nullptr));
    SetMapMode(dc, MM_TEXT);
    SIZE vp;
    GetViewportExtEx(dc, &vp);
    EXPECT_EQ(vp.cx, 1);
    EXPECT_EQ(vp.cy, 1);
}

struct IsoCase {
    SIZE window, viewport;
    SIZE expectedViewport;
};

TEST(MappingTest, IsotropicShrinksTheLargerScale) {
    // The axis with the larger viewport-to-window ratio is cut to match the other. In the first
    // case the ratios are 2 and 0.5, so the width drops from 200 to 50. In the last, the height
    // would come to 0.001 and is held at 1.
    const IsoCase cases[] = {
        {{100, 100}, {200, 50}, {50, 50}},  {{100, 100}, {50, 200}, {50, 50}},
        {{100, 50}, {100, 100}, {100, 50}}, {{100, 100}, {-200, 50}, {-50, 50}},  // signs survive
        {{1000, 1}, {1, 1000}, {1, 1}},                                           // never shrinks to zero
    };
    for (const IsoCase& c : cases) {
        Canvas canvas(8, 8);
        HDC dc = canvas.dc();
        SetMapMode(dc, MM_ISOTROPIC);
        // The window extents must be set first in MM_ISOTROPIC, because the viewport is fitted
        // against them when it is set.
        SetWindowExtEx(dc, c.window.cx, c.window.cy, nullptr);
        SetViewportExtEx(dc, c.viewport.cx, c.viewport.cy, nullptr);
        SIZE vp;
        GetViewportExtEx(dc, &vp);
        EXPECT_EQ(vp.cx, c.expectedViewport.cx) << c.viewport.cx << "x" << c.viewport.cy;
        EXPECT_EQ(vp.cy, c.expectedViewport.cy) << c.viewport.cx << "x" << c.viewport.cy;
    }
}

struct RoundCase {
    // The device value is (logical - windowOrg) * viewportExt / windowExt, rounded; the same
    // numbers serve both axes.
    int windowExt, viewportExt, windowOrg, logical, device;
};

TEST(MappingTest, DevicePointsRoundHalvesUp) {
    // The rule matches floor(v + 0.5), so negative halves move towards zero: -1.5 gives -1 and
    // -3.5 gives -3. Rounding halves away from zero would fail these rows.
    const RoundCase cases[] = {
        {2, 1, 0, 1, 1},     // 0.5 -> 1
        {2, 1, 0, -1, 0},    // -0.5 -> 0
        {2, 1, 0, -3, -1},   // -1.5 -> -1
        {3, 1, 0, 1, 0},     // 0.333 -> 0
        {3, 2, 0, 1, 1},     // 0.667 -> 1
        {4, 1, 1, 3, 1},     // (3-1)/4 = 0.5 -> 1
        {10, -7, 0, 5, -3},  // -3.5 -> -3
    };
    for (const RoundCase& c : cases) {
        Canvas canvas(8, 8);
        HDC dc = canvas.dc();
        // The mode comes first, since a fixed mode would ignore the extents that follow.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, c.windowExt, c.windowExt, nullptr);
        SetViewportExtEx(dc, c.viewportExt, c.viewportExt, nullptr);
        SetWindowOrgEx(dc, c.windowOrg, c.windowOrg, nullptr);
        POINT d = Map(dc, c.logical, c.logical);
        EXPECT_EQ(d.x, c.device) << c.logical << " * " << c.viewportExt << "/" << c.windowExt;
        EXPECT_EQ(d.y, c.device);
    }
}

TEST(MappingTest, OffsetAndScaleForms) {
    Canvas canvas(8, 8);
    HDC dc = canvas.dc();
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetViewportExtEx(dc, 10, 10, nullptr);
    OffsetWindowOrgEx(dc, 3, 4, nullptr);
    OffsetViewportOrgEx(dc, 1, 1, nullptr);
    // The arguments are a multiplier and a divisor for x, then the same for y: 10 * 3 / 1 = 30 and
    // 10 * 1 / 2 = 5.
    EXPECT_TRUE(ScaleViewportExtEx(dc, 3, 1, 1, 2, nullptr));
    SIZE vp;
    GetViewportExtEx(dc, &vp);
    EXPECT_EQ(vp.cx, 30);
    EXPECT_EQ(vp.cy, 5);
    POINT d = Map(dc, 5, 6);  // x: (5-3)*3+1, y: (6-4)*0.5+1
    EXPECT_EQ(d.x, 7);
    EXPECT_EQ(d.y, 2);
    // A zero divisor is refused, here the one for x.
    EXPECT_FALSE(ScaleWindowExtEx(dc, 1, 0, 1, 1, nullptr));
}

TEST(MappingTest, WorldTransformNeedsAdvancedModeAndComposesBeforeThePage) {
    Canvas canvas(8, 8);
    HDC dc = canvas.dc();
    // The fields are the four matrix terms followed by the x and y offsets, so this moves points 5
    // to the right.
    XFORM shift{1, 0, 0, 1, 5, 0};
    EXPECT_FALSE(SetWorldTransform(dc, &shift));  // GM_COMPATIBLE
    SetGraphicsMode(dc, GM_ADVANCED);
    EXPECT_TRUE(SetWorldTransform(dc, &shift));
    XFORM twice{2, 0, 0, 2, 0, 0};
    // Right multiplication applies the new matrix after the current one. In the other order x
    // would end at 1 * 2 + 5 + 1 = 8 instead of 13.
    EXPECT_TRUE(ModifyWorldTransform(dc, &twice, MWT_RIGHTMULTIPLY));  // shift, then scale
    // The extents inherited from MM_TEXT are 1:1, so the page step adds only the viewport origin.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportOrgEx(dc, 1, 0, nullptr);
    POINT d = Map(dc, 1, 1);
    EXPECT_EQ(d.x, 13);  // (1+5)*2 + 1
    EXPECT_EQ(d.y, 2);
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0);  // refused while a transform is set
    // MWT_IDENTITY ignores the matrix argument, so null is allowed. Once the transform is gone,
    // the DC can leave advanced mode.
    EXPECT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
    XFORM singular{0, 0, 0, 0, 0, 0};
    // Advanced mode is needed again here, or the refusal below could come from the mode and not
    // from the matrix, which has no inverse.
    SetGraphicsMode(dc, GM_ADVANCED);
    EXPECT_FALSE(SetWorldTransform(dc, &singular));
}

struct ChangeCase {
    const char* name;
    std::function<void(HDC)> setup;   // before the first drawing
    std::function<void(HDC)> change;  // between the two drawings
    POINT device;                     // where logical (2, 3) lands after the change
};

// A matrix left over from the first drawing would put the second pixel in the old place, so each
// row fails by name if its call does not cause the matrix to be made again.
TEST(MappingTest, EveryChangeOfTheMappingReachesTheNextDrawing) {
    // Each case draws once (so the DC has made its matrix), changes one thing the mapping
    // is made of, and draws logical (2, 3) again: it must land where the new mapping puts it.
    const auto none = [](HDC) {};
    // With window extents of 1 x 1 this scales by 4 and 6, so (2, 3) first lands on (8, 18).
    const auto anisotropic = [](HDC dc) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetViewportExtEx(dc, 4, 6, nullptr);
    };
    // The shift alone sends (2, 3) to (3, 4), which the MWT cases then build on.
    const auto advanced = [](HDC dc) {
        SetGraphicsMode(dc, GM_ADVANCED);
        const XFORM shift{1, 0, 0, 1, 1, 1};
        SetWorldTransform(dc, &shift);
    };
    // The lambdas below capture this by reference, so it has to outlive the loop that runs them.
    // With the shift, left multiplication triples first, 2 * 3 + 1 = 7, and right multiplication
    // triples last, (2 + 1) * 3 = 9.
    const XFORM triple{3, 0, 0, 3, 0, 0};
    // Window origins are subtracted and viewport origins added: an origin of (-5, -6) gives 2 + 5
    // = 7 and 3 + 6 = 9. Halving the viewport width and doubling the window width both turn a
    // scale of 4 into 2, so those rows share a result.
    const ChangeCase cases[] = {
        {"SetWindowOrgEx", none, [](HDC dc) { SetWindowOrgEx(dc, -5, -6, nullptr); }, {7, 9}},
        {"OffsetWindowOrgEx", none, [](HDC dc) { OffsetWindowOrgEx(dc, -1, -2, nullptr); }, {3, 5}},
        {"SetViewportOrgEx", none, [](HDC dc) { SetViewportOrgEx(dc, 10, 20, nullptr); }, {12, 23}},
        {"OffsetViewportOrgEx", none, [](HDC dc) { OffsetViewportOrgEx(dc, 4, 4, nullptr); }, {6, 7}},
        {"SetViewportExtEx", anisotropic, [](HDC dc) { SetViewportExtEx(dc, 3, 2, nullptr); }, {6, 6}},
        {"SetWindowExtEx", anisotropic, [](HDC dc) { SetWindowExtEx(dc, 2, 3, nullptr); }, {4, 6}},
        {"ScaleViewportExtEx", anisotropic, [](HDC dc) { ScaleViewportExtEx(dc, 1, 2, 1, 3, nullptr); }, {4, 6}},
        {"ScaleWindowExtEx", anisotropic, [](HDC dc) { ScaleWindowExtEx(dc, 2, 1, 3, 1, nullptr); }, {4, 6}},
        {"SetMapMode", anisotropic, [](HDC dc) { SetMapMode(dc, MM_TEXT); }, {2, 3}},
        {"isotropic extents",
         [](HDC dc) { SetMapMode(dc, MM_ISOTROPIC); },
         [](HDC dc) {
             SetWindowExtEx(dc, 1, 1, nullptr);
             SetViewportExtEx(dc, 4, 2, nullptr);  // brought down to 2 x 2
         },
         {4, 6}},
        {"SetWorldTransform",
         [](HDC dc) { SetGraphicsMode(dc, GM_ADVANCED); },
         [](HDC dc) {
             const XFORM x{2, 0, 0, 2, 1, 1};
             SetWorldTransform(dc, &x);
         },
         {5, 7}},
        {"MWT_LEFTMULTIPLY", advanced, [&](HDC dc) { ModifyWorldTransform(dc, &triple, MWT_LEFTMULTIPLY); }, {7, 10}},
        {"MWT_RIGHTMULTIPLY", advanced, [&](HDC dc) { ModifyWorldTransform(dc, &triple, MWT_RIGHTMULTIPLY); }, {9, 12}},
        {"MWT_SET", advanced, [&](HDC dc) { ModifyWorldTransform(dc, &triple, MWT_SET); }, {6, 9}},
        {"MWT_IDENTITY", advanced, [](HDC dc) { ModifyWorldTransform(dc, nullptr, MWT_IDENTITY); }, {2, 3}},
        {"RestoreDC",
         [](HDC dc) {
             // The save happens before the origin moves, so the first drawing lands on (12, 13)
             // and the restore has to bring back the mapping from before it.
             SaveDC(dc);
             SetViewportOrgEx(dc, 10, 10, nullptr);
         },
         [](HDC dc) { RestoreDC(dc, -1); },
         {2, 3}},
        {"SaveDC then a change",
         [](HDC dc) { SetViewportOrgEx(dc, 10, 10, nullptr); },
         [](HDC dc) {
             // The save itself leaves the mapping alone; the offset after it raises the origin
             // from 10 to 11, giving (13, 14).
             SaveDC(dc);
             OffsetViewportOrgEx(dc, 1, 1, nullptr);
         },
         {13, 14}},
    };
    for (const ChangeCase& c : cases) {
        // The canvas must hold the pixels of both drawings; the lowest of them is at y = 23.
        Canvas canvas(32, 32);
        HDC dc = canvas.dc();
        c.setup(dc);
        // Blue keeps the first drawing apart from the red one that is checked.
        SetPixel(dc, 2, 3, RGB(0, 0, 255));
        c.change(dc);
        SetPixel(dc, 2, 3, RGB(255, 0, 0));
        // At gives 0xRRGGBB, whereas a COLORREF holds red in its low byte.
        EXPECT_EQ(canvas.At(c.device.x, c.device.y), 0xFF0000u) << c.name;
        EXPECT_EQ(canvas.Count(0xFF0000), 1) << c.name;
        // LPtoDP must agree with where the pixel was actually drawn.
        POINT p{2, 3};
        LPtoDP(dc, &p, 1);
        EXPECT_EQ(p.x, c.device.x) << c.name;
        EXPECT_EQ(p.y, c.device.y) << c.name;
    }
}

TEST(MappingTest, DeviceCapsDescribeTheReferenceDisplay) {
    Canvas canvas(8, 8);
    // The 96 dpi is a value of its own, not one derived from the sizes: 1280 pixels on 320 mm
    // would come to 101.6.
    const int expected[][2] = {{HORZRES, 1280},  {VERTRES, 1024},  {HORZSIZE, 320}, {VERTSIZE, 256},
                               {LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {BITSPIXEL, 24}, {PLANES, 1}};
    for (const auto& e : expected) EXPECT_EQ(GetDeviceCaps(canvas.dc(), e[0]), e[1]) << "index " << e[0];
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
}

}  // namespace
