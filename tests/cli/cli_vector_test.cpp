// PDF, SVG and EPS output: each fixture's document, rasterized by a real consumer at the
// size of our own PNG of the same picture, shows what the raster engine draws; the page is
// the picture's physical size; text stays text; what cannot be said in vector form is an
// image island the report names. Tests that need a consumer tool skip without it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "emf_text_fixtures.h"
#include "record_builder.h"

namespace {

using mfclitest::RunMetafilter;
using mftest::Bytes;
using mftest::EmfBuilder;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return rgba.data() + 4 * (static_cast<size_t>(y) * width + x); }
};

Picture ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return {};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

bool HaveTool(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

std::string Quote(const std::string& s) { return "'" + s + "'"; }

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The PDF as poppler draws it without antialiasing at w x h pixels.
Picture RasterizePdf(const mftest::TempDir& dir, const std::string& pdf, int w, int h) {
    const std::string base = dir.File("poppler");
    Shell("pdftoppm -aa no -aaVector no -singlefile -png -scale-to-x " + std::to_string(w) + " -scale-to-y " +
          std::to_string(h) + " " + Quote(pdf) + " " + Quote(base));
    return ReadPng(base + ".png");
}

bool Inked(const uint8_t* p) { return p[3] > 128 && (p[0] < 231 || p[1] < 231 || p[2] < 231); }

bool Near(const uint8_t* a, const uint8_t* b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int{a[c]} - int{b[c]}) > 24) return false;
    return true;
}

// The share of drawn pixels of `a` that `b` has within one pixel in a close colour, and
// the other way round, the smaller: strokes missing and strokes added both count.
double InkMatch(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.width == 0) return 0;
    auto oneWay = [](const Picture& x, const Picture& y) {
        long inked = 0, found = 0;
        for (int j = 0; j < x.height; ++j)
            for (int i = 0; i < x.width; ++i) {
                if (!Inked(x.At(i, j))) continue;
                ++inked;
                bool hit = false;
                for (int dy = -1; dy <= 1 && !hit; ++dy)
                    for (int dx = -1; dx <= 1 && !hit; ++dx) {
                        const int u = i + dx, v = j + dy;
                        hit = u >= 0 && v >= 0 && u < y.width && v < y.height && Near(x.At(i, j), y.At(u, v));
                    }
                found += hit;
            }
        return inked == 0 ? 100.0 : 100.0 * found / inked;
    };
    return std::min(oneWay(a, b), oneWay(b, a));
}

// The same, for pictures with smoothed edges: each pixel inked or not at half strength,
// whatever its colour (the PDF comparison checks colours).
double MaskMatch(const Picture& a, const Picture& b) {
    auto half = [](const Picture& p) {
        Picture m = p;
        for (size_t i = 0; i + 3 < m.rgba.size(); i += 4) {
            const uint8_t* c = &p.rgba[i];
            const bool inked = c[3] > 128 && (c[0] < 160 || c[1] < 160 || c[2] < 160);
            m.rgba[i] = m.rgba[i + 1] = m.rgba[i + 2] = inked ? 0 : 255;
            m.rgba[i + 3] = 255;
        }
        return m;
    };
    return InkMatch(half(a), half(b));
}

EmfBuilder Picture100() {
    EmfBuilder b;
    b.header.nHandles = 8;
    return b;
}

Bytes Shapes() {
    EmfBuilder b = Picture100();
    b.CreatePen(1, 0, 1, 0x000000).CreateBrushIndirect(2, 0, 0x3060C0, 0).SelectObject(1).SelectObject(2);
    b.Rectangle(5, 5, 45, 30).Ellipse(55, 5, 95, 45);
    b.Polygon({{10, 90}, {30, 50}, {50, 90}});
    b.Record(44, {55, 55, 95, 95, 20, 20});                // EMR_ROUNDRECT
    b.Record(47, {5, 35, 35, 65, 35, 50, 20, 35});         // EMR_PIE
    b.SelectObject(0x80000008).Rectangle(60, 60, 70, 70);  // NULL_PEN: the fill stops short
    return b.Eof().Build();
}

