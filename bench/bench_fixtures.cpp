/*
 * Builds WMF and EMF pictures in memory as input for the benchmarks. NewWmf and NewEmf start a
 * builder with its header set, the picture functions append records, and Eof followed by Build
 * closes the file and yields its bytes. WMF pictures are laid out in twips and EMF pictures in
 * pixels, so sizes in paired functions differ by a factor of about 15. The object slots a picture
 * uses must agree with the table size it gives at the start.
 */
#include "bench_fixtures.h"

#include <cstdint>
#include <string>
#include <utility>

namespace mfbench {

using mftest::Bytes;
using mftest::EmfBuilder;
using mftest::WmfBuilder;

namespace {

// A WMF drawn in twips over the picture: placeable box of 1024 x 768 pixels at 96 dpi.
constexpr int kTwipsPerPixel = 15;
constexpr int kWmfWidth = kPictureWidth * kTwipsPerPixel;
constexpr int kWmfHeight = kPictureHeight * kTwipsPerPixel;

// Deterministic pseudo-random numbers, so that every run draws the same picture.
struct Lcg {
    uint32_t state = 12345;
    // Returns 0 to limit - 1; the limit must be positive, since it is the divisor. The state wraps
    // modulo 2^32, and the shift drops its low eight bits, which repeat with short periods in such
    // a generator.
    int Next(int limit) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(limit));
    }
};

// The argument is the number of object slots and must cover the most objects alive at once. At
// 1440 units an inch the box is 15360 / 1440 = 10.67 inches wide, which is 1024 pixels at 96 dpi.
WmfBuilder NewWmf(uint16_t objects) {
    WmfBuilder wmf;
    wmf.SetPlaceable(0, 0, static_cast<int16_t>(kWmfWidth), static_cast<int16_t>(kWmfHeight), 1440);
    wmf.mtNoObjects = objects;
    wmf.SetWindowOrg(0, 0);
    wmf.SetWindowExt(kWmfWidth, kWmfHeight);
    return wmf;
}

// An EMF recorded on a 96-dpi device of exactly the picture's size.
EmfBuilder NewEmf(uint16_t handles) {
    EmfBuilder emf;
    emf.header.bounds[0] = 0;
    emf.header.bounds[1] = 0;
    emf.header.bounds[2] = kPictureWidth - 1;
    emf.header.bounds[3] = kPictureHeight - 1;
    emf.header.frame[0] = 0;
    emf.header.frame[1] = 0;
    // The frame is in hundredths of a millimetre: 27000 by 20300 is the device's whole 270 by 203
    // mm.
    emf.header.frame[2] = 27000;
    emf.header.frame[3] = 20300;
    emf.header.device[0] = kPictureWidth;
    emf.header.device[1] = kPictureHeight;
    emf.header.millimeters[0] = 270;
    emf.header.millimeters[1] = 203;
    // The count includes handle 0, which EMF reserves, so a picture with eight objects asks for
    // nine.
    emf.header.nHandles = handles;
    return emf;
}

const char* const kQuarters[] = {"Q1", "Q2", "Q3", "Q4"};

// Packs red in the low byte, then green and blue, each wrapped to 0..255. Colour(0) is black;
// Colour(1) is 0x00976135, from 53, 97 and 151.
uint32_t Colour(int k) {
    return static_cast<uint32_t>((k * 53) & 0xFF) | (static_cast<uint32_t>((k * 97) & 0xFF) << 8) |
           (static_cast<uint32_t>((k * 151) & 0xFF) << 16);
}

// Takes two numbers per point from the caller's generator. Even points fall in a square of
// half-side radius, odd ones in a square about a third as large (40 gives 14), so the outline
// zigzags and may cross itself.
std::vector<std::pair<int, int>> Star(Lcg& rng, int cx, int cy, int radius, int points) {
    std::vector<std::pair<int, int>> p;
    for (int k = 0; k < points; ++k) {
        int r = (k % 2 == 0) ? radius : radius / 3 + 1;
        int dx = rng.Next(2 * r + 1) - r;
        int dy = rng.Next(2 * r + 1) - r;
        p.emplace_back(cx + dx, cy + dy);
    }
    return p;
}

