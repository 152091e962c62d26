#include "costly_fixtures.h"

#include <climits>
#include <cmath>

namespace mftest {
namespace {

constexpr uint32_t kEmrIntersectClipRect = 30;
constexpr uint32_t kEmrSaveDc = 33;
constexpr uint32_t kEmrSetWorldTransform = 35;
constexpr uint32_t kEmrBeginPath = 59;
constexpr uint32_t kEmrExtSelectClipRgn = 75;
constexpr uint32_t kEmrPolylineTo16 = 89;
constexpr uint32_t kEmrSelectObject = 37;
constexpr uint32_t kEmrCreatePen = 38;
constexpr uint16_t kMetaSaveDc = 0x001E;
constexpr uint16_t kMetaExcludeClipRect = 0x0415;
constexpr uint16_t kMetaFloodFill = 0x0419;
constexpr uint16_t kMetaExtFloodFill = 0x0548;
constexpr uint16_t kMetaPatBlt = 0x061D;
constexpr uint16_t kMetaDibCreatePatternBrush = 0x0142;
constexpr uint32_t kEmrRestoreDc = 34;
constexpr uint32_t kEmrResizePalette = 51;
constexpr uint32_t kEmrEndPath = 60;
constexpr uint32_t kEmrCloseFigure = 61;
constexpr uint32_t kEmrFillPath = 62;
constexpr uint32_t kEmrMaskBlt = 78;
constexpr uint32_t kEmrExtCreateFontIndirectW = 82;
constexpr uint32_t kEmrExtTextOutW = 84;
constexpr uint32_t kEmrExtCreatePen = 95;
constexpr uint32_t kRgnXor = 3;
constexpr uint32_t kRgnCopy = 5;
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kDstInvert = 0x00550009;

EmfBuilder PictureEmf(int width, int height) {
    EmfBuilder b;
    b.header.bounds[0] = 0;
    b.header.bounds[1] = 0;
    b.header.bounds[2] = width - 1;
    b.header.bounds[3] = height - 1;
    // 1280 x 1024 pixels on 320 x 256 mm: 25 hundredths of a millimetre per pixel.
    b.header.frame[0] = 0;
    b.header.frame[1] = 0;
    b.header.frame[2] = width * 25 - 1;
    b.header.frame[3] = height * 25 - 1;
    b.header.nHandles = 4;
    return b;
}

Bytes FloatWords(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) PutF32(b, v);
    return b;
}

// A 45 degree world transform and one clip rectangle of +-5.6 million units.
Bytes RotatedClip() {
    EmfBuilder b = PictureEmf(100, 100);
    const float c = static_cast<float>(std::sqrt(0.5));
    b.RecordBytes(kEmrSetWorldTransform, FloatWords({c, c, -c, c, 50.0f, 50.0f}));
    b.Record(kEmrIntersectClipRect, {-5600000, -5600000, 5600000, 5600000});
    b.Rectangle(10, 10, 90, 90);
    return b.Eof().Build();
}

// RGNDATA of `count` one-pixel rectangles, every other pixel of rows `width` wide, each row
// shifted by one from the last so that no two rows merge into one band.
Bytes RegionData(int count, int width) {
    Bytes d;
    PutU32(d, 32);
    PutU32(d, 1);  // RDH_RECTANGLES
    PutU32(d, static_cast<uint32_t>(count));
    PutU32(d, static_cast<uint32_t>(count) * 16);
    const int perRow = width / 2;
    PutI32(d, 0);
    PutI32(d, 0);
    PutI32(d, width + 1);
    PutI32(d, (count + perRow - 1) / perRow);
    for (int i = 0; i < count; ++i) {
        const int y = i / perRow, x = (i % perRow) * 2 + (y & 1);
        PutI32(d, x);
        PutI32(d, y);
        PutI32(d, x + 1);
        PutI32(d, y + 1);
    }
    return d;
}

Bytes ClipRegionThenSaves() {
    EmfBuilder b = PictureEmf(500, 200);
    const Bytes region = RegionData(50000, 500);
    Bytes params;
    PutU32(params, static_cast<uint32_t>(region.size()));
    PutU32(params, 5);  // RGN_COPY
    PutBytes(params, region);
    b.RecordBytes(kEmrExtSelectClipRgn, params);
    for (int i = 0; i < 65536; ++i) b.Record(kEmrSaveDc, std::vector<uint32_t>{});
    b.Rectangle(0, 0, 500, 200);
    return b.Eof().Build();
}

Bytes OpenPathThenSaves() {
    EmfBuilder b = PictureEmf(100, 100);
    b.Record(kEmrBeginPath, std::vector<uint32_t>{});
    const int points = 500000;
    Bytes params;
    for (int k = 0; k < 4; ++k) PutI32(params, 0);  // bounds
    PutU32(params, points);
    for (int i = 0; i < points; ++i) {
        PutI16(params, static_cast<int16_t>(i % 100));
        PutI16(params, static_cast<int16_t>((i / 100) % 100));
    }
    b.RecordBytes(kEmrPolylineTo16, params);
    for (int i = 0; i < 1000; ++i) b.Record(kEmrSaveDc, std::vector<uint32_t>{});
    return b.Eof().Build();
}

// A WMF of one unit per pixel at 96 dpi: 5,000 one-pixel holes excluded, then 65,535
// saves.
Bytes ExcludedHolesThenSaves() {
    WmfBuilder w;
    w.SetPlaceable(0, 0, 200, 100, 96);
    w.mtNoObjects = 2;
    for (int i = 0; i < 5000; ++i) {
        const int x = (i % 100) * 2, y = (i / 100) * 2;
        w.Record(kMetaExcludeClipRect, {y + 1, x + 1, y, x});
    }
    for (int i = 0; i < 65535; ++i) w.Record(kMetaSaveDc, std::vector<uint16_t>{});
    w.Rectangle(0, 0, 200, 100);
    return w.Eof().Build();
}

// A pen 10^9 wide on a polygon and twenty ellipses far larger than a 48 x 32 picture.
Bytes VastWidePen() {
    EmfBuilder b = PictureEmf(48, 32);
    b.Record(kEmrCreatePen, {1, 0, 1000000000, 0, 0x0000FF});  // PS_SOLID, width, colour
    b.Record(kEmrSelectObject, {1});
    std::vector<std::pair<int, int>> star;
    for (int i = 0; i < 24; ++i) {
        const double a = i * 3.14159265358979 / 12;
        const double r = (i % 2) ? 20000 : 60000;
        star.emplace_back(static_cast<int>(r * std::cos(a)), static_cast<int>(r * std::sin(a)));
    }
    b.Polygon(star);
    for (int i = 0; i < 20; ++i) b.Ellipse(-65000 + i, -65000, 65000, 65000);
    return b.Eof().Build();
}

// EMR_STRETCHDIBITS claiming an 8192 x 8192 24-bit DIB with 4 bytes of bits, 200 times.
Bytes DibsWithoutTheirBits() {
    EmfBuilder b = PictureEmf(100, 100);
    DibSpec spec;
    spec.width = 8192;
    spec.height = 8192;
    spec.bitCount = 24;
    spec.bits = Bytes(4, 0x40);
    const Bytes dib = BuildDib(spec);
    for (int i = 0; i < 200; ++i) b.StretchDIBits(0, 0, 100, 100, 0, 0, 8192, 8192, dib);
    return b.Eof().Build();
}

// Valid 8192 x 8192 RLE8 DIBs holding only the end-of-bitmap code, 20 times.
Bytes RleDibsOfNothing() {
    EmfBuilder b = PictureEmf(100, 100);
    DibSpec spec;
    spec.width = 8192;
    spec.height = 8192;
    spec.bitCount = 8;
    spec.compression = 1;  // BI_RLE8
    spec.colors.assign(256, 0x000000);
    spec.bits = Bytes{0x00, 0x01};
    Bytes dib = BuildDib(spec);
    SetU32(dib, 20, 2);  // biSizeImage: the two bytes of the stream
    for (int i = 0; i < 20; ++i) b.StretchDIBits(0, 0, 100, 100, 0, 0, 8192, 8192, dib);
    return b.Eof().Build();
}

// An 11000 x 11000 pixel WMF with 50 flood fills, each of the one pixel inside a frame.
Bytes FloodFillsOnALargeCanvas() {
    WmfBuilder w;
    w.SetPlaceable(0, 0, 11000, 11000, 96);
    w.mtNoObjects = 2;
    w.CreateBrushIndirect(1, 0, 0);  // BS_NULL
    w.SelectObject(0);
    w.CreateBrushIndirect(0, 0x0000FF, 0);  // a red solid brush for the fills
    for (int i = 0; i < 50; ++i) {
        const int x = 100 + i * 10;
        w.SelectObject(0);
        w.Rectangle(x, 100, x + 3, 103);  // black frame, one white pixel inside
        w.SelectObject(1);
        w.Record(kMetaFloodFill, {0, 0, 101, x + 1});  // border colour black, at (x+1, 101)
    }
    return w.Eof().Build();
}

// The largest picture the command draws (11000 x 11000 at one unit per pixel).
WmfBuilder LargestWmf() {
    WmfBuilder w;
    w.SetPlaceable(0, 0, 11000, 11000, 96);
    w.mtNoObjects = 4;
    return w;
}

void PatBltWmf(WmfBuilder& w, int x, int y, int width, int height, uint32_t rop) {
    w.Record(kMetaPatBlt, {static_cast<int>(rop & 0xFFFF), static_cast<int>(rop >> 16), height, width, y, x});
}

// 100 DSTINVERT PatBlts of the whole largest picture.
Bytes PatBltsOnTheLargest() {
    WmfBuilder w = LargestWmf();
    for (int i = 0; i < 100; ++i) PatBltWmf(w, 0, 0, 11000, 11000, kDstInvert);
    return w.Eof().Build();
}

Bytes ClipRegionRecord(const Bytes& region, uint32_t mode) {
    Bytes params;
    PutU32(params, static_cast<uint32_t>(region.size()));
    PutU32(params, mode);
    PutBytes(params, region);
    return params;
}

// A 4,000-edge zigzag path over a 2000 x 1000 picture, refilled 1,000 times: each round
// saves the state (and the path with it), fills the path and restores it.
Bytes PathRefills() {
    EmfBuilder b = PictureEmf(2000, 1000);
    b.Record(kEmrBeginPath, std::vector<uint32_t>{});
    b.MoveToEx(0, 0);
    Bytes params;
    for (int k = 0; k < 4; ++k) PutI32(params, 0);
    const int points = 4000;
    PutU32(params, points);
    for (int i = 0; i < points; ++i) {
        PutI16(params, static_cast<int16_t>(i / 2));
        PutI16(params, static_cast<int16_t>(i % 2 ? 999 : 0));
    }
    b.RecordBytes(kEmrPolylineTo16, params);
    b.Record(kEmrCloseFigure, std::vector<uint32_t>{});
    b.Record(kEmrEndPath, std::vector<uint32_t>{});
    b.SelectObject(0x80000004);  // BLACK_BRUSH
    for (int i = 0; i < 1000; ++i) {
        b.Record(kEmrSaveDc, std::vector<uint32_t>{});
        b.Record(kEmrFillPath, {0, 0, 1999, 999});
        b.Record(kEmrRestoreDc, {-1});
    }
    return b.Eof().Build();
}

// EMR_EXTCREATEFONTINDIRECTW: a LOGFONTW of `height` pixels of a common sans face.
void CreateFont(EmfBuilder& b, uint32_t index, int height, int weight = 400, int italic = 0) {
    Bytes params;
    PutU32(params, index);
    PutI32(params, -height);
    for (int k = 0; k < 3; ++k) PutI32(params, 0);  // width, escapement, orientation
    PutI32(params, weight);
    for (uint8_t v : {static_cast<uint8_t>(italic), uint8_t{0}, uint8_t{0}, uint8_t{0}, uint8_t{0}, uint8_t{0},
                      uint8_t{4}, uint8_t{0}})  // italic .. ANTIALIASED_QUALITY, pitch
        PutU8(params, v);
    const char* face = "Arial";
    for (int k = 0; k < 32; ++k) PutU16(params, k < 5 ? static_cast<uint16_t>(face[k]) : 0);
    b.RecordBytes(kEmrExtCreateFontIndirectW, params);
}

// EMR_EXTTEXTOUTW of `text` at (x, y), every advance `dx`; `clipped` sets ETO_CLIPPED to
// the given rectangle.
struct Box {
    int left, top, right, bottom;
};
void TextOut(EmfBuilder& b, int x, int y, const std::u16string& text, int dx, bool clipped = false,
             Box clip = Box{0, 0, 0, 0}) {
    Bytes params;
    for (int k = 0; k < 4; ++k) PutI32(params, 0);  // bounds
    PutU32(params, 1);                              // GM_COMPATIBLE
    PutF32(params, 0);
    PutF32(params, 0);
    const uint32_t chars = static_cast<uint32_t>(text.size());
    const uint32_t offString = 76, offDx = offString + ((chars * 2 + 3) & ~3u);
    PutI32(params, x);
    PutI32(params, y);
    PutU32(params, chars);
    PutU32(params, offString);
    PutU32(params, clipped ? 4 : 0);  // ETO_CLIPPED
    for (int v : {clip.left, clip.top, clip.right, clip.bottom}) PutI32(params, v);
    PutU32(params, offDx);
    for (char16_t c : text) PutU16(params, static_cast<uint16_t>(c));
    while ((params.size() + 8) % 4) PutU8(params, 0);
    for (uint32_t i = 0; i < chars; ++i) PutI32(params, dx);
    b.RecordBytes(kEmrExtTextOutW, params);
}

std::u16string Letters(int count, int first = 'A') {
    std::u16string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char16_t>(first + i % 58));
    return s;
}