Bytes PensAndDashes() {
    EmfBuilder b = Picture100();
    b.CreatePen(1, 1, 1, 0xC00000).SelectObject(1).MoveToEx(5, 10).LineTo(95, 10);  // PS_DASH
    b.CreatePen(2, 2, 1, 0x0000C0).SelectObject(2).MoveToEx(5, 20).LineTo(95, 20);  // PS_DOT
    b.CreatePen(3, 0, 9, 0x008000).SelectObject(3).Polyline({{10, 40}, {50, 80}, {90, 40}});
    b.CreatePen(4, 0, 1, 0x000000).SelectObject(4).Polyline({{5, 95}, {50, 85}, {95, 95}});
    return b.Eof().Build();
}

Bytes TextWithDx() {
    mftest::TextEmf t(200, 60);
    mftest::FontSpec font;
    font.height = -24;
    t.Font(font);
    mftest::EmrTextSpec spaced;
    spaced.x = 10, spaced.y = 30;
    spaced.text = u"Spaced";
    spaced.dx = {20, 20, 20, 20, 20, 20};
    t.ExtTextOut(spaced);
    mftest::EmrTextSpec plain;
    plain.x = 10, plain.y = 5;
    plain.text = u"Vector text";
    t.ExtTextOut(plain);
    return t.Build();
}

// Text turned by its escapement, aligned right and centred, and smoothed.
Bytes TextTurnedAlignedSmoothed() {
    mftest::TextEmf t(200, 120);
    mftest::FontSpec turned;
    turned.height = -18;
    turned.escapement = turned.orientation = 300;
    t.Font(turned);
    mftest::EmrTextSpec up;
    up.x = 20, up.y = 100;
    up.text = u"Turned";
    t.ExtTextOut(up);
    mftest::FontSpec smooth;
    smooth.height = -16;
    smooth.quality = 4;  // ANTIALIASED_QUALITY
    t.Font(smooth).Align(2 | 8);  // TA_RIGHT | TA_BOTTOM
    mftest::EmrTextSpec right;
    right.x = 190, right.y = 40;
    right.text = u"Right edge";
    t.ExtTextOut(right);
    t.Align(6 | 24).TextColor(0x2040C0);  // TA_CENTER | TA_BASELINE
    mftest::EmrTextSpec centred;
    centred.x = 120, centred.y = 75;
    centred.text = u"Centred, smoothed";
    t.ExtTextOut(centred);
    return t.Build();
}

// A checkerboard of `cells` x `cells` pixels stretched onto `size` x `size`.
Bytes StretchedBitmap(int stretchMode, int cells = 4, int size = 80) {
    mftest::DibSpec dib;
    dib.width = cells, dib.height = cells;
    for (int i = 0; i < cells * cells; ++i) {
        const bool dark = (i / cells + i % cells) % 2 != 0;
        for (uint8_t v : {uint8_t(dark ? 0x20 : 0xF0), uint8_t(0x80), uint8_t(dark ? 0xC0 : 0x10)})
            mftest::PutU8(dib.bits, v);
        if (i % cells == cells - 1)
            while (dib.bits.size() % 4 != 0) mftest::PutU8(dib.bits, 0);
    }
    EmfBuilder b = Picture100();
    b.Record(21, {stretchMode}).StretchDIBits(10, 10, size, size, 0, 0, cells, cells, mftest::BuildDib(dib));
    return b.Eof().Build();
}

Bytes ClipRectAndPath() {
    EmfBuilder b = Picture100();
    b.CreateBrushIndirect(1, 0, 0x2080E0, 0).SelectObject(1).SelectObject(0x80000008);
    b.Record(30, {10, 10, 90, 50});  // EMR_INTERSECTCLIPRECT
    b.Ellipse(0, 0, 100, 100);
    b.Record(59, {}).Ellipse(20, 50, 80, 98).Record(60, {}).Record(67, {5});  // a clip path (RGN_COPY)
    b.Rectangle(0, 0, 100, 100);
    return b.Eof().Build();
}

Bytes XorIsland() {
    EmfBuilder b = Picture100();
    b.CreateBrushIndirect(1, 0, 0x0000FF, 0).SelectObject(1).Rectangle(10, 10, 60, 60);
    b.Record(20, {7});  // EMR_SETROP2 R2_XORPEN
    b.CreateBrushIndirect(2, 0, 0xFFFF00, 0).SelectObject(2).Rectangle(30, 30, 90, 90);
    return b.Eof().Build();
}

