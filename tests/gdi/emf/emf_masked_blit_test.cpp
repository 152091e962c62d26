// EMR_MASKBLT: the foreground ROP3 where the mask has a 1 bit, the background ROP3 (the
// ROP4's high byte) where it has a 0 bit. EMR_PLGBLT with its edges on the axes, against
// what real GDI drew for the same records.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

namespace {

using gditest::Canvas;

constexpr uint32_t kMaskBlt = 78;
constexpr uint32_t kPlgBlt = 79;

// A BITMAPINFOHEADER (and colour table) for a width x height DIB.
mftest::Bytes Header(int width, int height, int bpp, const std::vector<uint32_t>& colours) {
    mftest::Bytes b;
    mftest::PutU32(b, 40);
    mftest::PutI32(b, width);
    mftest::PutI32(b, height);
    mftest::PutU16(b, 1);
    mftest::PutU16(b, static_cast<uint16_t>(bpp));
    for (int i = 0; i < 6; ++i) mftest::PutU32(b, i == 4 ? static_cast<uint32_t>(colours.size()) : 0);
    for (uint32_t c : colours) mftest::PutU32(b, c);
    return b;
}

struct Part {
    mftest::Bytes info, bits;
};

// 4 x 2 source, every pixel red, top-down.
Part RedSource() {
    Part p{Header(4, -2, 24, {}), {}};
    for (int i = 0; i < 8; ++i) p.bits.insert(p.bits.end(), {0, 0, 255});
    return p;
}

// 4 x 2 mask, bottom-up: top row 1010, bottom row 0110.
Part Mask() { return Part{Header(4, 2, 1, {0x000000, 0xFFFFFF}), {0x60, 0, 0, 0, 0xA0, 0, 0, 0}}; }

// What MASKBLT and PLGBLT share after their geometry: the source transform, background
// colour and usage, then the source and the mask, each as offset/size pairs of its
// information and bits, with the bytes themselves at the end (the first at `at`).
void PutSourceAndMask(mftest::Bytes* out, uint32_t at, const Part& src, const Part& mask, int xMask = 0,
                      int yMask = 0) {
    mftest::Bytes& p = *out;
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) mftest::PutF32(p, f);
    mftest::PutU32(p, 0xFFFFFF);
    mftest::PutU32(p, DIB_RGB_COLORS);
    auto place = [&](const Part& part) {
        mftest::PutU32(p, part.info.empty() ? 0 : at);
        mftest::PutU32(p, static_cast<uint32_t>(part.info.size()));
        at += static_cast<uint32_t>(part.info.size());
        mftest::PutU32(p, part.bits.empty() ? 0 : at);
        mftest::PutU32(p, static_cast<uint32_t>(part.bits.size()));
        at += static_cast<uint32_t>(part.bits.size());
    };
    place(src);
    mftest::PutI32(p, xMask);
    mftest::PutI32(p, yMask);
    mftest::PutU32(p, DIB_RGB_COLORS);
    place(mask);
    for (const Part* part : {&src, &mask}) {
        mftest::PutBytes(p, part->info);
        mftest::PutBytes(p, part->bits);
    }
}

mftest::Bytes MaskBltParams(int x, int y, int w, int h, uint32_t rop4, const Part& src, const Part& mask,
                            int xMask = 0, int yMask = 0) {
    mftest::Bytes p;
    for (int v : {x, y, x + w - 1, y + h - 1, x, y, w, h}) mftest::PutI32(p, v);
    mftest::PutU32(p, rop4);
    mftest::PutI32(p, 0);
    mftest::PutI32(p, 0);
    PutSourceAndMask(&p, 128, src, mask, xMask, yMask);
    return p;
}

// One logical unit per pixel: a 25 mm frame at 4 pixels per mm onto 100 x 100.
void Play(mftest::EmfBuilder& b, Canvas& canvas) {
    b.header.frame[2] = 2500;
    b.header.frame[3] = 2500;
    HENHMETAFILE emf = gditest::MakeEmf(b.Eof().Build());
    ASSERT_NE(emf, nullptr);
    RECT rc{0, 0, 100, 100};
    PlayEnhMetaFile(canvas.dc(), emf, &rc);
    DeleteEnhMetaFile(emf);
}