// 300 fonts from 300 to 700 pixels, each writing 58 letters: a glyph cache bounded by
// count holds them all.
Bytes TextInManyFonts() {
    EmfBuilder b = PictureEmf(400, 300);
    b.header.nHandles = 3;
    for (int i = 0; i < 300; ++i) {
        CreateFont(b, 1, 300 + (i * 401) % 400, i % 2 ? 700 : 400, i % 3 == 0);
        b.SelectObject(1);
        TextOut(b, 0, 0, Letters(58), 20);
        b.DeleteObject(1);
    }
    return b.Eof().Build();
}

// 15,000 glyphs of a 760-pixel font written at one spot (advances of 0).
Bytes BigGlyphsAtOneSpot() {
    EmfBuilder b = PictureEmf(800, 800);
    b.header.nHandles = 2;
    CreateFont(b, 1, 760);
    b.SelectObject(1);
    for (int i = 0; i < 15; ++i) TextOut(b, 0, 0, Letters(1000), 0);
    return b.Eof().Build();
}

// A clip of 6,000 one-pixel rectangles, two to a row down a 200 x 3000 picture, then
// 10,000 glyphs at its foot: each glyph below the clip's top.
Bytes GlyphsUnderAClipOfManyRectangles() {
    EmfBuilder b = PictureEmf(200, 3000);
    b.header.nHandles = 2;
    b.RecordBytes(kEmrExtSelectClipRgn, ClipRegionRecord(RegionData(6000, 4), kRgnCopy));
    CreateFont(b, 1, 150);
    b.SelectObject(1);
    for (int i = 0; i < 10; ++i) TextOut(b, 0, 2850, Letters(1000), 0);
    return b.Eof().Build();
}

