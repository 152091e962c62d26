// Absurd dimensions: pictures whose headers claim extents near 2^31, mappings with huge
// scale factors, coordinates at the ends of their ranges, wide pens and large fonts. The
// pixels a load draws are bounded by its picture, whatever the logical sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "hostile_support.h"

// The case tables here are laid out by hand, one case to a line or two.
// clang-format off

namespace {

using mftest::Bytes;
using robust::HostileCase;
using robust::SmallEmf;
using robust::SmallWmf;
using robust::Words;

// The distance between these two is 2^32 - 1, and kMin32 has no positive counterpart in 32 bits,
// so both a width and a negation overflow in int.
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

Bytes Le32(std::initializer_list<int32_t> values) {
    Bytes b;
    for (int32_t v : values) mftest::PutI32(b, v);
    return b;
}

Bytes Floats(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) mftest::PutF32(b, v);
    return b;
}

// WMF drawing in a mapping of windowExt logical units to viewportExt device pixels. The
// mapping comes after the records the header probe reads, so that the picture keeps the
// size of its placeable box.
HostileCase ScaledWmf(const char* what, int windowExt, int viewportExt, std::function<void(mftest::WmfBuilder&)> draw) {
    // Captured by value because the builder runs after this function has returned, when its
    // parameters are gone.
    return {what, [=] {
                mftest::WmfBuilder w = SmallWmf();
                for (int k = 0; k < 10; ++k) w.SetBkMode(1 + k % 2);
                // Mode 8 is MM_ANISOTROPIC; in the fixed mapping modes the two extents below would
                // be ignored.
                w.SetMapMode(8);
                w.SetWindowExt(windowExt, windowExt);
                w.SetViewportExt(viewportExt, viewportExt);
                w.CreatePenIndirect(0, 1, 0x0000FF);
                w.CreateBrushIndirect(2, 0x00FF00, 3);
                // A WMF object takes the lowest free slot, so the pen is 0 and the brush 1. An
                // object that a case creates in draw lands in slot 2.
                w.SelectObject(0);
                w.SelectObject(1);
                draw(w);
                w.Eof();
                return w.Build();
            }};
}

HostileCase ScaledEmf(const char* what, std::function<void(mftest::EmfBuilder&)> draw) {
    return {what, [=] {
                mftest::EmfBuilder e = SmallEmf();
                // EMF records name their handle, unlike WMF ones: 1 and 2 are taken here, and the
                // cases below use 3 for their own object.
                e.CreatePen(1, 0, 1, 0x0000FF);
                e.CreateBrushIndirect(2, 2, 0x00FF00, 3);
                e.SelectObject(1);
                e.SelectObject(2);
                draw(e);
                e.Eof();
                return e.Build();
            }};
}

// WMF records hold their parameters in the reverse order of the GDI call, so y comes before x and
// the box comes last. The arc words thus give the end point (hi, lo), the start point (lo, hi),
// then bottom, right, top and left.
void AllShapes(mftest::WmfBuilder& w, int lo, int hi) {
    w.Rectangle(lo, lo, hi, hi);
    w.Ellipse(lo, lo, hi, hi);
    w.Record(0x061C, Words({hi, hi, hi, hi, lo, lo}));               // round rect
    w.Record(0x0817, Words({lo, hi, hi, lo, hi, hi, lo, lo}));       // arc
    w.Record(0x081A, Words({lo, hi, hi, lo, hi, hi, lo, lo}));       // pie
    w.Record(0x0830, Words({lo, hi, hi, lo, hi, hi, lo, lo}));       // chord
    w.Polygon({{lo, lo}, {hi, lo / 2}, {lo / 3, hi}, {hi, hi}});
    w.MoveTo(lo, hi);
    w.LineTo(hi, lo);
    w.Record(0x061D, Words({hi, hi, lo, lo, 0x0049, 0x5A}));         // PatBlt PATINVERT
    w.Record(0x0548, Words({0, 0x00FF, 0, 20, 20}));                 // ExtFloodFill
}

