// Volume: deeply nested SaveDC, millions of tiny records, huge paths and fills that cover
// the whole picture. Each must end in time and memory that follow from its size.
#include <gtest/gtest.h>

#include <cstdint>

#include "hostile_support.h"

namespace {

using mftest::Bytes;
using robust::SmallEmf;
using robust::SmallWmf;
using robust::Words;

// Flattens 32-bit values into the bytes RecordBytes takes, so a case can lay out a record's
// parameters by hand.
Bytes Le32(std::initializer_list<int32_t> values) {
    Bytes b;
    for (int32_t v : values) mftest::PutI32(b, v);
    return b;
}

TEST(HostileVolumeTest, NestedSavesAndMillionsOfRecords) {
    // No pixel limit is passed, so these cases run under the default of 1 << 22, or 4194304
    // pixels.
    robust::ExpectEachSurvives({
        {"WMF: 200000 nested SaveDC, then one RestoreDC to the first",
         [] {
             mftest::WmfBuilder w = SmallWmf();
             for (int k = 0; k < 200000; ++k) {
                 w.Record(0x001E, {});  // SaveDC
                 if (k % 1000 == 0) w.SetWindowOrg(k % 7, k % 5);
             }
             w.Record(0x0127, Words({-200000 & 0xFFFF}));  // RestoreDC, relative
             // A positive argument names a saved level counted from the bottom, so 1 asks for the
             // very first SaveDC and drops whatever is still stacked above it.
             w.Record(0x0127, {1});
             w.Rectangle(0, 0, 500, 500);
             w.Eof();
             return w.Build();
         }},
        {"WMF: 100000 RestoreDC with nothing saved",
         [] {
             mftest::WmfBuilder w = SmallWmf();
             // The mask turns -1 into 0xFFFF, the 16-bit form of one step back, which the empty
             // stack cannot satisfy.
             for (int k = 0; k < 100000; ++k) w.Record(0x0127, {-1 & 0xFFFF});
             w.Eof();
             return w.Build();
         }},
        {"EMF: 200000 nested SaveDC, clipping at each level",
         [] {
             mftest::EmfBuilder e = SmallEmf();
             for (int k = 0; k < 200000; ++k) {
                 e.Record(33, {});  // SaveDC
                 if (k % 1000 == 0) e.RecordBytes(30, Le32({k % 50, k % 50, 100, 100}));
             }
             // EMF parameters are 32 bits wide, so this single relative restore can name all
             // 200000 levels at once.
             e.Record(34, {-200000});
             e.Rectangle(0, 0, 50, 50);
             e.Eof();
             return e.Build();
         }},
        {"WMF: 2 million SetBkMode records",
         [] {
             mftest::WmfBuilder w = SmallWmf();
             // Alternates between modes 1 and 2, transparent and opaque, so each record really
             // changes the state.
             for (int k = 0; k < 2000000; ++k) w.SetBkMode(1 + (k & 1));
             w.Eof();
             return w.Build();
         }},
        {"WMF: 1 million one-pixel lines",
         [] {
             mftest::WmfBuilder w = SmallWmf();
             // Neighbouring end points lie one logical unit apart on each axis, except where a
             // coordinate wraps from 999 or 799 to 0 and the line crosses the picture.
             for (int k = 0; k < 1000000; ++k) w.LineTo(k % 1000, k % 800);
             w.Eof();
             return w.Build();
         }},
        {"EMF: 2 million SetBkMode records",
         [] {
             mftest::EmfBuilder e = SmallEmf();
             for (int k = 0; k < 2000000; ++k) e.Record(18, {1 + (k & 1)});
             e.Eof();
             return e.Build();
         }},
        {"EMF: 1 million create and delete pairs",
         [] {
             mftest::EmfBuilder e = SmallEmf();
             for (int k = 0; k < 1000000; ++k) {
                 // Handle 3 is the last index in a table of four, and every pen uses it, so each
                 // must be deleted before the next is created.
                 e.CreatePen(3, 0, 1, static_cast<uint32_t>(k));
                 e.DeleteObject(3);
             }
             e.Eof();
             return e.Build();
         }},
    });
}

TEST(HostileVolumeTest, HugePathsPolygonsAndFills) {
    robust::ExpectEachSurvives(
        {
            {"EMF: path of 100000 bezier segments with far control points, stroked wide",
             [] {
                 mftest::EmfBuilder e = SmallEmf();
                 // EXTCREATEPEN for handle 3: no bitmap, then a geometric solid pen 9 units wide
                 // in red. It has to be geometric for the width to count, as a cosmetic pen is one
                 // pixel wide.
                 e.RecordBytes(95, Le32({3, 0, 0, 0, 0, 0x00010000, 9, 0, 0xFF, 0, 0}));
                 e.SelectObject(3);
                 // Records 59 and 60 are BEGINPATH and ENDPATH. The curves between them are only
                 // collected; record 63, STROKEANDFILLPATH, then draws outline and inside
                 // together.
                 e.Record(59, {});
                 e.MoveToEx(0, 0);
                 // Bounds, then the point count: three per segment, because the curve starts at
                 // the current position set by MoveToEx.
                 Bytes p = Le32({0, 0, 99, 99, 3 * 100000});
                 for (int k = 0; k < 100000; ++k) {
                     // The control points sit at plus and minus 2^30, so their difference of 2^31
                     // is one more than a signed 32-bit integer holds, while the end points stay
                     // within 0 to 99.
                     for (int32_t v : {1 << 30, -(1 << 30), -(1 << 30), 1 << 30, k % 100, k % 97}) mftest::PutI32(p, v);
                 }
                 e.RecordBytes(5, p);  // PolyBezierTo
                 e.Record(60, {});
                 e.RecordBytes(63, Le32({0, 0, 99, 99}));
                 e.Eof();
                 return e.Build();
             }},
            {"EMF: polygon of 500000 points zig-zagging over the picture",
             [] {
                 mftest::EmfBuilder e = SmallEmf();
                 e.Record(19, {2});  // WINDING
                 std::vector<std::pair<int, int>> points;
                 // Runs (0,0), (37,53), (74,3) and so on. Both moduli are prime, so the pattern
                 // repeats only after 101 * 103 = 10403 points and the outline crosses itself
                 // heavily.
                 for (int k = 0; k < 500000; ++k) points.emplace_back((k * 37) % 101, (k * 53) % 103);
                 e.Polygon(points);
                 e.Eof();
                 return e.Build();
             }},
            {"WMF: polypolygon of 10000 polygons over the picture",
             [] {
                 mftest::WmfBuilder w = SmallWmf();
                 w.CreateBrushIndirect(0, 0x00FF00, 0);
                 w.SelectObject(0);
                 // The record holds the polygon count, then one point count per polygon, then all
                 // the points: 1 + 10000 + 60000 = 70001 words, more than a 16-bit size could
                 // express.
                 std::vector<uint16_t> words = {10000};
                 for (int k = 0; k < 10000; ++k) words.push_back(3);
                 // Each triangle starts at the origin and reaches the right and bottom edges, so
                 // they overlap heavily.
                 for (int k = 0; k < 10000; ++k)
                     for (int v : {0, 0, 1000, k % 800, k % 1000, 800}) words.push_back(static_cast<uint16_t>(v));
                 w.Record(0x0538, words);
                 w.Eof();
                 return w.Build();
             }},
            {"WMF: flood fill of the whole picture",
             [] {
                 mftest::WmfBuilder w;
                 // These 4000000 pixels stay just under the limit of 4194304 passed below; a
                 // larger picture could exceed it.
                 w.SetPlaceable(0, 0, 30000, 30000, 1440);  // 2000 x 2000 pixels at 96 dpi
                 w.mtNoObjects = 2;
                 w.CreateBrushIndirect(0, 0x00FF00, 0);
                 w.SelectObject(0);
                 for (int k = 0; k < 100; ++k) w.Ellipse(k * 300, k * 300, k * 300 + 600, k * 300 + 600);
                 // WMF stores parameters in reverse, y before x, so the seed is x 500, y 29000,
                 // below the diagonal chain of ellipses. The two words before it form the colour
                 // 0x00FFFFFF, low word first.
                 w.Record(0x0548, Words({1, 0xFFFF, 0x00FF, 29000, 500}));  // surface fill of white
                 w.Record(0x0419, Words({0x0000, 0x0000, 100, 100}));       // border fill up to black
                 w.Eof();
                 return w.Build();
             }},
        },
        int64_t{1} << 22);
}

}  // namespace