// A clip of 2,000 rectangles, each a band of its own, then 1,000 ETO_CLIPPED text
// records of three letters.
Bytes ClippedTextRecords() {
    EmfBuilder b = PictureEmf(1000, 2000);
    b.header.nHandles = 2;
    b.RecordBytes(kEmrExtSelectClipRgn, ClipRegionRecord(RegionData(2000, 2), kRgnCopy));
    CreateFont(b, 1, 12);
    b.SelectObject(1);
    for (int i = 0; i < 1000; ++i) TextOut(b, 0, i * 2, u"abc", 7, true, Box{0, i * 2, 40, i * 2 + 20});
    return b.Eof().Build();
}

// 1,500 EMR_EXTSELECTCLIPRGN that XOR a ten-rectangle region, shifted each time, into
// the clip: the clip grows by the rectangles of each.
Bytes ClipXors() {
    EmfBuilder b = PictureEmf(1000, 1000);
    for (int i = 0; i < 1500; ++i) {
        Bytes d;
        PutU32(d, 32);
        PutU32(d, 1);
        PutU32(d, 10);
        PutU32(d, 160);
        const int x = (i * 7) % 990, y = (i * 13) % 990;
        for (int v : {x, y, x + 10, y + 10}) PutI32(d, v);
        for (int k = 0; k < 10; ++k)
            for (int v : {x + k, y + k, x + k + 1, y + k + 1}) PutI32(d, v);
        b.RecordBytes(kEmrExtSelectClipRgn, ClipRegionRecord(d, kRgnXor));
    }
    b.Rectangle(0, 0, 1000, 1000);
    return b.Eof().Build();
}

