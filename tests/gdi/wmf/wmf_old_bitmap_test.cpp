// META_BITBLT and META_STRETCHBLT with their device-dependent bitmaps, against what real
// GDI drew for the same records, and hostile bitmaps that must not crash.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

constexpr uint16_t kBitBlt = 0x0922;
constexpr uint16_t kStretchBlt = 0x0B23;
constexpr uint32_t kSrcCopy = 0x00CC0020u;

struct OldBitmap {
    int width, height, widthBytes, planes, bpp;
    mftest::Bytes rows;
};

void PutBitmap16(mftest::Bytes& b, const OldBitmap& bm) {
    mftest::PutI16(b, 0);
    mftest::PutI16(b, static_cast<int16_t>(bm.width));
    mftest::PutI16(b, static_cast<int16_t>(bm.height));
    mftest::PutI16(b, static_cast<int16_t>(bm.widthBytes));
    mftest::PutU8(b, static_cast<uint8_t>(bm.planes));
    mftest::PutU8(b, static_cast<uint8_t>(bm.bpp));
    mftest::PutBytes(b, bm.rows);
}

mftest::Bytes BitBltParams(int x, int y, int w, int h, int xSrc, int ySrc, const OldBitmap& bm) {
    mftest::Bytes p;
    mftest::PutU32(p, kSrcCopy);
    for (int v : {ySrc, xSrc, h, w, y, x}) mftest::PutI16(p, static_cast<int16_t>(v));
    PutBitmap16(p, bm);
    return p;
}

mftest::Bytes StretchBltParams(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                               const OldBitmap& bm) {
    mftest::Bytes p;
    mftest::PutU32(p, kSrcCopy);
    for (int v : {hSrc, wSrc, ySrc, xSrc, h, w, y, x}) mftest::PutI16(p, static_cast<int16_t>(v));
    PutBitmap16(p, bm);
    return p;
}

void Play(mftest::WmfBuilder& b, Canvas& canvas) {
    HMETAFILE mf = gditest::MakeWmf(b.Eof().Build());
    ASSERT_NE(mf, nullptr);
    PlayMetaFile(canvas.dc(), mf);
    DeleteMetaFile(mf);
}

// 2 x 2 at 24 bits, rows of 6 bytes (already even): red green / blue black, BGR order.
OldBitmap TwoByTwo() { return {2, 2, 6, 1, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}}; }

// Real GDI drew nothing for these records, whatever the bitmap's depth; the brush-only
// form next to them still paints.
TEST(WmfOldBitmapTest, BitBltCarryingABitmapDrawsNothing) {
    const OldBitmap cases[] = {
        TwoByTwo(),
        {16, 8, 2, 1, 1, mftest::Bytes(16, 0xF0)},
    };
    for (const OldBitmap& bm : cases) {
        mftest::WmfBuilder b;
        b.SetTextColor(RGB(0, 0, 255)).SetBkColor(RGB(255, 255, 0));
        b.RecordBytes(kBitBlt, BitBltParams(10, 20, bm.width, bm.height, 0, 0, bm));
        b.Record(kBitBlt, {0x0042, 0x0000, 0, 0, 0, 4, 4, 30, 30});  // BLACKNESS, no bitmap
        Canvas canvas(40, 40);
        Play(b, canvas);
        EXPECT_EQ(canvas.Count(0x000000), 16) << bm.bpp;
        EXPECT_EQ(canvas.Count(0xFFFFFF), 40 * 40 - 16) << bm.bpp;
    }
}

TEST(WmfOldBitmapTest, HostileBitmapsDrawNothing) {
    const OldBitmap cases[] = {
        {2, 0x7FFF, 6, 1, 24, {0, 0, 255, 0, 255, 0}},  // far more rows than the record holds
        {2, 2, 2, 1, 24, TwoByTwo().rows},              // rows shorter than their pixels
        {2, 2, 6, 3, 24, TwoByTwo().rows},              // planes other than one
        {-2, 2, 6, 1, 24, TwoByTwo().rows},             // negative width
        {0x7FFF, 1, 0x7FFF, 1, 1, {0xFF, 0xFF}},        // a row past the end
        {2, 2, 6, 1, 24, {}},                           // head only
    };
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
    p.resize(20);
    b.RecordBytes(kBitBlt, p);
    Canvas canvas(16, 16);
    Play(b, canvas);
    EXPECT_EQ(canvas.Count(0xFFFFFF), 16 * 16);
}

}  // namespace
