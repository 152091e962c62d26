// EMR_GRADIENTFILL against pixels that real GDI drew for the same records on a background
// of RGB(200, 100, 50), one reference pixel per canvas pixel (colours exact).
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

// Builds EMR_GRADIENTFILL records field by field, plays each over a solid background painted by
// the same metafile, and compares canvas pixels with stored colours. GradientRecord lays out the
// record body, PlayOnBackground wraps it in a complete EMF and draws it, and the tests then read
// the canvas. A pixel that still has the background colour is one the gradient left alone, which
// is how excluded edges and refused records are recognised. The constant is in the 0x00RRGGBB
// order of Canvas::At, so 200, 100, 50 is C8, 64, 32.
constexpr uint32_t kBackground = 0xC86432;

// Channels carry their visible 8 bits on top: 0xFF00 is full intensity and 0x8000 shows as 0x80.
struct Vertex {
    int x, y;
    uint16_t r, g, b;
};

// The body holds 16 zero bytes of bounds, the vertex count at offset 16, the object count at 20,
// the mode at 24, then 16 bytes per vertex (the fourth channel always 0) and the mesh indices.
// Indices are written unchecked, so a caller can name a vertex that does not exist.
mftest::Bytes GradientRecord(const std::vector<Vertex>& vertices, const std::vector<std::vector<uint32_t>>& mesh,
                             uint32_t mode) {
    mftest::Bytes p;
    for (int i = 0; i < 4; ++i) mftest::PutI32(p, 0);
    mftest::PutU32(p, static_cast<uint32_t>(vertices.size()));
    mftest::PutU32(p, static_cast<uint32_t>(mesh.size()));
    mftest::PutU32(p, mode);
    for (const Vertex& v : vertices) {
        mftest::PutI32(p, v.x);
        mftest::PutI32(p, v.y);
        for (uint16_t c : {v.r, v.g, v.b, uint16_t{0}}) mftest::PutU16(p, c);
    }
    for (const auto& object : mesh)
        for (uint32_t index : object) mftest::PutU32(p, index);
    return p;
}

// A failed ASSERT_NE leaves only this helper; the calling test carries on and checks a canvas that
// nothing was drawn on.
void PlayOnBackground(const mftest::Bytes& gradient, Canvas& canvas, uint32_t nSizeOverride = 0) {
    mftest::EmfBuilder b;
    b.header.frame[2] = 3000;
    b.header.frame[3] = 3000;
    b.header.nHandles = 2;
    b.CreateBrushIndirect(1, BS_SOLID, RGB(200, 100, 50), 0).SelectObject(1);
    b.Record(76, {0, 0, 0, 0, 0, 0, 120, 120, static_cast<int32_t>(PATCOPY), 0, 0, 0x3F800000, 0, 0, 0x3F800000,
                  0, 0, 0, 0, 0, 0, 0,   0});
    if (nSizeOverride) b.RecordWithSize(nSizeOverride, 118, gradient);
    else b.RecordBytes(118, gradient);
    b.Eof();
    HENHMETAFILE emf = gditest::MakeEmf(b.Build());
    ASSERT_NE(emf, nullptr);
    RECT rc{0, 0, 120, 120};
    PlayEnhMetaFile(canvas.dc(), emf, &rc);
    DeleteEnhMetaFile(emf);
}

// Channels run linearly from the smaller coordinate to the larger and are cut, not rounded: at
// column 50 of 100 red is 127.5, giving 0x7F. Swapping the corners therefore puts the second
// vertex's colour on the left.
TEST(EmfGradientFillTest, RectanglesRampFromTheirLeftOrTopCorner) {
    struct Case {
        const char* what;
        std::vector<Vertex> vertices;
        uint32_t mode;
        // For the 16-bit case, column 1 of 7 has red 255 + 65280 / 7 = 9580, and 9580 / 256 gives
        // 37 (0x25).
        std::vector<std::pair<POINT, uint32_t>> pixels;
    } cases[] = {
        {"horizontal",
         {{0, 0, 0xFF00, 0, 0}, {100, 10, 0, 0x8000, 0xFF00}},
         GRADIENT_FILL_RECT_H,
         {{{0, 5}, 0xFF0000},
          {{1, 5}, 0xFC0102},
          {{2, 5}, 0xF90205},
          {{3, 5}, 0xF70307},
          {{50, 5}, 0x7F407F},
          {{98, 5}, 0x057DF9},
          {{99, 5}, 0x027EFC},
          {{100, 5}, kBackground},
          {{5, 9}, 0xF2060C},
          {{5, 10}, kBackground}}},
        {"horizontal, corners swapped",
         {{100, 0, 0xFF00, 0, 0}, {0, 10, 0, 0x8000, 0xFF00}},
         GRADIENT_FILL_RECT_H,
         {{{0, 5}, 0x0080FF}, {{1, 5}, 0x027EFC}, {{50, 5}, 0x7F407F}, {{99, 5}, 0xFC0102}, {{100, 5}, kBackground}}},
        {"vertical",
         {{0, 0, 0xFF00, 0, 0}, {10, 100, 0, 0x8000, 0xFF00}},
         GRADIENT_FILL_RECT_V,
         {{{5, 0}, 0xFF0000},
          {{5, 1}, 0xFC0102},
          {{5, 5}, 0xF2060C},
          {{5, 50}, 0x7F407F},
          {{5, 99}, 0x027EFC},
          {{5, 100}, kBackground},
          {{10, 5}, kBackground}}},
        // 16-bit channels interpolate before they are cut to 8 bits: 37, not 36.
        {"16-bit channels",
         {{0, 20, 0x00FF, 0x1234, 0xFFFF}, {7, 30, 0xFFFF, 0x0080, 0x0000}},
         GRADIENT_FILL_RECT_H,
         {{{0, 25}, 0x0012FF},
          {{1, 25}, 0x250FDB},
          {{2, 25}, 0x490DB6},
          {{3, 25}, 0x6E0A92},
          {{4, 25}, 0x92086D},
          {{5, 25}, 0xB70549},
          {{6, 25}, 0xDB0324},
          {{7, 25}, kBackground}}},
    };
    for (const Case& c : cases) {
        Canvas canvas(120, 120);
        PlayOnBackground(GradientRecord(c.vertices, {{0, 1}}, c.mode), canvas);
        for (const auto& [pt, color] : c.pixels)
            EXPECT_EQ(canvas.At(pt.x, pt.y), color) << c.what << " at " << pt.x << "," << pt.y;
    }
}