// DIB bits of every depth with a pattern that changes along both axes.
Bytes DibOf(int side, int bitCount) {
    mftest::DibSpec spec;
    spec.width = side;
    spec.height = side;
    spec.bitCount = static_cast<uint16_t>(bitCount);
    if (bitCount <= 8) {
        for (int k = 0; k < (1 << bitCount); ++k) spec.colors.push_back(Colour(k + 1));
    }
    const uint32_t row = mftest::DibRowBytes(side, spec.bitCount);
    spec.bits.resize(static_cast<size_t>(row) * static_cast<size_t>(side));
    // The pattern is laid over bytes, not pixels, so one loop serves every depth; byte 10 of row 2
    // is 70 + 26 = 96.
    for (int y = 0; y < side; ++y)
        for (uint32_t x = 0; x < row; ++x)
            spec.bits[static_cast<size_t>(y) * row + x] = static_cast<uint8_t>(x * 7 + static_cast<uint32_t>(y) * 13);
    return mftest::BuildDib(spec);
}

// ---- text records, which the builder does not offer

Bytes LogFont16(int height, const std::string& face) {
    Bytes b;
    // A negative height asks for the character height rather than the cell height. The fields add
    // up to a fixed 50 bytes: five 16-bit numbers, eight bytes and a 32-byte face name padded with
    // zeros.
    mftest::PutI16(b, static_cast<int16_t>(height));
    for (int k = 0; k < 3; ++k) mftest::PutI16(b, 0);  // width, escapement, orientation
    mftest::PutI16(b, 400);                            // weight
    for (int k = 0; k < 8; ++k) mftest::PutU8(b, 0);   // italic .. pitch and family
    for (size_t k = 0; k < 32; ++k) mftest::PutU8(b, k < face.size() ? static_cast<uint8_t>(face[k]) : 0);
    return b;
}

void WmfText(WmfBuilder& wmf, int x, int y, const std::string& text) {
    Bytes p;
    mftest::PutI16(p, static_cast<int16_t>(text.size()));
    for (char c : text) mftest::PutU8(p, static_cast<uint8_t>(c));
    // WMF records are counted in 16-bit words, so an odd string gets a filler byte that the count
    // above leaves out: "10%" takes 4 bytes with a count of 3.
    if (text.size() % 2 != 0) mftest::PutU8(p, 0);
    mftest::PutI16(p, static_cast<int16_t>(y));
    mftest::PutI16(p, static_cast<int16_t>(x));
    wmf.RecordBytes(0x0521, p);  // META_TEXTOUT
}

void EmfFont(EmfBuilder& emf, uint32_t index, int height, const std::string& face) {
    Bytes p;
    mftest::PutU32(p, index);
    mftest::PutI32(p, height);
    for (int k = 0; k < 3; ++k) mftest::PutI32(p, 0);
    mftest::PutI32(p, 400);
    for (int k = 0; k < 8; ++k) mftest::PutU8(p, 0);
    for (size_t k = 0; k < 32; ++k) mftest::PutU16(p, k < face.size() ? static_cast<uint16_t>(face[k]) : 0);
    emf.RecordBytes(82, p);  // EMR_EXTCREATEFONTINDIRECTW
}

void EmfText(EmfBuilder& emf, int x, int y, const std::string& text) {
    // Offsets count from the start of the record: 8 bytes of type and size come first.
    const uint32_t stringOffset = 76;
    // Two bytes a character, rounded up to a multiple of four so that the dx array starts aligned:
    // three characters take 6 bytes and reserve 8, which puts the array at 84.
    const uint32_t stringBytes = static_cast<uint32_t>((text.size() * 2 + 3) / 4 * 4);
    Bytes p;
    for (int v : {x, y, x + 8 * static_cast<int>(text.size()), y + 16}) mftest::PutI32(p, v);  // rclBounds
    mftest::PutU32(p, 1);                                                                      // GM_COMPATIBLE
    mftest::PutF32(p, 1.0f);
    mftest::PutF32(p, 1.0f);
    mftest::PutI32(p, x);
    mftest::PutI32(p, y);
    mftest::PutU32(p, static_cast<uint32_t>(text.size()));
    // 76 is the 8 bytes of type and size plus the 68 written from the bounds to the dx offset, so
    // adding or removing a field here changes it.
    mftest::PutU32(p, stringOffset);
    mftest::PutU32(p, 0);  // options
    for (int k = 0; k < 4; ++k) mftest::PutI32(p, 0);
    mftest::PutU32(p, stringOffset + stringBytes);  // dx array after the string
    for (char c : text) mftest::PutU16(p, static_cast<uint16_t>(c));
    while (p.size() + 8 < stringOffset + stringBytes) mftest::PutU8(p, 0);
    for (size_t k = 0; k < text.size(); ++k) mftest::PutI32(p, 8);
    emf.RecordBytes(84, p);  // EMR_EXTTEXTOUTW
}

}  // namespace