// 80,000 META_EXCLUDECLIPRECT of one-pixel holes, every one in a band of its own.
Bytes ManyExclusions() {
    WmfBuilder w;
    w.SetPlaceable(0, 0, 1000, 1000, 96);
    for (int i = 0; i < 80000; ++i) {
        const int x = (i * 37) % 999, y = i % 999;
        w.Record(kMetaExcludeClipRect, {y + 1, x + 1, y, x});
    }
    w.Rectangle(0, 0, 1000, 1000);
    return w.Eof().Build();
}

// On the largest picture: a clip of 20,000 holes, each in a band of its own, then 3,000
// rounds of save and exclude, each of which makes the saved and the new clip distinct
// copies (about 1 MB each).
Bytes ClipCopiesOnTheLargest() {
    WmfBuilder w = LargestWmf();
    for (int i = 0; i < 20000; ++i) {
        const int x = (i * 37) % 10990, y = (i * 5) % 10990;
        w.Record(kMetaExcludeClipRect, {y + 1, x + 1, y, x});
    }
    for (int i = 0; i < 3000; ++i) {
        w.Record(kMetaSaveDc, std::vector<uint16_t>{});
        w.Record(kMetaExcludeClipRect, {10999, 10999, 10998, 10998});
    }
    return w.Eof().Build();
}

