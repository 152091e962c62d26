#include "costly_fixtures.h"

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
    };
}

}  // namespace mftest
