#include "samples.h"

#include "record_builder.h"

namespace mfsamples {

namespace {

using mftest::Bytes;

// COLORREF: 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

constexpr int kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsNull = 5;
constexpr int kBsSolid = 0, kBsNull = 1, kBsHatched = 2;
constexpr int kHsDiagCross = 5;
constexpr int kMmAnisotropic = 8;

// A 24-bit DIB, bottom-up, with a red-to-blue ramp across and green rising to the top.
Bytes GradientDib(int width, int height) {
    mftest::DibSpec dib;
    dib.width = width;
    dib.height = height;
    dib.bitCount = 24;
    const uint32_t row = mftest::DibRowBytes(width, 24);
    dib.bits.assign(static_cast<size_t>(row) * height, 0);
    for (int y = 0; y < height; ++y) {  // y = 0 is the bottom row
        for (int x = 0; x < width; ++x) {
            uint8_t* p = dib.bits.data() + static_cast<size_t>(y) * row + 3 * x;
            p[0] = static_cast<uint8_t>(255 * x / (width - 1));        // blue
            p[1] = static_cast<uint8_t>(255 * y / (height - 1));       // green
            p[2] = static_cast<uint8_t>(255 - 255 * x / (width - 1));  // red
        }
    }
    return mftest::BuildDib(dib);
}

// An 8-bit DIB with a four-colour table: a checkerboard of 2 x 2 pixel squares.
Bytes CheckerDib(int width, int height) {
    mftest::DibSpec dib;
    dib.width = width;
    dib.height = height;
    dib.bitCount = 8;
    dib.colors = {0x000000, 0xFFFFFF, 0xE03020, 0x2060E0};  // 0x00RRGGBB
    const uint32_t row = mftest::DibRowBytes(width, 8);
    dib.bits.assign(static_cast<size_t>(row) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib.bits[static_cast<size_t>(y) * row + x] =
                static_cast<uint8_t>(((x / 2 + y / 2) % 2) + 2 * ((y / 4) % 2));
    return mftest::BuildDib(dib);
}

// Placeable WMF, 2 x 1.5 inches at 1000 units per inch: a framed panel, a disc, a
// triangle and a hatched band.
Bytes ShapesWmf() {
    mftest::WmfBuilder w;
    w.SetPlaceable(0, 0, 2000, 1500, 1000);
    w.mtNoObjects = 3;
    w.SetWindowOrg(0, 0).SetWindowExt(2000, 1500);
    w.CreatePenIndirect(kPsSolid, 30, Rgb(0, 0, 0)).SelectObject(0);
    w.CreateBrushIndirect(kBsSolid, Rgb(200, 225, 255), 0).SelectObject(1);
    w.Rectangle(100, 100, 1900, 1400);
    w.DeleteObject(1).CreateBrushIndirect(kBsSolid, Rgb(255, 210, 0), 0).SelectObject(1);
    w.Ellipse(250, 250, 950, 950);
    w.DeleteObject(1).CreateBrushIndirect(kBsSolid, Rgb(220, 40, 40), 0).SelectObject(1);
    w.Polygon({{1100, 950}, {1450, 250}, {1800, 950}});
    w.DeleteObject(1).CreateBrushIndirect(kBsHatched, Rgb(0, 120, 0), kHsDiagCross).SelectObject(1);
    w.CreatePenIndirect(kPsNull, 0, 0).SelectObject(2);
    w.Rectangle(250, 1050, 1800, 1300);
    w.SelectObject(0).DeleteObject(2).DeleteObject(1).DeleteObject(0);
    w.Eof();
    return w.Build();
}

// WMF without a placeable header: its window extent (400 x 300) gives its size. Lines in
// three pen styles and widths, and a polyline.
Bytes LinesWmf() {
    mftest::WmfBuilder w;
    w.mtNoObjects = 1;
    w.SetMapMode(kMmAnisotropic).SetWindowOrg(0, 0).SetWindowExt(400, 300);
    const struct {
        int style, width;
        uint32_t colour;
    } pens[] = {{kPsSolid, 1, Rgb(0, 0, 0)},
                {kPsDash, 1, Rgb(0, 0, 200)},
                {kPsDot, 1, Rgb(200, 0, 0)},
                {kPsSolid, 5, Rgb(0, 140, 0)},
                {kPsSolid, 11, Rgb(120, 0, 160)}};
    int y = 30;
    for (const auto& pen : pens) {
        w.CreatePenIndirect(pen.style, pen.width, pen.colour).SelectObject(0);
        w.MoveTo(20, y).LineTo(380, y);
        w.DeleteObject(0);
        y += 40;
    }
    w.CreatePenIndirect(kPsSolid, 3, Rgb(255, 120, 0)).SelectObject(0);
    w.Polyline({{20, 280}, {80, 220}, {140, 280}, {200, 220}, {260, 280}, {320, 220}, {380, 280}});
    w.DeleteObject(0);
    w.Eof();
    return w.Build();
}

// Placeable WMF, 1 x 2/3 inch at 1440 units per inch: a 16 x 8 gradient bitmap stretched
// over the picture, framed by a pen with a hollow brush.
Bytes BitmapWmf() {
    mftest::WmfBuilder w;
    w.SetPlaceable(0, 0, 1440, 960, 1440);
    w.mtNoObjects = 2;
    w.SetWindowOrg(0, 0).SetWindowExt(1440, 960);
    w.StretchDib(0, 0, 1440, 960, 0, 0, 16, 8, GradientDib(16, 8));
    w.CreatePenIndirect(kPsSolid, 45, Rgb(0, 0, 0)).SelectObject(0);
    w.CreateBrushIndirect(kBsNull, 0, 0).SelectObject(1);
    w.Rectangle(0, 0, 1440, 960);
    w.DeleteObject(1).DeleteObject(0);
    w.Eof();
    return w.Build();
}

// The EMF header of a picture of width x height pixels drawn on a 96-dpi display.
void SetEmfFrame(mftest::EmfBuilder& e, int width, int height) {
    e.header.bounds[0] = 0;
    e.header.bounds[1] = 0;
    e.header.bounds[2] = width - 1;
    e.header.bounds[3] = height - 1;
    // Hundredths of a millimetre (pixels / 96 inches * 2540, rounded), on a display of
    // 1440 x 960 pixels and 381 x 254 millimetres, exactly 96 dots per inch.
    e.header.frame[0] = 0;
    e.header.frame[1] = 0;
    e.header.frame[2] = (width * 2540 + 48) / 96;
    e.header.frame[3] = (height * 2540 + 48) / 96;
    e.header.device[0] = 1440;
    e.header.device[1] = 960;
    e.header.millimeters[0] = 381;
    e.header.millimeters[1] = 254;
}

// EMF, 240 x 160 pixels: a framed panel, a disc, a star-shaped polygon and a polyline.
Bytes ShapesEmf() {
    mftest::EmfBuilder e;
    SetEmfFrame(e, 240, 160);
    e.header.nHandles = 4;
    e.CreatePen(1, kPsSolid, 3, Rgb(0, 0, 0)).SelectObject(1);
    e.CreateBrushIndirect(2, kBsSolid, Rgb(230, 240, 200), 0).SelectObject(2);
    e.Rectangle(5, 5, 235, 155);
    e.CreateBrushIndirect(3, kBsSolid, Rgb(40, 110, 220), 0).SelectObject(3).DeleteObject(2);
    e.Ellipse(20, 20, 110, 110);
    e.Polygon({{170, 15},
               {182, 50},
               {220, 50},
               {189, 72},
               {200, 108},
               {170, 86},
               {140, 108},
               {151, 72},
               {120, 50},
               {158, 50}});
    e.Polyline({{20, 140}, {60, 120}, {100, 140}, {140, 120}, {180, 140}, {220, 120}});
    e.DeleteObject(3).DeleteObject(1);
    e.Eof();
    return e.Build();
}

// EMF, 128 x 96 pixels: an 8-bit four-colour checkerboard stretched into the top half and
// a 24-bit gradient into the bottom half.
Bytes BitmapEmf() {
    mftest::EmfBuilder e;
    SetEmfFrame(e, 128, 96);
    e.StretchDIBits(0, 0, 128, 48, 0, 0, 16, 8, CheckerDib(16, 8));
    e.StretchDIBits(0, 48, 128, 48, 0, 0, 16, 8, GradientDib(16, 8));
    e.Eof();
    return e.Build();
}

// EMF, 160 x 120 pixels, that carries a 16-entry palette in its end record (so a load
// reports 4 bits per pixel), drawn with four of its colours.
Bytes PaletteEmf() {
    const uint32_t entries[16] = {Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
                                  Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
                                  Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
                                  Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    mftest::EmfBuilder e;
    SetEmfFrame(e, 160, 120);
    e.header.nHandles = 3;
    e.header.nPalEntries = 16;
    e.CreatePen(1, kPsNull, 0, 0).SelectObject(1);
    const int colours[4] = {9, 10, 12, 11};
    for (int i = 0; i < 4; ++i) {
        e.CreateBrushIndirect(2, kBsSolid, entries[colours[i]], 0).SelectObject(2);
        e.Rectangle(10 + 36 * i, 10, 42 + 36 * i, 110);
        e.DeleteObject(2);
    }
    e.DeleteObject(1);
    e.Eof(std::vector<uint32_t>(entries, entries + 16));
    return e.Build();
}

}  // namespace

std::vector<Sample> BuildSamples() {
    return {
        {"shapes.wmf", "placeable WMF: filled rectangle, ellipse, polygon, hatched band", ShapesWmf()},
        {"lines.wmf", "WMF without placeable header: lines in several pen styles, a polyline", LinesWmf()},
        {"bitmap.wmf", "placeable WMF: a stretched 24-bit bitmap under a frame", BitmapWmf()},
        {"shapes.emf", "EMF: filled rectangle, ellipse, star polygon, polyline", ShapesEmf()},
        {"bitmap.emf", "EMF: stretched 8-bit and 24-bit bitmaps", BitmapEmf()},
        {"palette.emf", "EMF with a 16-entry palette in its end record", PaletteEmf()},
    };
}

}  // namespace mfsamples