TEST(EmfMaskedBlitTest, MaskSelectsForegroundOrBackgroundRop) {
    struct Case {
        uint32_t rop4;
        uint32_t zeroBits;  // what the background ROP leaves on a green canvas
    } cases[] = {
        {0x00CC0020u, 0x000000},  // SRCCOPY over BLACKNESS
        {0x55CC0020u, 0xFF00FF},  // SRCCOPY over DSTINVERT
        {0xCCCC0020u, 0xFF0000},  // the same ROP3 twice: a plain copy
    };
    for (const Case& c : cases) {
        mftest::EmfBuilder b;
        b.RecordBytes(kMaskBlt, MaskBltParams(10, 20, 4, 2, c.rop4, RedSource(), Mask()));
        Canvas canvas(100, 100, 0x00FF00);
        Play(b, canvas);
        const bool top[4] = {true, false, true, false}, bottom[4] = {false, true, true, false};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(canvas.At(10 + i, 20), top[i] ? 0xFF0000u : c.zeroBits) << std::hex << c.rop4 << " x" << i;
            EXPECT_EQ(canvas.At(10 + i, 21), bottom[i] ? 0xFF0000u : c.zeroBits) << std::hex << c.rop4 << " x" << i;
        }
        EXPECT_EQ(canvas.Count(0x00FF00), 100 * 100 - 8) << std::hex << c.rop4;
    }
}

// A box larger than its mask: every bit around the mask bitmap reads 0, wherever the mask
// origin puts the bitmap in the box (or outside it).
TEST(EmfMaskedBlitTest, BitsAroundTheMaskAreZeroBits) {
    const bool maskBits[2][4] = {{true, false, true, false}, {false, true, true, false}};  // rows from the top
    const int origins[][2] = {{0, 0}, {-3, -1}, {2, 1}, {-20, 0}, {0, 5}};
    for (const auto& o : origins) {
        mftest::EmfBuilder b;
        // WHITENESS where the mask is 1, BLACKNESS where it is 0; no source.
        b.RecordBytes(kMaskBlt, MaskBltParams(10, 20, 12, 6, 0x00FF0062u, Part{}, Mask(), o[0], o[1]));
        Canvas canvas(100, 100, 0x00FF00);
        Play(b, canvas);
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 12; ++i) {
                const int mx = o[0] + i, my = o[1] + j;
                const bool bit = mx >= 0 && mx < 4 && my >= 0 && my < 2 && maskBits[my][mx];
                EXPECT_EQ(canvas.At(10 + i, 20 + j), bit ? 0xFFFFFFu : 0x000000u)
                    << "origin " << o[0] << "," << o[1] << " at " << i << "," << j;
            }
        EXPECT_EQ(canvas.Count(0x00FF00), 100 * 100 - 72);
    }
}

TEST(EmfMaskedBlitTest, ATopDownMaskCountsAsAllZeroBits) {
    Part topDown = Mask();
    topDown.info = Header(4, -2, 1, {0x000000, 0xFFFFFF});
    mftest::EmfBuilder b;
    b.RecordBytes(kMaskBlt, MaskBltParams(10, 20, 4, 2, 0x55CC0020u, RedSource(), topDown));
    Canvas canvas(100, 100, 0x00FF00);
    Play(b, canvas);
    EXPECT_EQ(canvas.Count(0xFF00FF), 8);
    EXPECT_EQ(canvas.Count(0xFF0000), 0);
}

TEST(EmfMaskedBlitTest, WithoutAMaskItIsABitBlt) {
    mftest::EmfBuilder b;
    b.RecordBytes(kMaskBlt, MaskBltParams(10, 20, 4, 2, 0x00CC0020u, RedSource(), Part{}));
    Canvas canvas(100, 100, 0x00FF00);
    Play(b, canvas);
    EXPECT_EQ(canvas.Count(0xFF0000), 8);
}

TEST(EmfMaskedBlitTest, HostileMasksDrawNothing) {
    Part huge = Mask();
    huge.info = Header(0x7FFFFFFF, 0x7FFFFFFF, 1, {0, 0xFFFFFF});
    Part deep = Mask();
    deep.info = Header(4, 2, 8, {0, 0xFFFFFF});
    Part shortBits = Mask();
    shortBits.bits.resize(4);
    const Part masks[] = {huge, deep, shortBits};
    for (const Part& m : masks) {
        mftest::EmfBuilder b;
        b.RecordBytes(kMaskBlt, MaskBltParams(10, 20, 4, 2, 0x00CC0020u, RedSource(), m));
        Canvas canvas(100, 100, 0x00FF00);
        Play(b, canvas);
        EXPECT_EQ(canvas.Count(0x00FF00), 100 * 100);
    }
    // Huge destination, and a record cut short of its fixed part.
    mftest::EmfBuilder b;
    b.RecordBytes(kMaskBlt, MaskBltParams(0, 0, 0x7FFFFFF0, 0x7FFFFFF0, 0x00CC0020u, RedSource(), Mask()));
    mftest::Bytes cut = MaskBltParams(10, 20, 4, 2, 0x00CC0020u, RedSource(), Mask());
    cut.resize(100);
    b.RecordBytes(kMaskBlt, cut);
    Canvas canvas(100, 100, 0x00FF00);
    Play(b, canvas);
    EXPECT_EQ(canvas.Count(0x00FF00), 100 * 100);
}

