// META_BITBLT and META_STRETCHBLT with their device-dependent bitmaps: rows top-down and
// padded to 16 bits, a monochrome bitmap coloured by the DC's text and background colours.
#include <gtest/gtest.h>

#include "tests/gdi/gdi_test_support.h"

namespace {

using gditest::Canvas;

constexpr uint16_t kBitBlt = 0x0922;
constexpr uint16_t kStretchBlt = 0x0B23;
constexpr uint32_t kSrcCopy = 0x00CC0020u;

// widthBytes is given separately from width and bpp, and nothing here compares them or the length
// of rows, so a case can describe a bitmap whose head contradicts its bytes.
struct OldBitmap {
    int width, height, widthBytes, planes, bpp;
    mftest::Bytes rows;
};

// The head takes 10 bytes: four 16-bit words (the first one zero), then one byte each for planes
// and bpp. The rows follow as given, with no padding added, so a case must supply padded rows
// itself.
void PutBitmap16(mftest::Bytes& b, const OldBitmap& bm) {
    mftest::PutI16(b, 0);
    mftest::PutI16(b, static_cast<int16_t>(bm.width));
    mftest::PutI16(b, static_cast<int16_t>(bm.height));
    mftest::PutI16(b, static_cast<int16_t>(bm.widthBytes));
    mftest::PutU8(b, static_cast<uint8_t>(bm.planes));
    mftest::PutU8(b, static_cast<uint8_t>(bm.bpp));
    mftest::PutBytes(b, bm.rows);
}

// The raster operation comes first and the coordinates follow in the reverse of the argument
// order, from ySrc back to x. That makes 4 + 6 * 2 = 16 bytes before the bitmap's head.
mftest::Bytes BitBltParams(int x, int y, int w, int h, int xSrc, int ySrc, const OldBitmap& bm) {
    mftest::Bytes p;
    mftest::PutU32(p, kSrcCopy);
    for (int v : {ySrc, xSrc, h, w, y, x}) mftest::PutI16(p, static_cast<int16_t>(v));
    PutBitmap16(p, bm);
    return p;
}

// Two more words than for a BitBlt, the source height and width, put the bitmap's head at byte 20.
mftest::Bytes StretchBltParams(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                               const OldBitmap& bm) {
    mftest::Bytes p;
    mftest::PutU32(p, kSrcCopy);
    for (int v : {hSrc, wSrc, ySrc, xSrc, h, w, y, x}) mftest::PutI16(p, static_cast<int16_t>(v));
    PutBitmap16(p, bm);
    return p;
}

// Eof closes the caller's own builder, so add the records first and play a builder once. A failed
// ASSERT_NE returns from this helper only; the calling test goes on with an undrawn canvas.
void Play(mftest::WmfBuilder& b, Canvas& canvas) {
    HMETAFILE mf = gditest::MakeWmf(b.Eof().Build());
    ASSERT_NE(mf, nullptr);
    PlayMetaFile(canvas.dc(), mf);
    DeleteMetaFile(mf);
}

// 2 x 2 at 24 bits, rows of 6 bytes (already even): red green / blue black, BGR order.
OldBitmap TwoByTwo() {
    return {2, 2, 6, 1, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}};
}

// The offsets pick out parts of the 2 x 2 bitmap: xSrc 1 with width 1 takes the right column,
// green over black, and ySrc 1 with height 1 takes the lower row, blue then black. Rows read
// bottom-up would swap these colours. The ink box shows that nothing outside w x h was touched.
TEST(WmfOldBitmapTest, BitBltCopiesRowsTopDown) {
    struct Case {
        int xSrc, ySrc, w, h;
        uint32_t topLeft, bottomRight;
    } cases[] = {
        {0, 0, 2, 2, 0xFF0000, 0x000000},
        {1, 0, 1, 2, 0x00FF00, 0x000000},
        {0, 1, 2, 1, 0x0000FF, 0x000000},
    };
    for (const Case& c : cases) {
        mftest::WmfBuilder b;
        b.RecordBytes(kBitBlt, BitBltParams(10, 20, c.w, c.h, c.xSrc, c.ySrc, TwoByTwo()));
        Canvas canvas(40, 40);
        Play(b, canvas);
        EXPECT_EQ(canvas.At(10, 20), c.topLeft) << c.xSrc << "," << c.ySrc;
        EXPECT_EQ(canvas.At(10 + c.w - 1, 20 + c.h - 1), c.bottomRight) << c.xSrc << "," << c.ySrc;
        RECT ink = canvas.InkBox();
        EXPECT_EQ(ink.right - ink.left, c.w);
        EXPECT_EQ(ink.bottom - ink.top, c.h);
    }
}