Bytes ShapesWmf(int count) {
    WmfBuilder wmf = NewWmf(8);
    Lcg rng;
    for (int k = 0; k < 4; ++k) {
        // WMF objects take the lowest free slot, so pens land in 0, 2, 4, 6 and brushes in 1, 3,
        // 5, 7. Only k = 2 gives a hatched brush.
        wmf.CreatePenIndirect(k % 3, k, Colour(k));
        wmf.CreateBrushIndirect(k % 3 == 2 ? 2 : 0, Colour(k + 7), k);
    }
    for (int k = 0; k < count; ++k) {
        wmf.SelectObject(rng.Next(8));
        int cx = rng.Next(kWmfWidth), cy = rng.Next(kWmfHeight);
        wmf.Polygon(Star(rng, cx, cy, 600, 10));
        wmf.Ellipse(cx - 300, cy - 200, cx + rng.Next(900), cy + rng.Next(600));
        wmf.MoveTo(rng.Next(kWmfWidth), rng.Next(kWmfHeight));
        wmf.LineTo(rng.Next(kWmfWidth), rng.Next(kWmfHeight));
    }
    wmf.Eof();
    return wmf.Build();
}

Bytes ShapesEmf(int count) {
    EmfBuilder emf = NewEmf(9);
    Lcg rng;
    for (uint32_t k = 0; k < 4; ++k) {
        // EMF handles are given explicitly: pens get 1, 3, 5, 7 and brushes 2, 4, 6, 8, matching
        // the 1 to 8 selected below.
        emf.CreatePen(1 + 2 * k, static_cast<int>(k % 3), static_cast<int>(k), Colour(static_cast<int>(k)));
        emf.CreateBrushIndirect(2 + 2 * k, k % 3 == 2 ? 2 : 0, Colour(static_cast<int>(k) + 7), static_cast<int>(k));
    }
    for (int k = 0; k < count; ++k) {
        emf.SelectObject(1 + static_cast<uint32_t>(rng.Next(8)));
        int cx = rng.Next(kPictureWidth), cy = rng.Next(kPictureHeight);
        emf.Polygon(Star(rng, cx, cy, 40, 10));
        emf.Ellipse(cx - 20, cy - 14, cx + rng.Next(60), cy + rng.Next(40));
        emf.MoveToEx(rng.Next(kPictureWidth), rng.Next(kPictureHeight));
        emf.LineTo(rng.Next(kPictureWidth), rng.Next(kPictureHeight));
    }
    emf.Eof();
    return emf.Build();
}

Bytes BitmapWmf(int side, int bitCount) {
    WmfBuilder wmf = NewWmf(0);
    // The picture is 4:3 and the bitmap square, so the axes scale differently: a side of 2048
    // shrinks to 1/2 across and 3/8 down.
    wmf.StretchDib(0, 0, kWmfWidth, kWmfHeight, 0, 0, side, side, DibOf(side, bitCount));
    wmf.Eof();
    return wmf.Build();
}

Bytes BitmapEmf(int side, int bitCount) {
    EmfBuilder emf = NewEmf(1);
    emf.StretchDIBits(0, 0, kPictureWidth, kPictureHeight, 0, 0, side, side, DibOf(side, bitCount));
    emf.Eof();
    return emf.Build();
}