// 8 x 8 source, top-down, a checkerboard of 2 x 2 cells starting with red.
Part Checker() {
    Part p{Header(8, -8, 24, {}), {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool red = (x / 2 + y / 2) % 2 == 0;
            p.bits.insert(p.bits.end(), {static_cast<uint8_t>(red ? 0 : 255), 0, static_cast<uint8_t>(red ? 255 : 0)});
        }
    return p;
}

mftest::Bytes PlgBltParams(const int (&pts)[6], const Part& src, const Part& mask) {
    mftest::Bytes p;
    for (int v : {0, 0, 99, 99}) mftest::PutI32(p, v);
    for (int v : pts) mftest::PutI32(p, v);
    for (int v : {0, 0, 8, 8}) mftest::PutI32(p, v);
    PutSourceAndMask(&p, 140, src, mask);
    return p;
}

TEST(EmfMaskedBlitTest, AxisAlignedPlgBltStretchesTheSourceAndIgnoresTheMask) {
    // Half the mask's bits are 0; GDI drew the whole source all the same.
    Part halfMask{Header(8, 8, 1, {0x000000, 0xFFFFFF}), {}};
    for (int y = 0; y < 8; ++y) halfMask.bits.insert(halfMask.bits.end(), {0xF0, 0, 0, 0});
    struct Case {
        int pts[6];
        Part mask;
        RECT ink;
        uint32_t firstCorner;  // the pixel at the first point's corner of the box
        POINT corner;
    } cases[] = {
        {{10, 10, 50, 10, 10, 30}, Part{}, {10, 10, 50, 30}, 0xFF0000, {10, 10}},
        {{10, 10, 50, 10, 10, 30}, halfMask, {10, 10, 50, 30}, 0xFF0000, {10, 10}},
        {{60, 60, 20, 60, 60, 90}, Part{}, {21, 60, 61, 90}, 0xFF0000, {60, 60}},
    };
    for (const Case& c : cases) {
        mftest::EmfBuilder b;
        b.RecordBytes(kPlgBlt, PlgBltParams(c.pts, Checker(), c.mask));
        Canvas canvas(100, 100);
        Play(b, canvas);
        RECT ink = canvas.InkBox();
        EXPECT_EQ(ink.left, c.ink.left) << c.pts[0];
        EXPECT_EQ(ink.top, c.ink.top) << c.pts[0];
        EXPECT_EQ(ink.right, c.ink.right) << c.pts[0];
        EXPECT_EQ(ink.bottom, c.ink.bottom) << c.pts[0];
        EXPECT_EQ(canvas.At(c.corner.x, c.corner.y), c.firstCorner) << c.pts[0];
        int area = (c.ink.right - c.ink.left) * (c.ink.bottom - c.ink.top);
        EXPECT_EQ(canvas.Count(0xFF0000) + canvas.Count(0x0000FF), area) << c.pts[0];
    }
}

TEST(EmfMaskedBlitTest, HostilePlgBltsDrawNothing) {
    Part huge = Checker();
    huge.info = Header(0x7FFFFFFF, 0x7FFFFFFF, 24, {});
    Part shortBits = Checker();
    shortBits.bits.resize(10);
    const int pts[6] = {10, 10, 50, 10, 10, 30};
    mftest::EmfBuilder b;
    b.RecordBytes(kPlgBlt, PlgBltParams(pts, huge, Part{}));
    b.RecordBytes(kPlgBlt, PlgBltParams(pts, shortBits, Part{}));
    b.RecordBytes(kPlgBlt, PlgBltParams(pts, Part{}, Part{}));
    const int far[6] = {-0x7FFFFFFF, 0, 0x7FFFFFFF, 0, -0x7FFFFFFF, 0x7FFFFFFF};
    b.RecordBytes(kPlgBlt, PlgBltParams(far, Part{}, Part{}));
    mftest::Bytes cut = PlgBltParams(pts, Checker(), Part{});
    cut.resize(120);
    b.RecordBytes(kPlgBlt, cut);
    Canvas canvas(100, 100);
    Play(b, canvas);
    EXPECT_EQ(canvas.Count(0xFFFFFF), 100 * 100);
}

}  // namespace
