// --transparent and --background: what the metafile drew keeps its colours; where it drew
// nothing is transparent, or the background colour.
#include <gtest/gtest.h>
#include <png.h>

#include "cli_run.h"
#include "raster_io.h"
#include "record_builder.h"

namespace {

using mfclitest::RunMetafilter;

// A decoded PNG, rows from top to bottom without padding. ReadRgba returns it 0 wide when the file
// cannot be read, so the tests check the width before they call At, which needs a point inside the
// picture.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA
    // Four bytes a pixel: in a picture 100 wide, At(2, 2) is 4 * (2 * 100 + 2) = 808 bytes in.
    const uint8_t* At(int x, int y) const { return pixels.data() + 4 * (static_cast<size_t>(y) * width + x); }
};

Rgba ReadRgba(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // Set after the header is read and before PNG_IMAGE_SIZE, which works out the buffer from the
    // format and the picture's size.
    image.format = PNG_FORMAT_RGBA;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return {};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

// A red square with a black frame, and a white disc: white drawn on white is still drawn.
std::string Fixture(const mftest::TempDir& dir) {
    mftest::EmfBuilder b;
    // Handle 0 stands for the metafile itself, so two brushes make three.
    b.header.nHandles = 3;
    // The colour is a COLORREF, 0x00BBGGRR, so 0x0000FF is red.
    b.CreateBrushIndirect(1, 0, 0x0000FF, 0).SelectObject(1).Rectangle(10, 10, 50, 50);
    b.CreateBrushIndirect(2, 0, 0xFFFFFF, 0).SelectObject(2).Ellipse(55, 55, 95, 95);
    return dir.Write("shapes.emf", b.Eof().Build());
}

// Converts one metafile on white and with --transparent, then compares pixel by pixel: opaque ones
// must match the white picture, transparent ones must be white there. A pixel that is white in the
// first may still be opaque in the second, as in the disc.
TEST(CliTransparency, UndrawnIsTransparentAndDrawnKeepsItsColours) {
    mftest::TempDir dir;
    const std::string emf = Fixture(dir);
    ASSERT_EQ(RunMetafilter({"convert", emf, dir.File("white.png")}).status, 0);
    const auto run = RunMetafilter({"convert", emf, dir.File("clear.png"), "--transparent"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Rgba white = ReadRgba(dir.File("white.png")), clear = ReadRgba(dir.File("clear.png"));
    ASSERT_GT(clear.width, 90);
    ASSERT_EQ(clear.width, white.width);
    ASSERT_EQ(clear.height, white.height);

    size_t opaque = 0, transparent = 0;
    for (int y = 0; y < clear.height; ++y)
        for (int x = 0; x < clear.width; ++x) {
            const uint8_t* c = clear.At(x, y);
            const uint8_t* w = white.At(x, y);
            ASSERT_TRUE(c[3] == 0 || c[3] == 255) << x << "," << y << ": GDI's shapes have no partial cover";
            if (c[3] == 255) {
                ++opaque;
                ASSERT_TRUE(c[0] == w[0] && c[1] == w[1] && c[2] == w[2]) << x << "," << y;
            } else {
                ++transparent;
                ASSERT_TRUE(w[0] == 255 && w[1] == 255 && w[2] == 255) << x << "," << y << ": drawn, yet transparent";
            }
        }
    // At one pixel a unit the square covers about 1600 pixels and the disc about 1250, so this
    // bound needs both.
    EXPECT_GT(opaque, 2000u);
    EXPECT_GT(transparent, 2000u);
    EXPECT_EQ(clear.At(2, 2)[3], 0);  // nothing drawn there
    const uint8_t* square = clear.At(30, 30);
    EXPECT_TRUE(square[0] == 255 && square[1] == 0 && square[2] == 0 && square[3] == 255);  // the red square
    // The disc's centre is (75, 75) in a picture taken as 100 units across, so the point is
    // scaled: a width of 200 gives 150.
    const uint8_t* disc = clear.At(75 * clear.width / 100, 75 * clear.height / 100);
    EXPECT_EQ(disc[3], 255);  // the white disc is drawn
    EXPECT_EQ(disc[0] & disc[1] & disc[2], 255);
}

// The files must agree byte for byte, not just in their pixels. In #1230 the fourth digit is the
// alpha, 0, so the other three do not matter.
TEST(CliTransparency, TransparentBackgroundsAreTheTransparentOption) {
    mftest::TempDir dir;
    const std::string emf = Fixture(dir);
    ASSERT_EQ(RunMetafilter({"convert", emf, dir.File("clear.png"), "--transparent"}).status, 0);
    const mftest::Bytes clear = mftest::ReadFileBytes(dir.File("clear.png"));
    for (const char* colour : {"none", "Transparent", "#00000000", "#1230", "rgba(0, 0, 0, 0)"}) {
        const std::string png = dir.File("t.png");
        const auto run = RunMetafilter({"convert", emf, png, "-b", colour});
        // t.png is written again for each colour, so a failed run must stop here, before an
        // earlier picture is compared.
        ASSERT_EQ(run.status, 0) << colour << ": " << run.err;
        EXPECT_EQ(mftest::ReadFileBytes(png), clear) << colour;
    }
}

TEST(CliTransparency, BackgroundColours) {
    mftest::TempDir dir;
    const std::string emf = Fixture(dir);
    // The short forms double each digit: #f0a is ff, 00, aa, or 255, 0, 170. Half of 255 is 127.5,
    // rounded up to 128. An alpha of ff, f or 1.0 is opaque and accepted.
    const struct {
        const char* colour;
        uint8_t r, g, b;
    } cases[] = {{"#00ff00", 0, 255, 0},           {"NavajoWhite", 255, 222, 173},       {"#f0a", 255, 0, 170},
                 {"#102030ff", 16, 32, 48},        {"rgb(10, 20, 30)", 10, 20, 30},      {"RGB(100%,0%,50%)", 255, 0, 128},
                 {"rgba(1, 2, 3, 1.0)", 1, 2, 3}, {"#abcf", 170, 187, 204}};
    for (const auto& c : cases) {
        // The colour can go into the name as it is: the program is started without a shell, so #
        // and brackets need no quoting.
        const std::string png = dir.File(std::string("bg") + c.colour + ".png");
        const auto run = RunMetafilter({"convert", emf, png, "-b", c.colour});
        ASSERT_EQ(run.status, 0) << run.err;
        const Rgba out = ReadRgba(png);
        ASSERT_GT(out.width, 90);
        const uint8_t* undrawn = out.At(2, 2);
        EXPECT_TRUE(undrawn[0] == c.r && undrawn[1] == c.g && undrawn[2] == c.b) << c.colour;
        const uint8_t* square = out.At(30, 30);
        EXPECT_TRUE(square[0] == 255 && square[1] == 0 && square[2] == 0) << c.colour;
        const uint8_t* disc = out.At(75 * out.width / 100, 75 * out.height / 100);
        EXPECT_EQ(disc[0] & disc[1] & disc[2], 255) << c.colour;
    }
    // #ff000080 has an alpha of 128, neither 0 nor 255, and is refused. With BMP, -b none gets the
    // message of --transparent.
    const struct {
        std::vector<std::string> args;
        std::string errPart;
    } failures[] = {
        {{"convert", emf, dir.File("x.png"), "-b", "nocolour"},
         "--background: wants #rrggbb, #rrggbbaa, rgb(r, g, b), a CSS colour name or none, not 'nocolour'"},
        {{"convert", emf, dir.File("x.png"), "-b", "#12345"}, "not '#12345'"},
        {{"convert", emf, dir.File("x.png"), "-b", "rgb(256, 0, 0)"}, "not 'rgb(256, 0, 0)'"},
        {{"convert", emf, dir.File("x.png"), "-b", "rgb(1, 2)"}, "not 'rgb(1, 2)'"},
        {{"convert", emf, dir.File("x.png"), "-b", "#ff000080"}, "an opaque colour or a transparent one"},
        {{"convert", emf, dir.File("x.bmp"), "-b", "none"}, "--transparent writes PNG only"},
        {{"convert", emf, dir.File("x.png"), "-b", "red", "--transparent"}, "exclude each other"},
        {{"convert", emf, dir.File("x.bmp"), "--transparent"}, "--transparent writes PNG only"},
        {{"convert", dir.File("white.png"), dir.File("x.emf"), "-b", "red"}, "apply to metafile input only"},
    };
    // Gives the last case a raster picture as its input.
    ASSERT_EQ(RunMetafilter({"convert", emf, dir.File("white.png")}).status, 0);
    for (const auto& f : failures) {
        const auto run = RunMetafilter(f.args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(f.errPart), std::string::npos) << run.err;
    }
}

}  // namespace