// On the largest picture, 200 surface flood fills of the whole canvas, each in another
// colour so that the next one fills it all again.
Bytes FloodFillsOfTheLargest() {
    WmfBuilder w = LargestWmf();
    uint32_t surface = 0xFFFFFF;
    for (int i = 0; i < 200; ++i) {
        const uint32_t fill = i % 2 ? 0xFFFFFF : 0x0000FF;
        w.CreateBrushIndirect(0, fill, 0);
        w.SelectObject(0);
        w.Record(kMetaExtFloodFill, {1, static_cast<int>(surface & 0xFFFF), static_cast<int>(surface >> 16), 5000, 5000});
        w.DeleteObject(0);
        surface = fill;
    }
    return w.Eof().Build();
}

// On the largest picture, a pattern of combs (a white row, then seven rows of white
// teeth a pixel apart), then one surface flood fill of the white: the area is one, but
// every tooth is a span of its own and a seed on the stack, tens of millions of each.
Bytes FloodFillSpans() {
    WmfBuilder w = LargestWmf();
    DibSpec comb;
    comb.width = 8;
    comb.height = 8;
    comb.bitCount = 1;
    comb.colors = {0x000000, 0xFFFFFF};
    comb.bits.clear();
    for (int row = 0; row < 8; ++row) {  // bottom-up: the last row stored is the top one
        const uint8_t bits = row == 7 ? 0xFF : 0xAA;
        for (uint8_t v : {bits, uint8_t{0}, uint8_t{0}, uint8_t{0}}) comb.bits.push_back(v);
    }
    Bytes params;
    PutU16(params, 5);  // BS_DIBPATTERN
    PutU16(params, 0);  // DIB_RGB_COLORS
    PutBytes(params, BuildDib(comb));
    w.RecordBytes(kMetaDibCreatePatternBrush, params);
    w.SelectObject(0);
    PatBltWmf(w, 0, 0, 11000, 11000, kPatCopy);
    w.Record(kMetaExtFloodFill, {1, 0xFFFF, 0x00FF, 0, 0});  // FLOODFILLSURFACE of white at (0, 0)
    return w.Eof().Build();
}

// 20 RLE8 DIBs of 8192 x 8192 that set one pixel each.
Bytes RleDibsOfOnePixel() {
    EmfBuilder b = PictureEmf(100, 100);
    DibSpec spec;
    spec.width = 8192;
    spec.height = 8192;
    spec.bitCount = 8;
    spec.compression = 1;  // BI_RLE8
    spec.colors.assign(256, 0x000000);
    spec.bits = Bytes{0x01, 0x01, 0x00, 0x01};  // one pixel of index 1, end of bitmap
    Bytes dib = BuildDib(spec);
    SetU32(dib, 20, 4);
    for (int i = 0; i < 20; ++i) b.StretchDIBits(0, 0, 100, 100, 0, 0, 8192, 8192, dib);
    return b.Eof().Build();
}

