// --report and --json tell what a conversion did not draw; fonts fall back until some
// installed font draws the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_run.h"
#include "emf_text_fixtures.h"
#include "raster_io.h"
#include "record_builder.h"

namespace {

using mfclitest::RunMetafilter;

constexpr uint32_t kEmrWidenPath = 66;  // played as skipped: we do not widen paths

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Pixels that are not white.
size_t InkPixels(const std::string& png) {
    // EXPECT is needed here because a failing ASSERT returns without a value, which does not
    // compile in a function that returns a count. The test is marked as failed, but the counting
    // goes on.
    mfhost::Raster r;
    EXPECT_TRUE(mfhost::ReadRasterFile(png, r).ok) << png;
    size_t ink = 0;
    // Takes three bytes per pixel and ignores an incomplete one at the end. The order of the
    // channels does not matter, as one value other than 255 is enough to count the pixel once.
    for (size_t i = 0; i + 2 < r.pixels.size(); i += 3)
        ink += r.pixels[i] != 255 || r.pixels[i + 1] != 255 || r.pixels[i + 2] != 255;
    return ink;
}

TEST(CliReport, RecordsPlayedSkippedAndMalformed) {
    mftest::TempDir dir;
    mftest::EmfBuilder b;
    b.Rectangle(10, 10, 100, 60)
        .Record(kEmrWidenPath, std::vector<uint32_t>{})
        .Record(kEmrWidenPath, std::vector<uint32_t>{});
    b.Record(27, std::vector<uint32_t>{5});  // EMR_MOVETOEX one word short
    const std::string emf = dir.Write("skips.emf", b.Eof().Build());

    auto run = RunMetafilter({"convert", emf, dir.File("a.png"), "--report"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, emf + ": 3 records played, 2 skipped, 1 malformed\n")) << run.err;
    EXPECT_TRUE(Contains(run.err, "  skipped: EMR_WIDENPATH x2\n")) << run.err;
    EXPECT_TRUE(Contains(run.err, "  malformed: EMR_MOVETOEX x1\n")) << run.err;
    EXPECT_TRUE(Contains(run.err, "  budgets hit: none\n")) << run.err;
    EXPECT_GT(InkPixels(dir.File("a.png")), 0u);

    run = RunMetafilter({"convert", emf, dir.File("b.png"), "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Contains(run.out, "\"ok\":true,\"result\":1,\"width\":") && Contains(run.out, "}\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "\"records\":{\"played\":3,\"skipped\":2,\"malformed\":1}")) << run.out;
    EXPECT_TRUE(Contains(run.out, "{\"record\":\"EMR_WIDENPATH\",\"played\":0,\"skipped\":2,\"malformed\":0}"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "\"fonts\":[],\"budgetsHit\":[]}")) << run.out;

    // A failed load gives no report, but its result.
    run = RunMetafilter({"convert", dir.Write("junk.emf", {1, 2, 3}), dir.File("c.png"), "--json", "--report"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.out, "\"ok\":false,\"result\":-9,\"error\":\"")) << run.out;
    EXPECT_FALSE(Contains(run.out, "records")) << run.out;
}

// A fontconfig configuration that knows only the given font files.
std::string FontConfig(const mftest::TempDir& dir, const std::string& name, const std::vector<std::string>& fonts) {
    // The configuration names a folder, not single files, so each call links its fonts into a
    // folder of its own. `name` must differ between calls with the same `dir`, because linking a
    // font a second time under the same name throws.
    const std::filesystem::path folder = dir.File(name + "-fonts");
    std::filesystem::create_directories(folder);
    for (const std::string& font : fonts)
        std::filesystem::create_symlink(font, folder / std::filesystem::path(font).filename());
    const std::string conf = dir.File(name + ".conf");
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before the command reads it. The folder is written through string() because a path
    // streamed directly would appear in quotes.
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>"
                        << folder.string() << "</dir></fontconfig>\n";
    return conf;
}

TEST(CliReport, TextIsDrawnWhenTheMappedFontsAreMissing) {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    if (!std::filesystem::exists(dejavu + "DejaVuSans.ttf")) GTEST_SKIP() << "DejaVu is not installed";
    mftest::TempDir dir;
    mftest::FontSpec arial;  // Arial, mapped to Liberation Sans
    mftest::FontSpec times;
    times.face = "Times New Roman";
    times.pitchAndFamily = 0x12;  // VARIABLE_PITCH | FF_ROMAN
    mftest::TextEmf text(300, 80);
    // Each word is drawn in its own font, so the report has a line for either face.
    text.Font(arial).ExtTextOut({10, 10, u"Hello", 0, {}, {}}).Font(times).ExtTextOut({10, 40, u"World", 0, {}, {}});
    const std::string emf = dir.Write("text.emf", text.Build());

    const struct {
        std::string name;
        std::vector<std::string> fonts;
        std::vector<std::string> errParts;
    } cases[] = {
        // DejaVu alone: the mapper's own wide sans draws both.
        {"dejavu",
         {dejavu + "DejaVuSans.ttf", dejavu + "DejaVuSerif.ttf", dejavu + "DejaVuSansMono.ttf"},
         {"font: \"Arial\" drawn with DejaVu Sans (substitute)\n",
          "font: \"Times New Roman\" drawn with DejaVu Sans (substitute)\n"}},
        // No family the mapper knows: fontconfig's closest match, with a warning.
        {"serif-only",
         {dejavu + "DejaVuSerif.ttf"},
         {"font: \"Arial\" drawn with ", " (closest)\n",
          "warning: no mapped font for \"Arial\" is installed; drawn with "}},
    };
    for (const auto& c : cases) {
        const std::string png = dir.File(c.name + ".png");
        // RunMetafilter places these entries ahead of the inherited ones, so this configuration
        // wins over a FONTCONFIG_FILE already set for the tests.
        const auto run =
            RunMetafilter({"convert", emf, png, "--report"}, {"FONTCONFIG_FILE=" + FontConfig(dir, c.name, c.fonts)});
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        for (const std::string& part : c.errParts)
            EXPECT_TRUE(Contains(run.err, part)) << c.name << ": " << part << "\n" << run.err;
        // A successful exit does not prove that text was drawn, so the pixels are counted too.
        EXPECT_GT(InkPixels(png), 100u) << c.name << ": the text vanished";
    }
}

// A playback stopped by its budget (here made tiny through METAFILTER_BUDGET: about 200
// units of work, past the small square's few dozen pixels and short of the rotated clip's
// scan of some 85 rows by 4 edges) says which budget and how many records were left; what
// was drawn before is still converted.
TEST(CliReport, BudgetsThatStoppedThePlayback) {
    mftest::TempDir dir;
    mftest::EmfBuilder b;
    mftest::Bytes xform;
    for (float v : {0.70710677f, 0.70710677f, -0.70710677f, 0.70710677f, 50.0f, 0.0f}) mftest::PutF32(xform, v);
    b.Rectangle(10, 10, 14, 14).RecordBytes(35, xform).Record(30, {0, 0, 60, 60}).Rectangle(0, 0, 100, 100);
    const std::string emf = dir.Write("rotated.emf", b.Eof().Build());
    auto run = RunMetafilter({"convert", emf, dir.File("a.png"), "--report"}, {"METAFILTER_BUDGET=7.4e-7"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "  budgets hit: work (2 records not played)\n")) << run.err;
    EXPECT_GT(InkPixels(dir.File("a.png")), 0u);
    run = RunMetafilter({"convert", emf, dir.File("b.png"), "--report"});
    EXPECT_TRUE(Contains(run.err, "  budgets hit: none\n")) << run.err;
}

}  // namespace