// EMF keeps the order of the call: the box first, then the points, x before y. The angle arc and
// the flood fill ignore lo and hi, so they are the same in each case. Floats go in as their bit
// patterns, as 0x43B40000 for 360.0.
void AllShapes(mftest::EmfBuilder& e, int32_t lo, int32_t hi) {
    e.Rectangle(lo, lo, hi, hi);
    e.Ellipse(lo, lo, hi, hi);
    e.RecordBytes(44, Le32({lo, lo, hi, hi, hi, hi}));                   // round rect
    e.RecordBytes(45, Le32({lo, lo, hi, hi, hi, lo, lo, hi}));           // arc
    e.RecordBytes(47, Le32({lo, lo, hi, hi, hi, lo, lo, hi}));           // pie
    e.RecordBytes(41, Le32({0, 0, kMax32, 0, 0x43B40000}));              // angle arc, radius 2^31 - 1, 360 degrees
    e.Polygon({{lo, lo}, {hi, lo / 2}, {lo / 3, hi}, {hi, hi}});
    e.MoveToEx(lo, hi);
    e.LineTo(hi, lo);
    e.RecordBytes(53, Le32({20, 20, 0xFF, 1}));                          // ExtFloodFill surface
}

// Shared by the two tests below, which differ in the pixel budget alone.
std::vector<HostileCase> HugeHeaders() {
    return {
        {"placeable box of the whole 16-bit range at 1 unit per inch", [] {
             mftest::WmfBuilder w;
             // 65535 units at 1 per inch are 65535 inches, which at 96 dpi makes 6291360 pixels a
             // side.
             w.SetPlaceable(-32768, -32768, 32767, 32767, 1);
             w.Rectangle(0, 0, 10, 10);
             w.Eof();
             return w.Build();
         }},
        {"placeable box with 0 units per inch", [] {
             mftest::WmfBuilder w;
             // The units per inch are a divisor when the size is worked out, so a zero here asks
             // for 32767 / 0.
             w.SetPlaceable(0, 0, 32767, 32767, 0);
             w.Eof();
             return w.Build();
         }},
        {"plain WMF whose window is 32767 x 32767 with no placeable header", [] {
             mftest::WmfBuilder w;
             w.SetWindowExt(32767, 32767);
             w.Ellipse(0, 0, 32767, 32767);
             w.Eof();
             return w.Build();
         }},
        {"EMF frame of 2^31 extents", [] {
             mftest::EmfBuilder e;
             // Right minus left is 2^32 - 1, which wraps to -1 in 32 bits.
             e.header.frame[0] = kMin32;
             e.header.frame[1] = kMin32;
             e.header.frame[2] = kMax32;
             e.header.frame[3] = kMax32;
             e.Rectangle(0, 0, 10, 10);
             e.Eof();
             return e.Build();
         }},
        {"EMF of a 1-pixel-per-metre device and a huge frame", [] {
             mftest::EmfBuilder e;
             e.header.frame[2] = kMax32;
             e.header.frame[3] = kMax32;
             // The frame is in hundredths of a millimetre, and 2^31 - 1 pixels to 1 mm turn its
             // far edge into about 4.6 x 10^16 pixels.
             e.header.device[0] = kMax32;
             e.header.device[1] = kMax32;
             e.header.millimeters[0] = 1;
             e.header.millimeters[1] = 1;
             e.Eof();
             return e.Build();
         }},
        {"EMF with negative device and millimetres", [] {
             mftest::EmfBuilder e;
             // The horizontal pair divides -2^31 by -1, whose result of 2^31 does not fit in int
             // and traps on some processors.
             e.header.device[0] = kMin32;
             e.header.device[1] = -1;
             e.header.millimeters[0] = -1;
             e.header.millimeters[1] = kMin32;
             e.Rectangle(0, 0, 50, 50);
             e.Eof();
             return e.Build();
         }},
    };
}

TEST(HostileExtentsTest, HeadersClaimingHugePicturesLoadedWithinABudget) {
    robust::ExpectEachSurvives(HugeHeaders());
}

