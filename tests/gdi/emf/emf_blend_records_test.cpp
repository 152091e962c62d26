// EMR_ALPHABLEND and EMR_TRANSPARENTBLT against pixels that real GDI drew for the same
// records: a background of RGB(200, 100, 50), then the blit, one reference pixel per
// canvas pixel. Every expected colour below was read from those renders (exact).
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

constexpr uint32_t kBackground = 0xC86432;  // as Canvas::At reports it, 0xRRGGBB
constexpr uint32_t kEmrAlphaBlend = 114;
constexpr uint32_t kEmrTransparentBlt = 116;

struct Bgra {
    uint8_t b, g, r, a;
};

// A 32-bit BI_RGB DIB; rows given top row first.
mftest::Bytes Dib32(int width, const std::vector<std::vector<Bgra>>& rows, bool bottomUp) {
    int height = static_cast<int>(rows.size());
    mftest::Bytes dib;
    mftest::PutU32(dib, 40);
    mftest::PutI32(dib, width);
    mftest::PutI32(dib, bottomUp ? height : -height);
    mftest::PutU16(dib, 1);
    mftest::PutU16(dib, 32);
    for (int i = 0; i < 6; ++i) mftest::PutU32(dib, 0);
    for (int r = 0; r < height; ++r)
        for (const Bgra& p : rows[static_cast<size_t>(bottomUp ? height - 1 - r : r)]) {
            mftest::PutU8(dib, p.b);
            mftest::PutU8(dib, p.g);
            mftest::PutU8(dib, p.r);
            mftest::PutU8(dib, p.a);
        }
    return dib;
}

struct Blit {
    int xDst, yDst, cxDst, cyDst;
    uint32_t field;  // BLENDFUNCTION or transparent colour
    int xSrc, ySrc, cxSrc, cySrc;
};

// The 100-byte body shared by ALPHABLEND and TRANSPARENTBLT, the DIB right after it.
mftest::Bytes BlitRecord(const Blit& b, const mftest::Bytes& dib, uint32_t headerBytes = 40) {
    mftest::Bytes p;
    for (int i = 0; i < 4; ++i) mftest::PutI32(p, 0);  // bounds
    for (int v : {b.xDst, b.yDst, b.cxDst, b.cyDst}) mftest::PutI32(p, v);
    mftest::PutU32(p, b.field);
    mftest::PutI32(p, b.xSrc);
    mftest::PutI32(p, b.ySrc);
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) mftest::PutF32(p, f);
    mftest::PutU32(p, 0);    // BkColorSrc
    mftest::PutU32(p, 0);    // DIB_RGB_COLORS
    mftest::PutU32(p, 108);  // offBmiSrc
    mftest::PutU32(p, headerBytes);
    mftest::PutU32(p, 108 + headerBytes);
    mftest::PutU32(p, static_cast<uint32_t>(dib.size() - headerBytes));
    mftest::PutI32(p, b.cxSrc);
    mftest::PutI32(p, b.cySrc);
    mftest::PutBytes(p, dib);
    return p;
}

// Plays background + one record onto a 120 x 120 canvas at one pixel per reference pixel.
void PlayOnBackground(uint32_t type, const mftest::Bytes& body, Canvas& canvas) {
    mftest::EmfBuilder b;
    b.header.frame[2] = 3000;  // 30 mm at 4 pixels per mm
    b.header.frame[3] = 3000;
    b.header.nHandles = 2;
    b.CreateBrushIndirect(1, BS_SOLID, RGB(200, 100, 50), 0).SelectObject(1);
    b.Record(76, {0, 0, 0, 0, 0, 0, 120, 120, static_cast<int32_t>(PATCOPY), 0, 0, 0x3F800000, 0, 0, 0x3F800000,
                  0, 0, 0, 0, 0, 0, 0,   0});
    b.RecordBytes(type, body).Eof();
    HENHMETAFILE emf = gditest::MakeEmf(b.Build());
    ASSERT_NE(emf, nullptr);
    RECT rc{0, 0, 120, 120};
    PlayEnhMetaFile(canvas.dc(), emf, &rc);
    DeleteEnhMetaFile(emf);
}

// Eight source pixels, each stretched ten times across (0, 0)-(80, 10).
const std::vector<Bgra> kEight = {{0, 0, 0, 0},         {0, 0, 255, 255},  {0, 0, 128, 128}, {64, 64, 64, 64},
                                  {255, 255, 255, 128}, {10, 20, 30, 200}, {0, 0, 0, 255},   {100, 0, 0, 100}};