// At (x, y) the red, green and blue shares are 100 - x - y, x and y hundredths: (50, 1) has 49, 50
// and 1, which is 0x7C7F02. Points with x + y = 100 lie on the hypotenuse.
TEST(EmfGradientFillTest, TrianglesShadeBetweenTheirCorners) {
    // Red (0, 0), green (100, 0), blue (0, 100): the hypotenuse is left out.
    Canvas canvas(120, 120);
    PlayOnBackground(GradientRecord({{0, 0, 0xFF00, 0, 0}, {100, 0, 0, 0xFF00, 0}, {0, 100, 0, 0, 0xFF00}}, {{0, 1, 2}},
                                    GRADIENT_FILL_TRIANGLE),
                     canvas);
    struct Pixel {
        int x, y;
        uint32_t color;
    } pixels[] = {
        {0, 0, 0xFF0000},      {1, 0, 0xFC0200},      {2, 0, 0xF90500},  {50, 0, 0x7F7F00},     {99, 0, 0x02FC00},
        {100, 0, kBackground}, {0, 1, 0xFC0002},      {1, 1, 0xF90202},  {50, 1, 0x7C7F02},     {98, 1, 0x02F902},
        {99, 1, kBackground},  {0, 50, 0x7F007F},     {3, 50, 0x77077F}, {50, 50, kBackground}, {0, 99, 0x0200FC},
        {1, 99, kBackground},  {0, 100, kBackground},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(canvas.At(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST(EmfGradientFillTest, HostileGradientRecordsAreRefusedOrBounded) {
    std::vector<Vertex> two = {{0, 0, 0xFF00, 0, 0}, {100, 10, 0, 0, 0xFF00}};
    mftest::Bytes badIndex = GradientRecord(two, {{0, 7}}, GRADIENT_FILL_RECT_H);
    // The three defined modes are 0 to 2, so 3 is the first one past them.
    mftest::Bytes badMode = GradientRecord(two, {{0, 1}}, 3);
    mftest::Bytes manyVertices = GradientRecord(two, {{0, 1}}, GRADIENT_FILL_RECT_H);
    // At 16 bytes each, 0x10000000 vertices take 2^32 bytes, a product that wraps to 0 in 32 bits,
    // so a size check must not multiply in that width.
    mftest::SetU32(manyVertices, 16, 0x10000000);  // nVer past the record
    mftest::Bytes manyObjects = GradientRecord(two, {{0, 1}}, GRADIENT_FILL_RECT_H);
    mftest::SetU32(manyObjects, 20, 0xFFFFFFFF);  // nTri past the record
    // The corners are 0xFFFFFFFE apart, more than a signed 32-bit difference can hold. The
    // triangle covers the side of the diagonal where y exceeds x, so (10, 100) is inside and (100,
    // 10) outside.
    mftest::Bytes huge = GradientRecord({{-0x7FFFFFFF, -0x7FFFFFFF, 0, 0, 0},
                                         {0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, 0, 0},
                                         {-0x7FFFFFFF, 0x7FFFFFFF, 0, 0xFFFF, 0}},
                                        {{0, 1, 2}}, GRADIENT_FILL_TRIANGLE);
    for (const mftest::Bytes* body : {&badIndex, &badMode, &manyVertices, &manyObjects}) {
        Canvas canvas(120, 120);
        PlayOnBackground(*body, canvas);
        EXPECT_EQ(canvas.Count(kBackground), 120 * 120);
    }
    // A triangle far larger than the canvas shades the part that shows.
    Canvas canvas(120, 120);
    PlayOnBackground(huge, canvas);
    EXPECT_NE(canvas.At(10, 100), kBackground);
    EXPECT_EQ(canvas.At(100, 10), kBackground);
    // A record cut short in its head.
    Canvas small(120, 120);
    // Twenty bytes end just after the vertex count, before the object count and the mode.
    PlayOnBackground(mftest::Bytes(badIndex.begin(), badIndex.begin() + 20), small);
    EXPECT_EQ(small.Count(kBackground), 120 * 120);
}

}  // namespace