Bytes ChartWmf(int series) {
    WmfBuilder wmf = NewWmf(static_cast<uint16_t>(4 + series));  // the bars' brush comes last
    Lcg rng;
    // The margins are ChartEmf's in twips: 1200 / 15 = 80 pixels at left and bottom, 40 at right
    // and top.
    const int left = 1200, right = kWmfWidth - 600, top = 600, bottom = kWmfHeight - 1200;
    wmf.CreatePenIndirect(0, 0, 0x000000);              // 0: axes
    wmf.CreatePenIndirect(2, 0, 0xC0C0C0);              // 1: grid
    wmf.RecordBytes(0x02FB, LogFont16(-180, "Arial"));  // 2: font (META_CREATEFONTINDIRECT)
    for (int s = 0; s < series; ++s) wmf.CreatePenIndirect(0, 2 * kTwipsPerPixel, Colour(s + 3));  // 3..: series
    // Mode 1 is TRANSPARENT: the gaps of the dotted grid and the ground behind the text stay
    // unpainted.
    wmf.SetBkMode(1);
    wmf.SelectObject(1);
    for (int g = 0; g <= 10; ++g) {
        int y = bottom - (bottom - top) * g / 10;
        wmf.MoveTo(left, y);
        wmf.LineTo(right, y);
    }
    wmf.SelectObject(2);
    for (int g = 0; g <= 10; ++g)
        WmfText(wmf, 100, bottom - (bottom - top) * g / 10 - 90, std::to_string(g * 10) + "%");
    for (int b = 0; b < 40; ++b) {
        // The new brush takes the lowest free slot, which is 3 + series only because all earlier
        // slots are filled and the last pass deleted its brush. Without the delete the brushes
        // would run past the table.
        wmf.CreateBrushIndirect(0, Colour(b), 0);
        wmf.SelectObject(3 + series);
        int x = left + (right - left) * b / 40;
        wmf.Rectangle(x + 30, bottom - rng.Next(bottom - top), x + (right - left) / 40 - 30, bottom);
        wmf.DeleteObject(3 + series);
        WmfText(wmf, x + 20, bottom + 100, kQuarters[b % 4]);
    }
    for (int s = 0; s < series; ++s) {
        wmf.SelectObject(3 + s);
        std::vector<std::pair<int, int>> line;
        int y = (top + bottom) / 2;
        for (int k = 0; k < 400; ++k) {
            y += rng.Next(201) - 100;
            if (y < top) y = top;
            if (y > bottom) y = bottom;
            // Dividing by 399 puts the first of the 400 points on the left edge and the last
            // exactly on the right.
            line.emplace_back(left + (right - left) * k / 399, y);
        }
        wmf.Polyline(line);
    }
    wmf.SelectObject(0);
    wmf.MoveTo(left, top);
    wmf.LineTo(left, bottom);
    wmf.LineTo(right, bottom);
    WmfText(wmf, kWmfWidth / 2 - 1500, 150, "Quarterly results by region");
    wmf.Eof();
    return wmf.Build();
}

Bytes ChartEmf(int series) {
    // Slots: 0 reserved, 1 axes, 2 grid, 3 font, 4 the current bar's brush, 5 onwards the series;
    // six series need 11.
    EmfBuilder emf = NewEmf(static_cast<uint16_t>(5 + series));
    Lcg rng;
    const int left = 80, right = kPictureWidth - 40, top = 40, bottom = kPictureHeight - 80;
    emf.CreatePen(1, 0, 0, 0x000000);
    emf.CreatePen(2, 2, 0, 0xC0C0C0);
    EmfFont(emf, 3, -12, "Arial");
    for (int s = 0; s < series; ++s) emf.CreatePen(5 + static_cast<uint32_t>(s), 0, 2, Colour(s + 3));
    emf.Record(18, {1});  // EMR_SETBKMODE TRANSPARENT
    emf.SelectObject(2);
    for (int g = 0; g <= 10; ++g) {
        int y = bottom - (bottom - top) * g / 10;
        emf.MoveToEx(left, y);
        emf.LineTo(right, y);
    }
    emf.SelectObject(3);
    for (int g = 0; g <= 10; ++g) EmfText(emf, 8, bottom - (bottom - top) * g / 10 - 6, std::to_string(g * 10) + "%");
    for (int b = 0; b < 40; ++b) {
        emf.CreateBrushIndirect(4, 0, Colour(b), 0);
        emf.SelectObject(4);
        int x = left + (right - left) * b / 40;
        emf.Rectangle(x + 2, bottom - rng.Next(bottom - top), x + (right - left) / 40 - 2, bottom);
        emf.SelectObject(0x80000000u);  // WHITE_BRUSH, so that slot 4 can go
        emf.DeleteObject(4);
        EmfText(emf, x + 1, bottom + 6, kQuarters[b % 4]);
    }
    for (int s = 0; s < series; ++s) {
        emf.SelectObject(5 + static_cast<uint32_t>(s));
        std::vector<std::pair<int, int>> line;
        int y = (top + bottom) / 2;
        for (int k = 0; k < 400; ++k) {
            y += rng.Next(15) - 7;
            if (y < top) y = top;
            if (y > bottom) y = bottom;
            line.emplace_back(left + (right - left) * k / 399, y);
        }
        emf.Polyline(line);
    }
    emf.SelectObject(1);
    emf.MoveToEx(left, top);
    emf.LineTo(left, bottom);
    emf.LineTo(right, bottom);
    EmfText(emf, kPictureWidth / 2 - 100, 10, "Quarterly results by region");
    emf.Eof();
    return emf.Build();
}