// The product of two positive 32-bit sizes stays below 2^62, so no picture can exceed this limit.
TEST(HostileExtentsTest, HeadersClaimingHugePicturesLoadedAtTheirFullSize) {
    // No budget: the module itself must refuse what it cannot allocate.
    robust::ExpectEachSurvives(HugeHeaders(), std::numeric_limits<int64_t>::max());
}

TEST(HostileExtentsTest, HugeScaleFactorsAndCoordinatesAtTheLimits) {
    robust::ExpectEachSurvives({
        ScaledWmf("1 unit to 32767 pixels, shapes over the 16-bit range", 1, 32767,
                  [](auto& w) { AllShapes(w, -32768, 32767); }),
        ScaledWmf("32767 units to 1 pixel, shapes over the 16-bit range", 32767, 1,
                  [](auto& w) { AllShapes(w, -32768, 32767); }),
        ScaledWmf("window extent 0", 0, 100, [](auto& w) { AllShapes(w, -100, 100); }),
        ScaledWmf("window extent -32768", -32768, 32767, [](auto& w) { AllShapes(w, -32768, 32767); }),
        ScaledWmf("pen 32767 units wide, scaled up", 1, 32767, [](auto& w) {
            // The width becomes 32767 x 32767 = 1073676289 pixels, about half the range of int
            // before any join or cap is added to it.
            w.CreatePenIndirect(0, 32767, 0x123456);
            w.SelectObject(2);
            w.MoveTo(0, 0);
            w.LineTo(1, 1);
            w.Polyline({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        }),
        ScaledWmf("font 32767 units high, scaled up", 1, 32767, [](auto& w) {
            // Nine words come before the face name: height, four more words, and eight single-byte
            // fields as four words. That is 18 bytes, and 32 for the name make the 50 below. The
            // height -32768 has no positive 16-bit counterpart.
            Bytes font;
            mftest::PutI16(font, -32768);
            for (int k = 0; k < 8; ++k) mftest::PutI16(font, 0);
            for (char c : std::string("Arial")) mftest::PutU8(font, static_cast<uint8_t>(c));
            font.resize(50, 0);
            w.RecordBytes(0x02FB, font);
            w.SelectObject(2);
            w.Record(0x0521, Words({4, 0x4241, 0x4443, 0, 0}));
        }),
        ScaledWmf("scale window and viewport by 32767 again and again", 1, 1, [](auto& w) {
            // Each pass multiplies the window by 32767 and divides the viewport by it. The third
            // pass takes the window to about 3.5 x 10^13, past 32 bits, while a viewport kept in
            // integers is 0 after the first.
            for (int k = 0; k < 8; ++k) {
                w.Record(0x0410, Words({1, 32767, 1, 32767}));  // ScaleWindowExtEx
                w.Record(0x0412, Words({32767, 1, 32767, 1}));  // ScaleViewportExtEx
            }
            AllShapes(w, -32768, 32767);
        }),
        ScaledWmf("origins at the ends of the range", 1, 32767, [](auto& w) {
            w.SetWindowOrg(-32768, 32767);
            w.SetViewportOrg(32767, -32768);
            w.Record(0x020F, Words({-32768, 32767}));  // OffsetWindowOrg
            w.Record(0x0211, Words({32767, -32768}));  // OffsetViewportOrg
            AllShapes(w, -32768, 32767);
        }),
        ScaledEmf("coordinates at the ends of the 32-bit range", [](auto& e) { AllShapes(e, kMin32, kMax32); }),
        ScaledEmf("anisotropic mapping of 1 to 2^31 - 1", [](auto& e) {
            // A coordinate of 1000000 maps to about 2.1 x 10^15 pixels, so the product needs 64
            // bits.
            e.SetMapMode(8);
            e.SetWindowExtEx(1, 1);
            e.SetViewportExtEx(kMax32, kMax32);
            AllShapes(e, -1000000, 1000000);
        }),
        ScaledEmf("world transform of 1e30", [](auto& e) {
            // A world transform is accepted only in advanced graphics mode, so this record has to
            // come before the transform.
            e.Record(98, {2});  // SetGraphicsMode GM_ADVANCED
            // The values are m11, m12, m21, m22, dx, dy. An x of 100 goes to 1.01 x 10^32, which a
            // float still holds but no integer type does, so it must be limited before it is
            // converted.
            e.RecordBytes(35, Floats({1e30f, 0, 0, 1e30f, 1e30f, -1e30f}));
            AllShapes(e, -100, 100);
        }),
        ScaledEmf("world transform of infinities and NaN", [](auto& e) {
            e.Record(98, {2});
            const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
            // Comparisons with NaN are false, so a check of the form x > limit lets it through.
            e.RecordBytes(35, Floats({inf, nan, -inf, nan, inf, nan}));
            AllShapes(e, -100, 100);
        }),
        ScaledEmf("world transform multiplied by 1e20 again and again", [](auto& e) {
            e.Record(98, {2});
            for (int k = 0; k < 10; ++k) {
                // In float the second product, 1e40, is already infinity, and the third multiplies
                // infinity by the zero terms and yields NaN.
                Bytes p = Floats({1e20f, 0, 0, 1e20f, 0, 0});
                mftest::PutU32(p, 2);  // MWT_LEFTMULTIPLY
                e.RecordBytes(36, p);
            }
            AllShapes(e, -100, 100);
        }),
        ScaledEmf("singular world transform", [](auto& e) {
            e.Record(98, {2});
            // The determinant is 0, so there is no inverse, and all points collapse onto (5, 5).
            e.RecordBytes(35, Floats({0, 0, 0, 0, 5, 5}));
            AllShapes(e, -100, 100);
        }),
        ScaledEmf("geometric pen 2^31 - 1 wide", [](auto& e) {
            // 0x00010000 is PS_GEOMETRIC, which makes the width count in logical units. The pen is
            // tried on a direct polyline and then on a path, which must be closed by EndPath
            // before it can be widened.
            e.RecordBytes(95, Le32({3, 0, 0, 0, 0, 0x00010000, kMax32, 0, 0xFF, 0, 0}));
            e.SelectObject(3);
            e.Polyline({{0, 0}, {50, 0}, {0, 50}, {50, 50}});
            e.Record(59, {});  // BeginPath
            e.Polyline({{0, 0}, {50, 0}, {0, 50}});
            e.Record(60, {});  // EndPath
            e.Record(66, {});  // WidenPath
            e.RecordBytes(63, Le32({0, 0, 99, 99}));  // StrokeAndFillPath
        }),
        ScaledEmf("font 2^31 pixels high", [](auto& e) {
            Bytes p = Le32({3, kMin32, kMax32, 900, 0, 400});
            p.resize(4 + 92, 0);
            const char* face = "Arial";
            // The face name follows the 4-byte handle and 28 bytes of LOGFONTW, and is UTF-16: 'A'
            // goes to byte 32 and 'r' to 34, with the zeros of resize as high bytes.
            for (size_t k = 0; face[k] != 0; ++k) p[4 + 28 + 2 * k] = static_cast<uint8_t>(face[k]);
            e.RecordBytes(82, p);
            e.SelectObject(3);
            // These 17 values and the 8-byte record head come to 76 bytes, which is the string
            // offset given among them.
            Bytes text = Le32({0, 0, 99, 99, 1, 0x3F800000, 0x3F800000, 10, 10, 2, 76, 0, 0, 0, 0, 0, 0});
            mftest::PutU16(text, 'A');
            mftest::PutU16(text, 'B');
            e.RecordBytes(84, text);
        }),
        ScaledEmf("clip rectangles at the ends of the range", [](auto& e) {
            // The later offset moves an edge at 20 to 2^31 + 19, past 32 bits, so region edges
            // need care when moved as well as when set.
            e.RecordBytes(30, Le32({kMin32, kMin32, kMax32, kMax32}));  // IntersectClipRect
            e.RecordBytes(29, Le32({kMin32, 10, kMax32, 20}));          // ExcludeClipRect
            e.RecordBytes(26, Le32({kMax32, kMax32}));                  // OffsetClipRgn
            AllShapes(e, kMin32, kMax32);
        }),
    });
}

}  // namespace
// clang-format on