Bytes Gradient() {
    Bytes p;
    for (int i = 0; i < 4; ++i) mftest::PutI32(p, 0);
    mftest::PutU32(p, 2), mftest::PutU32(p, 1), mftest::PutU32(p, 0);  // two vertices, one rectangle, RECT_H
    for (auto [x, y, r, g, bl] : {std::tuple{10, 10, 0xFF00, 0, 0}, std::tuple{90, 90, 0, 0, 0xFF00}}) {
        mftest::PutI32(p, x), mftest::PutI32(p, y);
        for (int c : {r, g, bl, 0}) mftest::PutU16(p, static_cast<uint16_t>(c));
    }
    mftest::PutU32(p, 0), mftest::PutU32(p, 1);
    EmfBuilder b = Picture100();
    b.RecordBytes(118, p);
    return b.Eof().Build();
}

// Twenty inversions of the whole picture over a drawn one: more islands than the picture
// holds, so the rest of the playback becomes one island of the finished pixels.
Bytes ManyInversions() {
    mftest::WmfBuilder b;
    b.SetPlaceable(0, 0, 100, 100, 96);
    b.SetWindowExt(100, 100).CreateBrushIndirect(0, 0x00C08040, 0).SelectObject(0).Ellipse(10, 10, 90, 90);
    for (int i = 0; i < 20; ++i) b.Record(0x061D, {0x0009, 0x0055, 100 - i, 100, 0, i});  // META_PATBLT DSTINVERT
    return b.Eof().Build();
}

struct Fixture {
    const char* name;
    Bytes emf;
    double floor;  // least ink match in percent
    // An image that SVG readers smooth as they scale it: its SVG is held to what is inked
    // (three points less), not to the colours.
    bool svgSmoothed = false;
};

std::vector<Fixture> Fixtures() {
    return {
        {"shapes", Shapes(), 97},
        {"pens and dashes", PensAndDashes(), 95},
        {"text with dx", TextWithDx(), 99},
        {"text turned, aligned and smoothed", TextTurnedAlignedSmoothed(), 99},
        {"bitmap stretched, COLORONCOLOR", StretchedBitmap(3), 99},
        {"bitmap stretched, HALFTONE", StretchedBitmap(4), 97, true},
        // Readers smooth an image scaled by less than four whatever the document asks.
        {"bitmap stretched by less than four, COLORONCOLOR", StretchedBitmap(3, 25, 40), 99},
        {"clip rectangle and clip path", ClipRectAndPath(), 97},
        {"XOR rectangle (island)", XorIsland(), 99, true},
        {"gradient (island)", Gradient(), 99, true},
        {"islands past their bound", ManyInversions(), 99, true},
    };
}