TEST(EmfBlendRecordsTest, AlphaBlendMatchesGdiPerChannel) {
    struct Case {
        const char* what;
        uint32_t blend;  // BlendOp 0, flags 0, SourceConstantAlpha, AlphaFormat
        uint32_t expected[8];
    } cases[] = {
        // Premultiplied source: S + D (255 - A) / 255; a colour above its alpha wraps.
        {"per-pixel alpha",
         0x01FF0000,
         {0xC86432, 0xFF0000, 0xE43219, 0xD68B65, 0x633118, 0x492A15, 0x000000, 0x7A3D82}},
        // Constant alpha scales colour and alpha first, each rounded.
        {"per-pixel alpha at 128",
         0x01800000,
         {0xC86432, 0xE43219, 0xD64B25, 0xCF774C, 0x16CBA5, 0x894723, 0x643219, 0xA1505A}},
        {"constant alpha 128",
         0x00800000,
         {0x643219, 0xE43219, 0xA43219, 0x845239, 0xE4B299, 0x733C1E, 0x643219, 0x64324B}},
        {"constant alpha 255 copies",
         0x00FF0000,
         {0x000000, 0xFF0000, 0x800000, 0x404040, 0xFFFFFF, 0x1E140A, 0x000000, 0x000064}},
    };
    for (const Case& c : cases) {
        Canvas canvas(120, 120);
        PlayOnBackground(kEmrAlphaBlend, BlitRecord({0, 0, 80, 10, c.blend, 0, 0, 8, 1}, Dib32(8, {kEight}, false)),
                         canvas);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(canvas.At(10 * i + 5, 5), c.expected[i]) << c.what << " pixel " << i;
            EXPECT_EQ(canvas.At(10 * i, 9), c.expected[i]) << c.what << " pixel " << i;
        }
        EXPECT_EQ(canvas.At(80, 5), kBackground) << c.what;
        EXPECT_EQ(canvas.At(5, 10), kBackground) << c.what;
    }
}

TEST(EmfBlendRecordsTest, StretchPicksTheSourcePixelsGdiPicks) {
    // Source columns each destination column shows, read from GDI's renders.
    struct Case {
        int source, dest;
        std::vector<int> columns;
    } cases[] = {
        {8, 3, {2, 4, 7}},
        {8, 5, {1, 2, 4, 5, 7}},
        {8, 6, {0, 2, 3, 4, 6, 7}},
        {7, 2, {3, 6}},
        {13, 5, {2, 4, 7, 9, 12}},
        {3, 8, {0, 0, 0, 1, 1, 2, 2, 2}},
        {3, 7, {0, 0, 1, 1, 1, 2, 2}},
        {5, 13, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4}},
        {4, 4, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<Bgra> row;
        for (int i = 0; i < c.source; ++i) row.push_back({static_cast<uint8_t>(10 * i), 0, 255, 255});
        Canvas canvas(120, 120);
        PlayOnBackground(kEmrAlphaBlend,
                         BlitRecord({0, 0, c.dest, 1, 0x01FF0000, 0, 0, c.source, 1}, Dib32(c.source, {row}, false)),
                         canvas);
        for (int x = 0; x < c.dest; ++x) {
            EXPECT_EQ(canvas.At(x, 0) & 0xFF, static_cast<uint32_t>(10 * c.columns[static_cast<size_t>(x)]))
                << c.source << " -> " << c.dest << " at " << x;
        }
    }
}