// EMR_EXTCREATEPEN: a geometric pen of `style` and `width`, solid colour.
void ExtCreatePen(EmfBuilder& b, uint32_t index, uint32_t style, uint32_t width) {
    b.Record(kEmrExtCreatePen, {static_cast<int32_t>(index), 0, 0, 0, 0, static_cast<int32_t>(style),
                                static_cast<int32_t>(width), 0, 0x000000, 0, 0});
}

// 2,000 ellipses 40,000 pixels across drawn with a pen 3,000 wide, the picture inside
// their rings, a 1000 x 1000 picture.
Bytes WidePenRings() {
    EmfBuilder b = PictureEmf(1000, 1000);
    b.header.nHandles = 3;
    ExtCreatePen(b, 1, 0x00010000, 3000);  // PS_GEOMETRIC | PS_SOLID
    b.SelectObject(1);
    b.SelectObject(0x80000005);  // NULL_BRUSH
    for (int i = 0; i < 2000; ++i) b.Ellipse(-20000 + i, -39000 + i % 7, 20000 + i, 1500);
    return b.Eof().Build();
}

// 3,000 lines of a dashed pen 3 wide, each from -60 million to +60 million pixels across
// a 500 x 500 picture.
Bytes StyledWidePenLongLines() {
    EmfBuilder b = PictureEmf(500, 500);
    b.header.nHandles = 2;
    ExtCreatePen(b, 1, 0x00010001, 3);  // PS_GEOMETRIC | PS_DASH
    b.SelectObject(1);
    for (int i = 0; i < 3000; ++i) {
        b.MoveToEx(-60000000, i % 500);
        b.LineTo(60000000, (i * 7) % 500);
    }
    return b.Eof().Build();
}

// 50 EMR_MASKBLT of a 16384 x 16384 box with an 8 x 8 mask onto a 100 x 100 picture.
Bytes MaskBltsOfAVastBox() {
    EmfBuilder b = PictureEmf(100, 100);
    DibSpec mask;
    mask.width = 8;
    mask.height = 8;
    mask.bitCount = 1;
    mask.colors = {0x000000, 0xFFFFFF};
    mask.bits = Bytes(32, 0xAA);
    const Bytes dib = BuildDib(mask);
    const uint32_t headerBytes = 40 + 8;
    for (int i = 0; i < 50; ++i) {
        Bytes p;
        for (int k = 0; k < 4; ++k) PutI32(p, 0);  // bounds
        for (int v : {0, 0, 16384, 16384}) PutI32(p, v);
        PutU32(p, 0xF0550009u);  // DSTINVERT where the mask is set, PATCOPY elsewhere
        PutI32(p, 0);
        PutI32(p, 0);
        for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) PutF32(p, v);
        PutU32(p, 0xFFFFFF);
        PutU32(p, 0);                 // usage
        for (int k = 0; k < 4; ++k) PutU32(p, 0);  // no source bitmap
        PutI32(p, 0);
        PutI32(p, 0);
        PutU32(p, 0);  // usage of the mask
        PutU32(p, 128);
        PutU32(p, headerBytes);
        PutU32(p, 128 + headerBytes);
        PutU32(p, static_cast<uint32_t>(dib.size() - headerBytes));
        PutBytes(p, dib);
        b.RecordBytes(kEmrMaskBlt, p);
    }
    return b.Eof().Build();
}

// 4,000 palettes, each resized to 65,535 entries.
Bytes PalettesResizedToTheMost() {
    EmfBuilder b = PictureEmf(100, 100);
    b.header.nHandles = 4001;
    for (uint32_t i = 1; i <= 4000; ++i) {
        b.CreatePalette(i, {0x000000});
        b.Record(kEmrResizePalette, {static_cast<int32_t>(i), 65535});
    }
    return b.Eof().Build();
}

// An EMF with no drawing whose frame is the largest picture a host accepts at 96 dpi.
Bytes EmptyLargestEmf() {
    EmfBuilder b = PictureEmf(11585, 11585);
    return b.Eof().Build();
}