TEST(CliVectorTest, PdfShowsWhatTheRasterEngineDraws) {
    if (!HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    mftest::TempDir dir;
    for (const Fixture& f : Fixtures()) {
        const std::string in = dir.Write("in.emf", f.emf);
        ASSERT_EQ(RunMetafilter({"convert", in, dir.File("raster.png")}).status, 0) << f.name;
        const mfclitest::CliRun run = RunMetafilter({"convert", in, dir.File("doc.pdf"), "--dpi", "96"});
        ASSERT_EQ(run.status, 0) << f.name << ": " << run.err;
        const Picture raster = ReadPng(dir.File("raster.png"));
        const Picture pdf = RasterizePdf(dir, dir.File("doc.pdf"), raster.width, raster.height);
        EXPECT_GE(InkMatch(raster, pdf), f.floor) << f.name;
    }
}

TEST(CliVectorTest, SvgShowsWhatTheRasterEngineDraws) {
    if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    mftest::TempDir dir;
    for (const Fixture& f : Fixtures()) {
        const std::string in = dir.Write("in.emf", f.emf);
        ASSERT_EQ(RunMetafilter({"convert", in, dir.File("raster.png")}).status, 0) << f.name;
        ASSERT_EQ(RunMetafilter({"convert", in, dir.File("doc.svg"), "--dpi", "96"}).status, 0) << f.name;
        const Picture raster = ReadPng(dir.File("raster.png"));
        ASSERT_EQ(Shell("rsvg-convert -b white -w " + std::to_string(raster.width) + " -h " +
                        std::to_string(raster.height) + " -o " + Quote(dir.File("svg.png")) + " " +
                        Quote(dir.File("doc.svg"))),
                  0)
            << f.name << ": rsvg-convert refused the SVG";
        const Picture svg = ReadPng(dir.File("svg.png"));
        if (f.svgSmoothed) EXPECT_GE(MaskMatch(raster, svg), f.floor - 3) << f.name;
        else EXPECT_GE(InkMatch(raster, svg), f.floor) << f.name;
    }
}

// An SVG played at the documents' own resolution and shown at 96 dpi: its hairlines are a
// pixel wide there, and its edges crisp as GDI's, not smoothed into colours it never drew.
TEST(CliVectorTest, SvgAt96DpiHasGdisHairlinesAndEdges) {
    if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    EmfBuilder b = Picture100();
    b.CreatePen(1, 0, 0, 0x000000).SelectObject(1).CreateBrushIndirect(2, 0, 0x3060C0, 0).SelectObject(2);
    b.Polyline({{5, 5}, {95, 5}, {95, 40}, {5, 95}}).Ellipse(20, 20, 60, 50);
    mftest::TempDir dir;
    const std::string in = dir.Write("in.emf", b.Eof().Build());
    ASSERT_EQ(RunMetafilter({"convert", in, dir.File("raster.png")}).status, 0);
    ASSERT_EQ(RunMetafilter({"convert", in, dir.File("doc.svg")}).status, 0);
    const Picture raster = ReadPng(dir.File("raster.png"));
    ASSERT_EQ(Shell("rsvg-convert -b white -w " + std::to_string(raster.width) + " -h " +
                    std::to_string(raster.height) + " -o " + Quote(dir.File("svg.png")) + " " +
                    Quote(dir.File("doc.svg"))),
              0);
    EXPECT_GE(InkMatch(raster, ReadPng(dir.File("svg.png"))), 95);
}

// A pattern brush of one colour throughout is that colour wherever the document is shown,
// not tiles that a reader scales and blends with the seams between them.
TEST(CliVectorTest, PatternBrushOfOneColourIsThatColour) {
    if (!HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    mftest::DibSpec dib;
    dib.width = 8, dib.height = 8;
    for (int i = 0; i < 64; ++i)
        for (uint8_t v : {uint8_t(0xC0), uint8_t(0x80), uint8_t(0x40)}) mftest::PutU8(dib.bits, v);
    const Bytes packed = mftest::BuildDib(dib);
    Bytes brush;
    for (uint32_t v : {1u, 0u, 32u, 40u, 72u, static_cast<uint32_t>(packed.size() - 40)}) mftest::PutU32(brush, v);
    brush.insert(brush.end(), packed.begin(), packed.end());
    EmfBuilder b = Picture100();
    b.RecordBytes(94, brush).SelectObject(1).SelectObject(0x80000008).Rectangle(10, 10, 90, 90);  // a DIB pattern
    mftest::TempDir dir;
    const std::string in = dir.Write("in.emf", b.Eof().Build());
    ASSERT_EQ(RunMetafilter({"convert", in, dir.File("raster.png")}).status, 0);
    ASSERT_EQ(RunMetafilter({"convert", in, dir.File("doc.pdf"), "--dpi", "300"}).status, 0);
    const Picture raster = ReadPng(dir.File("raster.png"));
    const Picture pdf = RasterizePdf(dir, dir.File("doc.pdf"), raster.width, raster.height);
    ASSERT_EQ(pdf.width, raster.width);
    int off = 0;
    for (int y = 15; y < 85; ++y)
        for (int x = 15; x < 85; ++x) {
            const uint8_t* p = pdf.At(x, y);
            off += p[0] != 0x40 || p[1] != 0x80 || p[2] != 0xC0;
        }
    EXPECT_EQ(off, 0);
}

// The page in points from pdfinfo's "Page size: W x H pts".
std::pair<double, double> PageSize(const std::string& pdf) {
    std::istringstream lines(Output("pdfinfo " + Quote(pdf)));
    for (std::string line; std::getline(lines, line);) {
        double w = 0, h = 0;
        if (std::sscanf(line.c_str(), "Page size: %lf x %lf", &w, &h) == 2) return {w, h};
    }
    return {0, 0};
}

TEST(CliVectorTest, PageIsThePicturesPhysicalSize) {
    if (!HaveTool("pdfinfo")) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EmfBuilder emf;
    emf.header.frame[2] = 5080, emf.header.frame[3] = 2540;  // 50.8 x 25.4 mm: 2 x 1 inch
    emf.header.bounds[2] = 191, emf.header.bounds[3] = 95;
    emf.Rectangle(0, 0, 50, 50);
    mftest::WmfBuilder placeable;
    placeable.SetPlaceable(0, 0, 2880, 720, 1440);  // 2 x 0.5 inch
    placeable.SetWindowExt(2880, 720).Rectangle(0, 0, 1000, 500);
    mftest::WmfBuilder plain;  // no header to say: 96 dpi, of the window's extent
    plain.SetMapMode(8).SetWindowExt(192, 96).SetViewportExt(192, 96).Rectangle(0, 0, 100, 50);
    const struct {
        const char* name;
        Bytes bytes;
        std::vector<std::string> options;
        double width, height;
    } cases[] = {
        {"EMF frame", emf.Eof().Build(), {}, 144, 72},
        {"EMF frame at 300 dpi", emf.Build(), {"--dpi", "300"}, 144, 72},
        {"placeable WMF bounds", placeable.Eof().Build(), {}, 144, 36},
        {"plain WMF", plain.Eof().Build(), {}, 0, 0},
    };
    mftest::TempDir dir;
    for (const auto& c : cases) {
        const std::string in = dir.Write("in.mf", c.bytes);
        std::vector<std::string> args{"convert", in, dir.File("doc.pdf")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(RunMetafilter(args).status, 0) << c.name;
        const auto [w, h] = PageSize(dir.File("doc.pdf"));
        if (c.width == 0) {
            // A plain WMF's pixels at 96 dpi, as its PNG has them.
            ASSERT_EQ(RunMetafilter({"convert", in, dir.File("p.png")}).status, 0);
            const Picture png = ReadPng(dir.File("p.png"));
            EXPECT_NEAR(w, png.width * 0.75, 0.75) << c.name;
            EXPECT_NEAR(h, png.height * 0.75, 0.75) << c.name;
            continue;
        }
        EXPECT_NEAR(w, c.width, 0.75) << c.name;
        EXPECT_NEAR(h, c.height, 0.75) << c.name;
    }
}

TEST(CliVectorTest, DocumentsArePlayedAt300DpiUnlessToldOtherwise) {
    if (!HaveTool("pdfimages")) GTEST_SKIP() << "pdfimages (poppler-utils) is not installed";
    mftest::TempDir dir;
    const std::string in = dir.Write("xor.emf", XorIsland());
    // The island of the XOR rectangle is three times as wide at 300 dpi as at 96.
    int sides[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        std::vector<std::string> args{"convert", in, dir.File("d.pdf")};
        if (run == 1) args.insert(args.end(), {"--dpi", "96"});
        ASSERT_EQ(RunMetafilter(args).status, 0);
        std::istringstream lines(Output("pdfimages -list " + Quote(dir.File("d.pdf"))));
        std::string line;
        std::getline(lines, line), std::getline(lines, line), std::getline(lines, line);  // two heading lines
        int page = 0, number = 0, width = 0, height = 0;
        char type[16] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %15s %d %d", &page, &number, type, &width, &height), 5) << line;
        EXPECT_EQ(width, height) << line;
        sides[run] = width;
    }
    EXPECT_GT(sides[1], 50);
    EXPECT_NEAR(sides[0], sides[1] * 300.0 / 96, sides[1] * 0.2);
}

// The share of the pixels inked in either picture that the other has in a close colour
// at the same place.
double SamePlaceMatch(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.width == 0) return 0;
    long inked = 0, same = 0;
    for (int j = 0; j < a.height; ++j)
        for (int i = 0; i < a.width; ++i) {
            if (!Inked(a.At(i, j)) && !Inked(b.At(i, j))) continue;
            ++inked;
            same += Near(a.At(i, j), b.At(i, j));
        }
    return inked == 0 ? 0 : 100.0 * same / inked;
}

// Rasterized at the resolution it was played at, the document's text lights the pixels,
// grey ones included, that the raster engine's glyphs light.
TEST(CliVectorTest, TextRasterizesAsTheRasterEngineDrawsIt) {
    if (!HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    mftest::TempDir dir;
    const struct {
        const char* name;
        Bytes emf;
    } cases[] = {{"dx", TextWithDx()}, {"turned, aligned, smoothed", TextTurnedAlignedSmoothed()}};
    for (const auto& c : cases) {
        const std::string in = dir.Write("text.emf", c.emf);
        for (const char* dpi : {"96", "300"}) {
            ASSERT_EQ(RunMetafilter({"convert", in, dir.File("raster.png"), "--dpi", dpi}).status, 0) << c.name;
            ASSERT_EQ(RunMetafilter({"convert", in, dir.File("doc.pdf"), "--dpi", dpi}).status, 0) << c.name;
            const Picture raster = ReadPng(dir.File("raster.png"));
            const Picture pdf = RasterizePdf(dir, dir.File("doc.pdf"), raster.width, raster.height);
            EXPECT_GE(SamePlaceMatch(raster, pdf), 99.5) << c.name << " at " << dpi << " dpi";
        }
    }
}

TEST(CliVectorTest, TextStaysText) {
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    mftest::TempDir dir;
    const std::string in = dir.Write("text.emf", TextWithDx());
    ASSERT_EQ(RunMetafilter({"convert", in, dir.File("t.pdf")}).status, 0);
    const std::string text = Output("pdftotext " + Quote(dir.File("t.pdf")) + " -");
    EXPECT_NE(text.find("Vector text"), std::string::npos) << text;
    EXPECT_NE(text.find("S"), std::string::npos) << text;
    // Glyphs, not pictures of them: the document has fonts of them.
    EXPECT_NE(Output("pdffonts " + Quote(dir.File("t.pdf"))).find("yes"), std::string::npos);
    const std::string turned = dir.Write("turned.emf", TextTurnedAlignedSmoothed());
    ASSERT_EQ(RunMetafilter({"convert", turned, dir.File("u.pdf")}).status, 0);
    // In the order of the content: pdftotext's reading order splits text at a slant.
    const std::string more = Output("pdftotext -raw " + Quote(dir.File("u.pdf")) + " -");
    for (const char* s : {"Turned", "Right edge", "Centred, smoothed"}) EXPECT_NE(more.find(s), std::string::npos) << more;
}

TEST(CliVectorTest, RealConsumersAcceptTheDocuments) {
    mftest::TempDir dir;
    const std::string in = dir.Write("text.emf", TextWithDx());
    const std::string shapes = dir.Write("shapes.emf", Shapes());
    for (const std::string& src : {in, shapes}) {
        ASSERT_EQ(RunMetafilter({"convert", src, dir.File("d.pdf")}).status, 0);
        ASSERT_EQ(RunMetafilter({"convert", src, dir.File("d.svg")}).status, 0);
        ASSERT_EQ(RunMetafilter({"convert", src, dir.File("d.eps")}).status, 0);
        if (HaveTool("qpdf")) {
            EXPECT_EQ(Shell("qpdf --check " + Quote(dir.File("d.pdf"))), 0) << src;
        }
        if (HaveTool("python3")) {
            EXPECT_EQ(Shell("python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
                            Quote(dir.File("d.svg"))),
                      0)
                << src << ": the SVG is not well-formed XML";
        }
        const Bytes eps = mftest::ReadFileBytes(dir.File("d.eps"));
        const std::string head(eps.begin(), eps.begin() + std::min<size_t>(eps.size(), 200));
        EXPECT_EQ(head.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u) << head;
        // An EPS box is the ink's, inside the page (a 100-pixel picture: 75 points).
        int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
        const size_t box = head.find("%%BoundingBox:");
        ASSERT_NE(box, std::string::npos) << head;
        ASSERT_EQ(std::sscanf(head.c_str() + box, "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1), 4) << head;
        EXPECT_TRUE(0 <= x0 && x0 < x1 && x1 <= 151 && 0 <= y0 && y0 < y1 && y1 <= 76) << head;
    }
}

TEST(CliVectorTest, IslandsAreNamedByTheReport) {
    mftest::TempDir dir;
    const struct {
        Bytes emf;
        const char* line;
    } cases[] = {
        {XorIsland(), "image islands: 1 (EMR_RECTANGLE x1)"},
        {Gradient(), "image islands: 1 (EMR_GRADIENTFILL x1)"},
        {Shapes(), "image islands: 0\n"},
        // Four inversions fit the bound; the fifth and the rest are the finished picture.
        {ManyInversions(), "image islands: 5 (META_PATBLT x4)"},
    };
    for (const auto& c : cases) {
        const std::string in = dir.Write("in.emf", c.emf);
        const mfclitest::CliRun run = RunMetafilter({"convert", in, dir.File("d.pdf"), "--report"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    }
    const std::string in = dir.Write("xor.emf", XorIsland());
    const mfclitest::CliRun json = RunMetafilter({"convert", in, dir.File("d.svg"), "--json"});
    EXPECT_NE(json.out.find("\"islands\":1,\"islandRecords\":[{\"record\":\"EMR_RECTANGLE\",\"islands\":1}]"),
              std::string::npos)
        << json.out;
}

TEST(CliVectorTest, PageIsTransparentUnlessABackgroundIsGiven) {
    if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    mftest::TempDir dir;
    const std::string in = dir.Write("shapes.emf", Shapes());
    for (const bool background : {false, true}) {
        std::vector<std::string> args{"convert", in, dir.File("d.svg")};
        if (background) args.insert(args.end(), {"--background", "#00ff00"});
        ASSERT_EQ(RunMetafilter(args).status, 0);
        ASSERT_EQ(Shell("rsvg-convert -o " + Quote(dir.File("d.png")) + " " + Quote(dir.File("d.svg"))), 0);
        const Picture p = ReadPng(dir.File("d.png"));
        ASSERT_GT(p.width, 90);
        const uint8_t* corner = p.At(p.width - 2, 1);  // nothing is drawn there
        const uint8_t* inside = p.At(20, 15);          // the first rectangle's fill
        if (background) {
            EXPECT_EQ(corner[3], 255);
            EXPECT_EQ(corner[1], 255);
            EXPECT_EQ(corner[0], 0);
        } else {
            EXPECT_EQ(corner[3], 0);
        }
        EXPECT_EQ(inside[3], 255);
    }
}

TEST(CliVectorTest, FormatsByNameToStandardOutputAndInBatches) {
    mftest::TempDir dir;
    const std::string a = dir.Write("a.emf", Shapes());
    const std::string b = dir.Write("b.emf", XorIsland());
    const mfclitest::CliRun piped = RunMetafilter({"convert", a, "-", "-f", "pdf"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.rfind("%PDF-", 0), 0u);
    const mfclitest::CliRun batch = RunMetafilter({"convert", a, b, "--output-dir", dir.File("out"), "-f", "svg"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    for (const char* name : {"out/a.svg", "out/b.svg"}) {
        const Bytes svg = mftest::ReadFileBytes(dir.File(name));
        EXPECT_NE(std::string(svg.begin(), svg.end()).find("<svg"), std::string::npos) << name;
    }
}

TEST(CliVectorTest, OptionsThatDoNotFitAreRefused) {
    mftest::TempDir dir;
    const std::string in = dir.Write("a.emf", Shapes());
    ASSERT_EQ(RunMetafilter({"convert", in, dir.File("a.png")}).status, 0);
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"convert", in, dir.File("x.pdf"), "--transparent"}, "transparent unless --background"},
        {{"convert", dir.File("a.png"), dir.File("x.svg")}, "made from metafiles"},
        {{"convert", in, dir.File("x.eps"), "--bpp", "8"}, "--bpp"},
    };
    for (const auto& c : cases) {
        const mfclitest::CliRun run = RunMetafilter(c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::ifstream(c.args[2]).good()) << "a refused conversion left " << c.args[2];
    }
}

}  // namespace