Bytes Rop2FillEmf(int count) {
    EmfBuilder emf = NewEmf(3);
    emf.CreateBrushIndirect(1, 0, 0x00336699, 0);  // BS_SOLID
    emf.CreateBrushIndirect(2, 2, 0x00993366, 5);  // BS_HATCHED, HS_DIAGCROSS
    emf.SelectObject(0x80000008u);                 // the stock NULL_PEN
    emf.Record(20, {7});                           // EMR_SETROP2, R2_XORPEN
    for (int k = 0; k < count; ++k) {
        // Under XOR the same fill done twice restores the picture, so an even count ends where it
        // began, although each fill changes pixels.
        emf.SelectObject(1);
        // With a null pen GDI fills one pixel less in each direction; the extra 1 makes the fill
        // reach the last column and row.
        emf.Rectangle(0, 0, kPictureWidth + 1, kPictureHeight + 1);
        emf.SelectObject(2);
        emf.Rectangle(0, 0, kPictureWidth + 1, kPictureHeight + 1);
    }
    emf.Eof();
    return emf.Build();
}

Bytes ManyRectClipEmf(int count) {
    EmfBuilder emf = NewEmf(1);
    constexpr int kSide = 200;
    Bytes rgn;
    mftest::PutU32(rgn, 32);  // RGNDATAHEADER: size, RDH_RECTANGLES, count, bytes, bounds
    mftest::PutU32(rgn, 1);
    mftest::PutU32(rgn, kSide * kSide);
    mftest::PutU32(rgn, kSide * kSide * 16);
    for (int v : {0, 0, 5 * kSide, 3 * kSide}) mftest::PutI32(rgn, v);
    // Rectangles run left to right within a band, and bands top to bottom. Each is 3 by 2 pixels
    // in a 5 by 3 cell, so none touch: x = 1, y = 1 gives 5, 3, 8, 5.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int v : {5 * x, 3 * y, 5 * x + 3, 3 * y + 2}) mftest::PutI32(rgn, v);
    Bytes record;
    mftest::PutU32(record, static_cast<uint32_t>(rgn.size()));
    mftest::PutU32(record, 5);  // RGN_COPY
    mftest::PutBytes(record, rgn);
    emf.RecordBytes(75, record);  // EMR_EXTSELECTCLIPRGN
    Lcg rng;
    for (int k = 0; k < count; ++k) {
        const int x = rng.Next(5 * kSide), y = rng.Next(3 * kSide);
        emf.Rectangle(x, y, x + 3, y + 3);
    }
    emf.Eof();
    return emf.Build();
}

// Names must be unique and hold /wmf/ for a WMF: the benchmark program turns them into file names
// and picks the extension of kept copies by that part.
std::vector<Fixture> AllFixtures() {
    std::vector<Fixture> all;
    for (int count : {1000, 5000}) {
        all.push_back({"shapes/wmf/" + std::to_string(count), ShapesWmf(count)});
        all.push_back({"shapes/emf/" + std::to_string(count), ShapesEmf(count)});
    }
    for (int side : {256, 1024, 2048}) {
        for (int bits : {8, 24}) {
            std::string suffix = std::to_string(side) + "px/" + std::to_string(bits) + "bpp";
            all.push_back({"bitmap/wmf/" + suffix, BitmapWmf(side, bits)});
            all.push_back({"bitmap/emf/" + suffix, BitmapEmf(side, bits)});
        }
    }
    for (int bits : {1, 4}) all.push_back({"bitmap/emf/1024px/" + std::to_string(bits) + "bpp", BitmapEmf(1024, bits)});
    all.push_back({"chart/wmf/6series", ChartWmf(6)});
    all.push_back({"chart/emf/6series", ChartEmf(6)});
    all.push_back({"rop2-fill/emf/xor", Rop2FillEmf(8)});
    all.push_back({"clip-40000/emf/3x3", ManyRectClipEmf(20000)});
    return all;
}

}  // namespace mfbench
