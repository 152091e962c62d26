// A wide-pen ellipse mostly off the picture widens only the stretches of its ring that
// come near the visible box; what shows must be what the whole ring draws.
#include <gtest/gtest.h>

#include "test_surface.h"

using namespace gdi::raster;
using rastertest::TestSurface;

namespace {

Brush NullBrush() {
    Brush b;
    b.style = BS_NULL;
    return b;
}

Pen WidePen(DWORD style, int width) {
    Pen p;
    p.style = style;
    p.width = width;
    p.color = 0;
    return p;
}

// The window [wx, wx + w) x [wy, wy + h) of a surface as text rows.
std::vector<std::string> Window(const TestSurface& s, int wx, int wy, int w, int h) {
    std::vector<std::string> rows = s.Rows();
    std::vector<std::string> out;
    for (int y = wy; y < wy + h; ++y) out.push_back(rows[static_cast<size_t>(y)].substr(static_cast<size_t>(wx), w));
    return out;
}

TEST(WideRingVisible, APartlyVisibleRingDrawsWhatTheWholeRingDraws) {
    struct Case {
        const char* name;
        DWORD style;
        int width;
        Brush brush;
    } cases[] = {
        {"round joins, no fill", PS_GEOMETRIC | PS_SOLID | PS_JOIN_ROUND, 9, NullBrush()},
        {"mitre joins, filled", PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER, 7, SolidBrush(0x0000FF)},
        {"bevel joins, flat ends", PS_GEOMETRIC | PS_SOLID | PS_JOIN_BEVEL | PS_ENDCAP_FLAT, 12, NullBrush()},
    };
    const DrawState st;
    // The same ellipse 300 pixels across seen whole on a 420 x 420 surface, and through a
    // 60 x 50 surface placed over part of its ring (the rest of the ring far outside).
    const RECT whole{60, 60, 360, 340};
    const int wx = 30, wy = 150, w = 60, h = 50;
    for (const Case& c : cases) {
        const Pen pen = WidePen(c.style, c.width);
        TestSurface big(420, 420);
        Ellipse(big.target, st, pen, c.brush, whole);
        TestSurface part(w, h);
        Ellipse(part.target, st, pen, c.brush, RECT{whole.left - wx, whole.top - wy, whole.right - wx, whole.bottom - wy});
        EXPECT_EQ(part.Rows(), Window(big, wx, wy, w, h)) << c.name;
        EXPECT_NE(part.Rows(), TestSurface(w, h).Rows()) << c.name << ": the window shows some of the ring";
    }
}

}  // namespace
