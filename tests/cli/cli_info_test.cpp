/*
 * Checks what the info command prints about metafiles, as text lines and as JSON, and how it
 * reports files it cannot read. The program is run on samples or on files made in a temporary
 * folder, and its exit status and both output streams are compared with expected text. A failing
 * file sets the status to 1 but does not stop the run; its message goes to the error stream, or
 * with --json into an object on the standard output.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "record_builder.h"

namespace {

using mfclitest::RunMetafilter;
using mfclitest::SamplePath;

TEST(CliInfo, ReportsEachSample) {
    // The byte count is that of the drawn 24-bit picture, not of the file: 192 x 3 x 144 = 82944.
    // For a WMF the dpi shown is its own units per inch, while the pixels are counted at 96 dpi,
    // so bitmap.wmf shows 96 x 64 pixels beside 1440 dpi.
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        // Placeable frames scaled to 96 dpi and rounded up; the plain WMF's window extent
        // at 96 units per inch; the EMFs drawn for a 96-dpi display.
        {"shapes.wmf", "WMF, 192 x 144 pixels, 24 bits per pixel, 82944 bytes, 1000 x 1000 dpi"},
        {"lines.wmf", "WMF, 400 x 300 pixels, 24 bits per pixel, 360000 bytes, 96 x 96 dpi"},
        {"bitmap.wmf", "WMF, 96 x 64 pixels, 24 bits per pixel, 18432 bytes, 1440 x 1440 dpi"},
        {"shapes.emf", "EMF, 240 x 160 pixels, 24 bits per pixel, 115200 bytes, 96 x 96 dpi"},
        {"bitmap.emf", "EMF, 128 x 96 pixels, 24 bits per pixel, 36864 bytes, 96 x 96 dpi"},
        {"palette.emf", "EMF, 160 x 120 pixels, 24 bits per pixel, 57600 bytes, 96 x 96 dpi"},
    };
    for (const auto& c : cases) {
        const auto run = RunMetafilter({"info", SamplePath(c.name)});
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, SamplePath(c.name) + ": " + c.line + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(CliInfo, ResolutionOption) {
    // The sizes show which option won: at its own 1440 dpi bitmap.wmf would be 1440 x 960 pixels,
    // while 192 dpi doubles its 96 x 64 to 192 x 128. The two spellings, with a space and with an
    // equals sign, are covered together.
    const auto run =
        RunMetafilter({"info", "--dpi", "0", SamplePath("bitmap.wmf"), "--dpi=192", SamplePath("shapes.wmf")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The last --dpi counts, for every file.
    EXPECT_NE(run.out.find("bitmap.wmf: WMF, 192 x 128 pixels"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("shapes.wmf: WMF, 384 x 288 pixels"), std::string::npos) << run.out;
}

TEST(CliInfo, FailuresNameTheFileAndTheResult) {
    mftest::TempDir dir;
    // A file that can be read but is no metafile gives -9, even when empty or cut after five
    // bytes; one that cannot be opened gives -7.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.Write("junk.txt", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}), "not a metafile (result -9)"},
        {dir.Write("empty.wmf", {}), "not a metafile (result -9)"},
        {dir.Write("short.emf", {1, 0, 0, 0, 0x58}), "not a metafile (result -9)"},
        {dir.File("missing.emf"), "read error (result -7): no such file"},
    };
    for (const auto& c : cases) {
        const auto run = RunMetafilter({"info", c.path});
        EXPECT_EQ(run.status, 1) << c.path;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "metafilter: " + c.path + ": " + c.message + "\n");
    }
}

// A folder stands for its metafiles, subfolders included, in order; other files are
// passed over.
TEST(CliInfo, FoldersAreWalkedLikeABatch) {
    mftest::TempDir dir;
    const std::string in = dir.File("in");
    std::filesystem::create_directories(in + "/sub");
    // The upper-case extension checks that the walk ignores case when it picks metafiles by name.
    std::filesystem::copy_file(SamplePath("shapes.emf"), in + "/b.EMF");
    std::filesystem::copy_file(SamplePath("lines.wmf"), in + "/sub/a.wmf");
    dir.Write("in/notes.txt", {'x'});
    const auto run = RunMetafilter({"info", in, SamplePath("bitmap.wmf")});
    EXPECT_EQ(run.status, 0) << run.err;
    // Comparing the whole output fixes the order too: the folder's files first, then the file
    // named after it, with no line for notes.txt.
    EXPECT_EQ(run.out, in + "/b.EMF: EMF, 240 x 160 pixels, 24 bits per pixel, 115200 bytes, 96 x 96 dpi\n" + in +
                           "/sub/a.wmf: WMF, 400 x 300 pixels, 24 bits per pixel, 360000 bytes, 96 x 96 dpi\n" +
                           SamplePath("bitmap.wmf") +
                           ": WMF, 96 x 64 pixels, 24 bits per pixel, 18432 bytes, 1440 x 1440 dpi\n");
}

TEST(CliInfo, OneBadFileFailsTheRunButNotTheOthers) {
    // The missing file comes first, so the sample's line proves that the run went on after the
    // failure.
    const auto run = RunMetafilter({"info", "/nonexistent.wmf", SamplePath("lines.wmf")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("lines.wmf: WMF, 400 x 300"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("/nonexistent.wmf: read error"), std::string::npos) << run.err;
}

TEST(CliInfo, JsonObjectPerLine) {
    const auto run =
        RunMetafilter({"info", "--json", SamplePath("shapes.emf"), "/nonexistent.wmf", SamplePath("bitmap.wmf")});
    EXPECT_EQ(run.status, 1);
    // The failed file keeps its place between the two good ones, so a reader can match objects to
    // arguments by order.
    EXPECT_EQ(run.out,
              "{\"file\":\"" + SamplePath("shapes.emf") +
                  "\",\"ok\":true,\"result\":1,\"format\":\"emf\",\"width\":240,\"height\":160,\"bitsPerPixel\":24,\"sizeInBytes\":115200,"
                  "\"xResolution\":96,\"yResolution\":96}\n"
                  "{\"file\":\"/nonexistent.wmf\",\"ok\":false,\"result\":-7,\"error\":\"read error: no such file\"}\n"
                  "{\"file\":\"" +
                  SamplePath("bitmap.wmf") +
                  "\",\"ok\":true,\"result\":1,\"format\":\"wmf\",\"width\":96,\"height\":64,\"bitsPerPixel\":24,\"sizeInBytes\":18432,"
                  "\"xResolution\":1440,\"yResolution\":1440}\n");
    EXPECT_EQ(run.err, "");
}

TEST(CliInfo, JsonEscapesFileNames) {
    mftest::TempDir dir;
    // The folder's path is put into the expected JSON unescaped, so it must not contain characters
    // that need escaping.
    const std::string base = dir.path() + "/";
    // None of these files is created: the read error repeats the name, which is all the test
    // needs. In the literals a hex escape ends at the first character that is no hex digit, here
    // the dot or the next backslash; a letter from a to f right behind it would become part of the
    // escape.
    const struct {
        std::string name;
        std::string escaped;
    } cases[] = {
        {"quote\"back\\slash.wmf", "quote\\\"back\\\\slash.wmf"},
        {"line\nfeed\ttab.wmf", "line\\nfeed\\ttab.wmf"},
        {"bell\x07.wmf", "bell\\u0007.wmf"},
        {"caf\xc3\xa9.wmf", "caf\xc3\xa9.wmf"},  // valid UTF-8 stays as it is
        {"bad\xff.wmf", "bad\\ufffd.wmf"},
    };
    for (const auto& c : cases) {
        const auto run = RunMetafilter({"info", "--json", base + c.name});
        EXPECT_EQ(run.out,
                  "{\"file\":\"" + base + c.escaped + "\",\"ok\":false,\"result\":-7,\"error\":\"read error: no such file\"}\n");
    }
}

}  // namespace