// EMR_STRETCHDIBITS whose source height is INT32_MIN.
Bytes StretchWithMostNegativeHeight() {
    EmfBuilder b = PictureEmf(100, 100);
    DibSpec spec;
    spec.width = 2;
    spec.height = 2;
    const Bytes dib = BuildDib(spec);
    b.StretchDIBits(0, 0, 100, 100, 0, 0, 2, INT32_MIN, dib);
    return b.Eof().Build();
}

}  // namespace

std::vector<CostlyFixture> CostlyFixtures() {
    return {
        {"rotated-clip", "EMF: 45 degree world transform, one clip rectangle of +-5.6 million units", RotatedClip()},
        {"region-saves", "EMF: clip region of 50,000 rectangles, then 65,536 EMR_SAVEDC", ClipRegionThenSaves()},
        {"path-saves", "EMF: open path of 500,000 points, then 1,000 EMR_SAVEDC", OpenPathThenSaves()},
        {"wmf-holes-saves", "WMF: 5,000 META_EXCLUDECLIPRECT, then 65,535 META_SAVEDC", ExcludedHolesThenSaves()},
        {"vast-pen", "EMF: pen 10^9 wide on a polygon and 20 ellipses 130,000 units across, 48 x 32 picture",
         VastWidePen()},
        {"dib-no-bits", "EMF: 200 EMR_STRETCHDIBITS claiming 8192 x 8192 x 24 with 4 bytes of bits",
         DibsWithoutTheirBits()},
        {"rle-nothing", "EMF: 20 8192 x 8192 RLE8 DIBs holding only end-of-bitmap", RleDibsOfNothing()},
        {"flood-fills", "WMF 11000 x 11000: 50 META_FLOODFILL of a one-pixel area", FloodFillsOnALargeCanvas()},
        {"patblts-largest", "WMF 11000 x 11000: 100 DSTINVERT PatBlts of the whole picture", PatBltsOnTheLargest()},
        {"path-refills", "EMF: a 4,000-edge path saved, filled and restored 1,000 times", PathRefills()},
        {"many-fonts", "EMF: 300 fonts of 300 to 700 pixels, 58 letters each", TextInManyFonts()},
        {"glyphs-one-spot", "EMF: 15,000 glyphs of a 760-pixel font at one spot", BigGlyphsAtOneSpot()},
        {"glyphs-clip-rects", "EMF: 10,000 glyphs under a clip of 6,000 rectangles", GlyphsUnderAClipOfManyRectangles()},
        {"eto-clipped", "EMF: 1,000 ETO_CLIPPED text records under a clip of 2,000 bands", ClippedTextRecords()},
        {"clip-xors", "EMF: 1,500 EMR_EXTSELECTCLIPRGN RGN_XOR of ten rectangles", ClipXors()},
        {"exclusions", "WMF: 80,000 META_EXCLUDECLIPRECT in bands of their own", ManyExclusions()},
        {"clip-copies-largest", "WMF 11000 x 11000: 20,000 holes, then 3,000 rounds of save and exclude",
         ClipCopiesOnTheLargest()},
        {"flood-largest", "WMF 11000 x 11000: 200 flood fills of the whole picture", FloodFillsOfTheLargest()},
        {"flood-spans", "WMF 11000 x 11000: one flood fill of a pattern of combs", FloodFillSpans()},
        {"rle-one-pixel", "EMF: 20 8192 x 8192 RLE8 DIBs that set one pixel", RleDibsOfOnePixel()},
        {"wide-pen-rings", "EMF: 2,000 ellipses of a 3,000-pixel pen around a 1000 x 1000 picture", WidePenRings()},
        {"styled-long-lines", "EMF: 3,000 dashed lines 3 wide and 120 million pixels long", StyledWidePenLongLines()},
        {"maskblt-vast", "EMF: 50 EMR_MASKBLT of a 16384 x 16384 box", MaskBltsOfAVastBox()},
        {"palettes", "EMF: 4,000 palettes resized to 65,535 entries", PalettesResizedToTheMost()},
        {"empty-largest", "EMF: nothing drawn on an 11585 x 11585 picture", EmptyLargestEmf()},
        {"stretch-int-min", "EMF: EMR_STRETCHDIBITS with a source height of INT32_MIN", StretchWithMostNegativeHeight()},
    };
}

}  // namespace mftest