// The four set bits take the yellow background colour and the other 20 - 4 = 16 pixels the blue
// text colour. Pixel (9, 5) is the fifth of row 0, the first zero bit.
TEST(WmfOldBitmapTest, MonochromeBitsTakeTextColourForZeroAndBackgroundForOne) {
    // 10 pixels across, rows padded to 2 bytes: row 0 is 1111000000, row 1 all zero.
    OldBitmap mono{10, 2, 2, 1, 1, {0xF0, 0x00, 0x00, 0x00}};
    mftest::WmfBuilder b;
    b.SetTextColor(RGB(0, 0, 255)).SetBkColor(RGB(255, 255, 0));
    b.RecordBytes(kBitBlt, BitBltParams(5, 5, 10, 2, 0, 0, mono));
    Canvas canvas(30, 30);
    Play(b, canvas);
    EXPECT_EQ(canvas.Count(0xFFFF00), 4);
    EXPECT_EQ(canvas.Count(0x0000FF), 16);
    EXPECT_EQ(canvas.At(5, 5), 0xFFFF00u);
    EXPECT_EQ(canvas.At(9, 5), 0x0000FFu);
    EXPECT_EQ(canvas.At(5, 6), 0x0000FFu);
}

// Doubling twice turns each source pixel into a 4 x 4 block of 16. The picture covers 4..11 both
// ways, so the colours meet between 7 and 8.
TEST(WmfOldBitmapTest, StretchBltScalesTheSourceRectangle) {
    mftest::WmfBuilder b;
    b.RecordBytes(kStretchBlt, StretchBltParams(4, 4, 8, 8, 0, 0, 2, 2, TwoByTwo()));
    Canvas canvas(20, 20);
    Play(b, canvas);
    EXPECT_EQ(canvas.Count(0xFF0000), 16);
    EXPECT_EQ(canvas.Count(0x00FF00), 16);
    EXPECT_EQ(canvas.Count(0x0000FF), 16);
    EXPECT_EQ(canvas.At(7, 7), 0xFF0000u);
    EXPECT_EQ(canvas.At(8, 7), 0x00FF00u);
    EXPECT_EQ(canvas.At(7, 8), 0x0000FFu);
    EXPECT_EQ(canvas.At(11, 11), 0x000000u);
}

TEST(WmfOldBitmapTest, HostileBitmapsDrawNothing) {
    const OldBitmap cases[] = {
        {2, 0x7FFF, 6, 1, 24, {0, 0, 255, 0, 255, 0}},   // far more rows than the record holds
        {2, 2, 2, 1, 24, TwoByTwo().rows},                // rows shorter than their pixels
        {2, 2, 6, 3, 24, TwoByTwo().rows},                // planes other than one
        {-2, 2, 6, 1, 24, TwoByTwo().rows},               // negative width
        {0x7FFF, 1, 0x7FFF, 1, 1, {0xFF, 0xFF}},          // a row past the end
        {2, 2, 6, 1, 24, {}},                             // head only
    };
    // Both record types go into one metafile, so a stray pixel from either makes the white count
    // fall short of 256.
    for (const OldBitmap& bm : cases) {
        mftest::WmfBuilder b;
        b.RecordBytes(kBitBlt, BitBltParams(0, 0, 10, 10, 0, 0, bm));
        b.RecordBytes(kStretchBlt, StretchBltParams(0, 0, 10, 10, 0, 0, 2, 2, bm));
        Canvas canvas(16, 16);
        Play(b, canvas);
        EXPECT_EQ(canvas.Count(0xFFFFFF), 16 * 16) << bm.width << "x" << bm.height;
    }
    // A bitmap record cut inside its head.
    mftest::WmfBuilder b;
    mftest::Bytes p = BitBltParams(0, 0, 4, 4, 0, 0, TwoByTwo());
    // 16 bytes of parameters leave 4 for the head: its first word and the width remain, the height
    // is gone.
    p.resize(20);
    b.RecordBytes(kBitBlt, p);
    Canvas canvas(16, 16);
    Play(b, canvas);
    EXPECT_EQ(canvas.Count(0xFFFFFF), 16 * 16);
}

}  // namespace