TEST(EmfBlendRecordsTest, RowsArePickedAlikeInBothOrientations) {
    // Rows red-green-blue over black-white-clear, 3 x 2 onto 7 x 5 and onto 2 x 1.
    // Rows count from the top in both orientations (enlarging by the columns' centre rule,
    // ties to the lower; shrinking by rounding i * source / dest): the top-down values
    // were once pinned otherwise; the 32-bit reference renderer draws these, and ratio
    // tables up to 16 -> 7 and 7 -> 16, so.
    std::vector<std::vector<Bgra>> rows = {{{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
                                           {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}}};
    struct Case {
        bool bottomUp;
        int cx, cy;
        std::vector<uint32_t> leftColumn;  // x = 0 from the top
    } cases[] = {
        {true, 7, 5, {0xFF0000, 0xFF0000, 0xFF0000, 0x000000, 0x000000}},
        {false, 7, 5, {0xFF0000, 0xFF0000, 0xFF0000, 0x000000, 0x000000}},
        {true, 2, 1, {0x00FF00}},
        {false, 2, 1, {0x00FF00}},
    };
    for (const Case& c : cases) {
        Canvas canvas(120, 120);
        PlayOnBackground(kEmrAlphaBlend,
                         BlitRecord({60, 40, c.cx, c.cy, 0x01FF0000, 0, 0, 3, 2}, Dib32(3, rows, c.bottomUp)), canvas);
        for (size_t y = 0; y < c.leftColumn.size(); ++y)
            EXPECT_EQ(canvas.At(60, 40 + static_cast<int>(y)), c.leftColumn[y])
                << (c.bottomUp ? "bottom-up " : "top-down ") << c.cx << "x" << c.cy << " row " << y;
    }
}

TEST(EmfBlendRecordsTest, RefusedBlendsAndTransparentBltDrawNothing) {
    std::vector<Bgra> row = {{0, 0, 255, 255}, {0, 255, 0, 255}};
    mftest::Bytes dib = Dib32(2, {row, row}, false);
    // A 24-bit source asked for per-pixel alpha.
    mftest::DibSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.bits = {0, 0, 255, 255, 0, 0, 0, 0};
    mftest::Bytes dib24 = mftest::BuildDib(spec);
    struct Case {
        const char* what;
        uint32_t type;
        mftest::Bytes body;
    } cases[] = {
        {"24-bit with per-pixel alpha", kEmrAlphaBlend, BlitRecord({0, 0, 20, 10, 0x01800000, 0, 0, 2, 1}, dib24)},
        {"source past the right edge", kEmrAlphaBlend, BlitRecord({0, 0, 20, 10, 0x01FF0000, 1, 0, 2, 2}, dib)},
        {"source past the bottom", kEmrAlphaBlend, BlitRecord({0, 0, 20, 10, 0x01FF0000, 0, 1, 2, 2}, dib)},
        {"negative destination width", kEmrAlphaBlend, BlitRecord({20, 0, -20, 10, 0x01FF0000, 0, 0, 2, 2}, dib)},
        {"blend operation other than over", kEmrAlphaBlend, BlitRecord({0, 0, 20, 10, 0x01FF0001, 0, 0, 2, 2}, dib)},
        {"transparent blt", kEmrTransparentBlt, BlitRecord({0, 0, 20, 10, 0x00FFFFFF, 0, 0, 2, 2}, dib)},
    };
    for (const Case& c : cases) {
        Canvas canvas(120, 120);
        PlayOnBackground(c.type, c.body, canvas);
        EXPECT_EQ(canvas.Count(kBackground), 120 * 120) << c.what;
    }
    // 24 bits with constant alpha blends: R = 128 + 200 * 127 / 255.
    Canvas canvas(120, 120);
    PlayOnBackground(kEmrAlphaBlend, BlitRecord({0, 0, 20, 10, 0x00800000, 0, 0, 2, 1}, dib24), canvas);
    EXPECT_EQ(canvas.At(5, 5), 0xE43219u);
    EXPECT_EQ(canvas.At(15, 5), 0x643299u);
}

TEST(EmfBlendRecordsTest, HostileBlendRecordsStayInsideTheirBytes) {
    std::vector<Bgra> row = {{0, 0, 255, 255}, {0, 255, 0, 255}};
    mftest::Bytes dib = Dib32(2, {row}, false);
    mftest::Bytes huge = BlitRecord({-0x40000000, -0x40000000, 0x7FFFFFFF, 0x7FFFFFFF, 0x01FF0000, 0, 0, 2, 1}, dib);
    mftest::Bytes shortBits = BlitRecord({0, 0, 20, 10, 0x01FF0000, 0, 0, 2, 1}, dib);
    mftest::SetU32(shortBits, 88, 4);  // cbBitsSrc shorter than one row
    mftest::Bytes offsetPastEnd = BlitRecord({0, 0, 20, 10, 0x01FF0000, 0, 0, 2, 1}, dib);
    mftest::SetU32(offsetPastEnd, 76, 0xFFFFFFF0u);  // offBmiSrc
    mftest::Bytes truncated(shortBits.begin(), shortBits.begin() + 60);
    mftest::Bytes hugeSource = BlitRecord({0, 0, 20, 10, 0x01FF0000, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF}, dib);
    int live = GdiTestLiveObjects();
    for (const mftest::Bytes* body : {&huge, &shortBits, &offsetPastEnd, &truncated, &hugeSource}) {
        Canvas canvas(120, 120);
        PlayOnBackground(kEmrAlphaBlend, *body, canvas);
    }
    EXPECT_EQ(GdiTestLiveObjects(), live);
    // The huge destination still blends the part that lands on the canvas.
    Canvas canvas(120, 120);
    PlayOnBackground(kEmrAlphaBlend, huge, canvas);
    uint32_t corner = canvas.At(0, 0);
    EXPECT_TRUE(corner == 0xFF0000u || corner == 0x00FF00u) << std::hex << corner;
}

}  // namespace
