/*
 * Drives the convert command from outside and judges it by exit status, output streams and written
 * files. Inputs are the sample metafiles or rasters built in code, and results go to a temporary
 * folder that belongs to the test. Tables hold the arguments beside the expected sizes or message
 * parts, and a loop runs them in turn. ReadRaster decodes a result from a file and DecodeOutput
 * one from the standard output, so pictures are compared by their decoded pixels, whatever format
 * carried them.
 */
#include <gtest/gtest.h>

#include "raster_io.h"
#include "cli_run.h"
#include "record_builder.h"
#include "raster_test_util.h"

namespace {

using mfclitest::RunMetafilter;
using mfclitest::SamplePath;

// A failed read is recorded with EXPECT because an ASSERT can only stand in a function returning
// void. The test therefore goes on with whatever r holds, and later size or pixel checks may fail
// as a consequence of the first message.
mfhost::Raster ReadRaster(const std::string& path) {
    mfhost::Raster r;
    const mfhost::RasterStatus status = mfhost::ReadRasterFile(path, r);
    EXPECT_TRUE(status.ok) << path << ": " << status.error;
    return r;
}

// A width x height picture in `colours` vertical stripes.
mfhost::Raster Stripes(int32_t width, int32_t height, int32_t colours) {
    mfhost::Raster r;
    mfhost::ResizeRaster(r, width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = mfhost::PixelAt(r, x, y);
            // The stripe number is split over two bytes so that more than 256 stripes stay
            // distinct: x = 299 of 300 gives p[0] = 43 and p[1] = 1.
            const int32_t c = x % colours;
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(c >> 8);
            // This byte changes with the row, so the picture holds colours x height different
            // colours, not just `colours`: Stripes(40, 30, 7) has 7 x 30 = 210. Keep that product
            // in mind where a test depends on the 256-colour limit.
            p[2] = static_cast<uint8_t>(255 - y);
        }
    return r;
}

TEST(CliConvert, MetafilesToRasterFiles) {
    mftest::TempDir dir;
    // The dpi column follows the scaling of the width. shapes.wmf is 192 pixels wide at 96 dpi, so
    // a width of 300 gives 96 x 300 / 192 = 150, and 101 gives 50.5, rounded to 51. With --fit
    // 1000x50 the height is the limit: 50 x 4/3 rounds to a width of 67, whose resolution of 33.5
    // rounds to 34.
    const struct {
        const char* sample;
        std::vector<std::string> options;
        const char* out;
        int32_t width, height, dpi;
    } cases[] = {
        {"shapes.wmf", {}, "a.png", 192, 144, 96},
        {"lines.wmf", {}, "b.bmp", 400, 300, 96},
        {"bitmap.emf", {}, "c.ppm", 128, 96, 96},
        // The file's own resolution: a placeable WMF's units per inch.
        {"bitmap.wmf", {"--dpi", "0"}, "d.png", 1440, 960, 1440},
        {"bitmap.wmf", {"--dpi", "48"}, "e.bmp", 48, 32, 48},
        // An EMF takes any size; one side alone keeps the aspect (160 x 2/3, rounded).
        {"shapes.emf", {"--width", "100"}, "f.png", 100, 67, 96},
        {"shapes.emf", {"--width", "50", "--height", "50"}, "g.png", 50, 50, 96},
        // A WMF too takes any size: drawn where it covers the size, resampled (the
        // resolution with it) where that is larger. 192 x 144 at 96 dpi.
        {"shapes.wmf", {"--height", "72"}, "h.png", 96, 72, 48},
        {"shapes.wmf", {"--width", "300"}, "i.png", 300, 225, 150},
        {"shapes.wmf", {"-w", "101", "-h", "50"}, "j.png", 101, 50, 51},
        {"lines.wmf", {"--width", "1001"}, "k.png", 1001, 751, 240},
        // --fit: the largest size inside the box that keeps the aspect (3:2, 4:3).
        {"shapes.emf", {"--fit", "100x100"}, "l.png", 100, 67, 96},
        {"shapes.emf", {"--fit", "300x100"}, "m.png", 150, 100, 96},
        {"shapes.wmf", {"--fit", "100x100"}, "n.png", 100, 75, 50},
        {"shapes.wmf", {"--fit", "1000x50"}, "o.png", 67, 50, 34},
    };
    for (const auto& c : cases) {
        // The options go after both file names, so these cases also show that options are accepted
        // behind the positional arguments.
        std::vector<std::string> args{"convert", SamplePath(c.sample), dir.File(c.out)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = RunMetafilter(args);
        ASSERT_EQ(run.status, 0) << c.out << ": " << run.err;
        const mfhost::Raster r = ReadRaster(dir.File(c.out));
        EXPECT_EQ(r.width, c.width) << c.out;
        EXPECT_EQ(r.height, c.height) << c.out;
        // PPM has no field for a resolution, so nothing can be read back, and the 96 in the c.ppm
        // row is not compared.
        if (mfhost::RasterFormatFromPath(c.out) != mfhost::RasterFormat::Ppm) {
            EXPECT_EQ(r.xResolution, c.dpi) << c.out;
        }
    }
}

// --compression chooses the deflate level of a PNG: the pixels are the same, 0 stores them.
TEST(CliConvert, PngCompression) {
    mftest::TempDir dir;
    const std::string emf = SamplePath("shapes.emf");
    ASSERT_EQ(RunMetafilter({"convert", emf, dir.File("default.png")}).status, 0);
    const mfhost::Raster reference = ReadRaster(dir.File("default.png"));
    const size_t defaultSize = mftest::ReadFileBytes(dir.File("default.png")).size();
    // Indexed by the level itself, hence ten entries for 0 to 9; the levels the loop does not run
    // stay 0 and must not be used below.
    size_t sizes[10] = {};
    for (int level : {0, 1, 6, 9}) {
        const std::string png = dir.File("level" + std::to_string(level) + ".png");
        const auto run = RunMetafilter({"convert", emf, png, "--compression", std::to_string(level)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(ReadRaster(png).pixels == reference.pixels) << level;
        sizes[level] = mftest::ReadFileBytes(png).size();
    }
    // Ties the default to level 6: a default that compresses differently shows up here as another
    // file size.
    EXPECT_EQ(sizes[6], defaultSize);
    // Stored data is not shrunk, and PNG adds a filter byte to every row as well as its chunk
    // headers, so the file must be larger than the pixels alone.
    EXPECT_GT(sizes[0], reference.pixels.size());
    EXPECT_LT(sizes[1], sizes[0]);
    // Equality is allowed because a higher level searches longer but need not find anything
    // shorter.
    EXPECT_LE(sizes[9], sizes[6]);
    const struct {
        std::vector<std::string> args;
        std::string errPart;
    } refused[] = {
        {{"convert", emf, dir.File("x.png"), "--compression", "10"}, "--compression: wants a whole number from 0 to 9"},
        {{"convert", emf, dir.File("x.bmp"), "--compression", "3"}, "--compression applies to PNG output only"},
    };
    for (const auto& r : refused) {
        const auto run = RunMetafilter(r.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(r.errPart), std::string::npos) << run.err;
    }
}

TEST(CliConvert, RasterFilesToMetafiles) {
    mftest::TempDir dir;
    const std::string few = dir.File("few.png"), many = dir.File("many.bmp");
    // 210 colours, few enough for the --bpp 8 cases. The second picture has 300 x 2 = 600, so it
    // is used with --bpp 24 only.
    ASSERT_TRUE(mfhost::WriteRasterFile(few, Stripes(40, 30, 7), mfhost::RasterFormat::Png).ok);
    ASSERT_TRUE(mfhost::WriteRasterFile(many, Stripes(300, 2, 300), mfhost::RasterFormat::Bmp).ok);
    const struct {
        std::string in;
        std::vector<std::string> options;
        const char* out;
        const char* infoPart;
    } cases[] = {
        {few, {}, "a.emf", ": EMF, "},
        {few, {"--bpp", "8"}, "b.emf", ": EMF, "},
        {few, {}, "c.wmf", ": WMF, 40 x 30 pixels"},
        {few,
         {"--bpp", "8", "--dpi", "200"},
         "d.wmf",
         ": WMF, 40 x 30 pixels, 24 bits per pixel, 3600 bytes, 200 x 200 dpi"},
        {many, {"--bpp", "24"}, "e.wmf", ": WMF, 300 x 2 pixels"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"convert", c.in, dir.File(c.out)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = RunMetafilter(args);
        ASSERT_EQ(run.status, 0) << c.out << ": " << run.err;
        // A dpi of 0 asks for the file's own resolution, so d.wmf, written at 200 dpi, reports 200
        // x 200 dpi and its original 40 x 30 pixels. Its 3600 bytes are 40 x 3 x 30: info
        // describes the picture as drawn in 24 bits, even though the bitmap was stored with --bpp
        // 8.
        const auto info = RunMetafilter({"info", "--dpi", "0", dir.File(c.out)});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find(c.infoPart), std::string::npos) << info.out;
    }
}

// A raster written as a metafile and drawn again at its own size gives back every pixel:
// the metafile holds it as one stretched bitmap drawn 1:1.
TEST(CliConvert, RasterRoundTripThroughMetafiles) {
    mftest::TempDir dir;
    mfhost::Raster many = mfhosttest::PatternRaster(37, 23);  // odd sizes: padded rows
    mfhost::Raster few = many;                                // 16 x 16 colours: as many as 8 bits can hold
    for (int32_t y = 0; y < few.height; ++y)
        for (int32_t x = 0; x < few.width; ++x) {
            uint8_t* p = mfhost::PixelAt(few, x, y);
            // Steps of 17 spread 16 values over the whole byte, 15 x 17 being 255. Both sides of
            // the picture are longer than 16, so all 256 pairs occur and the 8-bit palette is
            // filled exactly.
            p[0] = static_cast<uint8_t>(17 * (x % 16));
            p[1] = static_cast<uint8_t>(17 * (y % 16));
            p[2] = 99;
        }
    mfhost::Raster palette = Stripes(8, 4, 3);
    // Pixels, palette and indices must describe the same picture, or the comparison at the end has
    // no single right answer. Column 4, for example, has index 1, palette entry {1, 0, 255} and
    // pixel bytes 1, 0, 255.
    palette.palette = {mfhost::Rgb{0, 0, 255}, mfhost::Rgb{1, 0, 255}, mfhost::Rgb{2, 0, 255}};
    palette.indices.clear();
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) palette.indices.push_back(static_cast<uint8_t>(x % 3));
    // Stripes lowers the third byte by one per row, which would give 3 x 4 = 12 colours instead of
    // the palette's three, so the byte is made constant here.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) mfhost::PixelAt(palette, x, y)[2] = 255;  // as the palette says
    const struct {
        const char* name;
        const mfhost::Raster* raster;
        const char* metafile;
        const char* bpp;
    } cases[] = {
        {"emf24", &many, "emf", "24"}, {"emf8", &few, "emf", "8"},        {"wmf24", &many, "wmf", "24"},
        {"wmf8", &few, "wmf", "8"},    {"emf8pal", &palette, "emf", "8"}, {"wmf8pal", &palette, "wmf", "8"},
    };
    for (const auto& c : cases) {
        const std::string in = dir.File(std::string(c.name) + ".bmp");
        const std::string metafile = dir.File(std::string(c.name) + "." + c.metafile);
        const std::string back = dir.File(std::string(c.name) + "-back.png");
        ASSERT_TRUE(mfhost::WriteRasterFile(in, *c.raster, mfhost::RasterFormat::Bmp).ok);
        auto run = RunMetafilter({"convert", in, metafile, "--bpp", c.bpp});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        // Both sides are passed so that the picture is drawn at exactly its own size, whatever
        // resolution the metafile carries. At another size source and target pixels would no
        // longer match one to one.
        run = RunMetafilter({"convert", metafile, back, "--width", std::to_string(c.raster->width), "--height",
                             std::to_string(c.raster->height)});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        const mfhost::Raster out = ReadRaster(back);
        EXPECT_EQ(out.width, c.raster->width) << c.name;
        EXPECT_EQ(out.height, c.raster->height) << c.name;
        // Compared with the raster in memory, not with the BMP, so the whole chain is covered:
        // writing the BMP, reading it, the metafile, the drawing and the PNG.
        EXPECT_TRUE(out.pixels == c.raster->pixels) << c.name << ": pixels differ";
    }
}

TEST(CliConvert, FailuresAndUsageErrors) {
    mftest::TempDir dir;
    const std::string png = dir.File("in.png"), many = dir.File("many.png");
    ASSERT_TRUE(mfhost::WriteRasterFile(png, Stripes(4, 4, 2), mfhost::RasterFormat::Png).ok);
    // With a single row the colours are exactly the 300 stripes, more than the 256 an 8-bit bitmap
    // can hold, which is what the --bpp 8 case below needs.
    ASSERT_TRUE(mfhost::WriteRasterFile(many, Stripes(300, 1, 300), mfhost::RasterFormat::Png).ok);
    const std::string junk = dir.Write("junk.emf", {'n', 'o', 'p', 'e'});
    // Cut off: the first bytes of the samples, the header's length intact.
    const mftest::Bytes emf = mftest::ReadFileBytes(SamplePath("shapes.emf"));
    const mftest::Bytes wmf = mftest::ReadFileBytes(SamplePath("shapes.wmf"));
    // The samples must be longer than the cut, 100 bytes here and 300 for the WMF, or the iterator
    // range is invalid. The expected messages take the full length from the sample itself, so they
    // follow when a sample changes.
    const std::string cutEmf = dir.Write("cut.emf", mftest::Bytes(emf.begin(), emf.begin() + 100));
    const std::string cutWmf = dir.Write("cut.wmf", mftest::Bytes(wmf.begin(), wmf.begin() + 300));
    // Status 2 stands for arguments that are refused, 1 for a conversion that fails. In the size
    // case 240 x 160 pixels at 96 dpi become 240 x 100000 / 96 = 250000 by 166667 at 100000 dpi,
    // far above the pixel limit.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string errPart;
    } cases[] = {
        {{SamplePath("shapes.emf"), dir.File("x.gif")}, 2, "cannot tell the output format"},
        {{SamplePath("shapes.emf"), dir.File("x.png"), "--bpp", "8"}, 2, "--bpp applies to EMF and WMF output only"},
        {{png, dir.File("x.emf"), "--width", "5"}, 2, "--width, --height and --fit apply to metafile input only"},
        {{dir.File("missing.wmf"), dir.File("x.png")}, 1, "missing.wmf: read error (result -7): no such file"},
        {{junk, dir.File("x.png")}, 1, "junk.emf: not a metafile (result -9)"},
        {{cutEmf, dir.File("x.png")},
         1,
         "cut.emf: truncated file (result -9): the file ends at byte 100, its header says " +
             std::to_string(emf.size())},
        {{cutWmf, dir.File("x.png")},
         1,
         "cut.wmf: truncated file (result -9): the file ends at byte 300, its header says " +
             std::to_string(wmf.size())},
        {{SamplePath("shapes.emf"), dir.File("x.png"), "-d", "100000"},
         1,
         "picture too large (result -1002): 250000 x 166667 pixels, more than the limit of 134217728 pixels; ask "
         "for a smaller picture with -w or -h (or a lower --dpi)"},
        {{many, dir.File("x.emf"), "--bpp", "8"},
         1,
         "x.emf: unsupported bit depth (result -27): the image has more than 256"},
        {{png, dir.File("no/dir/x.wmf")}, 1, "x.wmf: cannot create file (result -14)"},
        {{SamplePath("lines.wmf"), dir.File("no/dir/x.png")}, 1, "x.png: No such file or directory"},
        {{dir.Write("bad.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}), dir.File("x.emf")},
         1,
         "bad.png: PNG"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunMetafilter(args);
        EXPECT_EQ(run.status, c.status) << c.errPart << "\n" << run.err;
        // Only a part is looked for, since the full message also carries the path of the temporary
        // folder.
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    }
}

}  // namespace

namespace {

// The counterpart of ReadRaster for a picture caught from the standard output. The string is
// copied by its iterators, so zero bytes inside the image do not cut it short.
mfhost::Raster DecodeOutput(const std::string& bytes) {
    mfhost::Raster r;
    const mfhost::RasterStatus status = mfhost::DecodeRaster(std::vector<uint8_t>(bytes.begin(), bytes.end()), r);
    EXPECT_TRUE(status.ok) << status.error;
    return r;
}

// The standard input and output stand in for files, and --format for the extension: the
// pictures are those of plain file conversions.
TEST(CliConvert, StandardStreamsAndFormat) {
    mftest::TempDir dir;
    const std::string emf = SamplePath("shapes.emf");
    ASSERT_EQ(RunMetafilter({"convert", emf, dir.File("ref.png")}).status, 0);
    const mfhost::Raster ref = ReadRaster(dir.File("ref.png"));

    // The last argument names the file fed to the standard input; the empty list before it is for
    // environment settings, as LD_DEBUG further down.
    auto run = RunMetafilter({"convert", "-", dir.File("in.png"), "--verbose"}, {}, emf);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The --verbose report belongs on the error stream, which leaves the standard output free for
    // picture data.
    EXPECT_EQ(run.err, "standard input -> " + dir.File("in.png") + ": 240 x 160 pixels\n");
    EXPECT_TRUE(ReadRaster(dir.File("in.png")).pixels == ref.pixels);

    for (const char* format : {"png", "bmp", "ppm"}) {
        run = RunMetafilter({"convert", emf, "-", "--format", format});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(DecodeOutput(run.out).pixels == ref.pixels) << format;
        EXPECT_EQ(run.err, "");
    }

    // --format wins over the extension.
    run = RunMetafilter({"convert", emf, "-o", dir.File("picture.png"), "-f", "bmp"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A BMP file begins with 'B', a PNG with 0x89, so the first byte tells which format was
    // written under the .png name.
    EXPECT_EQ(mftest::ReadFileBytes(dir.File("picture.png"))[0], 'B');

    // An image from the standard input to a metafile on the standard output, and back.
    run = RunMetafilter({"convert", "-", "-", "-f", "emf"}, {}, dir.File("ref.png"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string metafile = dir.Write("back.emf", mftest::Bytes(run.out.begin(), run.out.end()));
    const auto info = RunMetafilter({"info", "-"}, {}, metafile);
    // rfind with position 0 matches only at the start of the text, so this is a prefix test; info
    // names the standard input "-".
    EXPECT_EQ(info.out.rfind("-: EMF, ", 0), 0u) << info.out << info.err;

    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } failures[] = {
        {{"convert", emf, "-"}, 2, "metafilter: writing to the standard output needs --format\n"},
        {{"convert", "-", dir.File("x.png")}, 1, "metafilter: standard input: not a metafile (result -9)\n"},
        {{"convert", emf, "x.gif"},
         2,
         "metafilter: cannot tell the output format from 'x.gif': use .png, .bmp, "
         ".ppm, .pdf, .svg, .eps, .emf or .wmf, or --format\n"},
    };
    for (const auto& f : failures) {
        run = RunMetafilter(f.args);
        EXPECT_EQ(run.status, f.status) << run.err;
        // The whole text is compared here, so the cases also prove that nothing else is printed.
        EXPECT_EQ(run.err, f.err);
    }
}

}  // namespace

namespace {

using mfclitest::RunMetafilter;
using mfclitest::SamplePath;

// The loader's report of the libraries a run opened (glibc's LD_DEBUG=files, on stderr).
bool OpenedLibpng(const mfclitest::CliRun& run) { return run.err.find("file=libpng") != std::string::npos; }

TEST(CliConvert, LibpngIsOpenedOnlyToReadAPng) {
    mftest::TempDir dir;
    const std::string png = dir.File("shapes.png"), back = dir.File("back.emf");
    auto run = RunMetafilter({"convert", SamplePath("shapes.emf"), png}, {"LD_DEBUG=files"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Without this check the next one could pass for the wrong reason: if the loader printed no
    // report, libpng would be absent from it too.
    ASSERT_NE(run.err.find("file=libimgkernel"), std::string::npos) << "the loader reported nothing";
    EXPECT_FALSE(OpenedLibpng(run)) << "writing a PNG opened libpng";
    run = RunMetafilter({"convert", png, back}, {"LD_DEBUG=files"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Also shows that the pattern in OpenedLibpng matches a real report, which the negative check
    // above relies on.
    EXPECT_TRUE(OpenedLibpng(run));
}

}  // namespace
