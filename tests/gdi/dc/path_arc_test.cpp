// Arcs, chords, pies and rounded rectangles inside a path, filled with a blue brush and
// no pen, against real GDI's renders of the same EMF records. GDI flattens the curves a
// little differently at their edges, so the pixel counts are compared within 2 % and the
// points sampled lie at least two pixels away from any edge.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

constexpr uint32_t kBlue = 0x0000FF;

struct Sample {
    int x, y;
    bool filled;
};

struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> records;  // between BeginPath and EndPath
    bool clockwise;
    int gdiPixels;  // counted on GDI's render
    std::vector<Sample> samples;
};

TEST(PathArcTest, CurvesInPathsFillAsGdiFillsThem) {
    const Case cases[] = {
        // MoveTo, LineTo, then ArcTo down the left side, round the bottom and up: the
        // line to the arc's start and the arc close into one figure.
        {"arcto",
         {{27, {20, 10}}, {54, {20, 40}}, {55, {20, 20, 100, 100, 20, 40, 100, 40}}, {61, {}}},
         false,
         5092,
         {{30, 30, true}, {60, 95, true}, {80, 30, false}, {95, 60, true}, {5, 60, false}}},
        {"chord",
         {{46, {10, 10, 110, 90, 110, 20, 10, 20}}},
         false,
         843,
         {{60, 15, true}, {60, 20, true}, {60, 35, false}, {60, 50, false}}},
        // Pie from the right round to the top, counter-clockwise: the upper right quarter.
        {"pie",
         {{47, {10, 10, 110, 110, 110, 60, 60, 10}}},
         false,
         1951,
         {{80, 40, true}, {40, 40, false}, {80, 80, false}}},
        // The same pie clockwise: the other three quarters.
        {"pie clockwise",
         {{47, {10, 10, 110, 110, 110, 60, 60, 10}}},
         true,
         5874,
         {{80, 40, false}, {40, 40, true}, {80, 80, true}, {40, 80, true}}},
        {"roundrect",
         {{44, {10, 10, 110, 80, 40, 30}}},
         false,
         6714,
         {{12, 12, false}, {60, 12, true}, {12, 45, true}, {108, 78, false}, {60, 45, true}}},
        // Equal radials: the whole ellipse.
        {"arc, equal radials",
         {{45, {10, 10, 110, 110, 110, 60, 110, 60}}},
         false,
         7825,
         {{60, 60, true}, {15, 15, false}, {60, 13, true}, {107, 60, true}}},
    };
    for (const Case& c : cases) {
        mftest::EmfBuilder b;
        b.header.frame[2] = 3000;  // 120 x 120 reference pixels
        b.header.frame[3] = 3000;
        b.header.nHandles = 2;
        b.CreateBrushIndirect(1, BS_SOLID, RGB(0, 0, 255), 0).SelectObject(1).SelectObject(0x80000008);  // NULL_PEN
        if (c.clockwise) b.Record(57, {AD_CLOCKWISE});
        b.Record(59, {});
        for (const auto& [type, words] : c.records) {
            std::vector<uint32_t> w(words.begin(), words.end());
            b.Record(type, w);
        }
        b.Record(60, {}).Record(62, {0, 0, 0, 0}).Eof();
        HENHMETAFILE emf = gditest::MakeEmf(b.Build());
        ASSERT_NE(emf, nullptr);
        Canvas canvas(120, 120);
        RECT rc{0, 0, 120, 120};
        PlayEnhMetaFile(canvas.dc(), emf, &rc);
        DeleteEnhMetaFile(emf);
        int blue = canvas.Count(kBlue);
        EXPECT_LE(std::abs(blue - c.gdiPixels), c.gdiPixels / 50) << c.what << ": " << blue;
        for (const Sample& s : c.samples)
            EXPECT_EQ(canvas.At(s.x, s.y) == kBlue, s.filled) << c.what << " at " << s.x << "," << s.y;
    }
}

TEST(PathArcTest, HostileArcsInPathsStayBounded) {
    // Degenerate and huge boxes, radials at the centre: the path takes at most a few
    // curves per call and filling it touches only the canvas.
    const std::vector<std::vector<int32_t>> arcs = {
        {10, 10, 10, 10, 10, 10, 10, 10},
        {-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 0, 0},
        {0, 0, 100, 0, 50, 0, 50, 0},
        {0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF, 1, 2, -3, -4},
    };
    for (uint32_t type : {45u, 46u, 47u, 55u}) {
        for (const auto& a : arcs) {
            mftest::EmfBuilder b;
            b.header.nHandles = 2;
            b.CreateBrushIndirect(1, BS_SOLID, RGB(0, 0, 255), 0).SelectObject(1);
            std::vector<uint32_t> w(a.begin(), a.end());
            b.Record(59, {}).Record(type, w).Record(44, {a[0], a[1], a[2], a[3], a[4], a[5]});
            b.Record(60, {}).Record(63, {0, 0, 0, 0}).Eof();
            HENHMETAFILE emf = gditest::MakeEmf(b.Build());
            ASSERT_NE(emf, nullptr);
            Canvas canvas(40, 40);
            RECT rc{0, 0, 40, 40};
            PlayEnhMetaFile(canvas.dc(), emf, &rc);
            DeleteEnhMetaFile(emf);
        }
    }
}

}  // namespace
