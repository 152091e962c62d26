// convert IN... --output-dir DIR: every good input converted, one line per bad one.
#include <gtest/gtest.h>

#include <filesystem>

#if defined(__linux__)
#include <sched.h>
#endif

#include "cli_run.h"
#include "raster_io.h"
#include "record_builder.h"

namespace {

using mfclitest::RunMetafilter;
using mfclitest::SamplePath;
namespace fs = std::filesystem;

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping occurrences count too:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(CliBatch, SamplesAndOneBadFile) {
    mftest::TempDir dir;
    const std::string bad = dir.Write("bad.wmf", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'm', 'f'});
    const std::string out = dir.File("out");
    // The samples folder walked, one file named, the bad one among them, two workers.
    const auto run =
        RunMetafilter({"convert", SamplePath(""), bad, SamplePath("lines.wmf"), "--output-dir", out, "-j", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "metafilter: " + bad +
                           ": not a metafile (result -9)\n"
                           "metafilter: 6 of 7 files converted into " +
                           out + " (2 at a time), 1 failed\n");
    // shapes.wmf and shapes.emf (and bitmap.*) would share a name, so they keep their whole
    // one; lines.wmf, named and walked, is converted once.
    const std::vector<std::string> expected{"bitmap.emf.png", "bitmap.wmf.png", "lines.png",
                                            "palette.png",    "shapes.emf.png", "shapes.wmf.png"};
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    mfhost::Raster r;
    ASSERT_TRUE(mfhost::ReadRasterFile(out + "/shapes.emf.png", r).ok);
    EXPECT_EQ(r.width, 240);
    EXPECT_EQ(r.height, 160);
}

#if defined(__linux__)
// Without --jobs a batch runs as many conversions as the processors it may use, which a
// narrower affinity (taskset's) lowers; silent on success unless --verbose.
TEST(CliBatch, JobsFollowTheAffinity) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    mftest::TempDir dir;
    // The child inherits the affinity of the thread that starts it.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const auto narrow = RunMetafilter({"convert", SamplePath(""), "--output-dir", dir.File("a"), "--verbose"});
    const auto quiet = RunMetafilter({"convert", SamplePath(""), "--output-dir", dir.File("b")});
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(narrow.status, 0) << narrow.err;
    EXPECT_NE(narrow.err.find("6 of 6 files converted into " + dir.File("a") + " (1 at a time), 0 failed\n"),
              std::string::npos)
        << narrow.err;
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "");
}
#endif

TEST(CliBatch, JsonFoldersAndFormats) {
    mftest::TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out");
    fs::create_directories(in + "/sub");
    fs::copy_file(SamplePath("shapes.emf"), in + "/a.EMF");
    fs::copy_file(SamplePath("lines.wmf"), in + "/sub/b.wmf");
    fs::copy_file(SamplePath("lines.wmf"), in + "/sub/notes.txt");  // not a metafile's name: left alone
    fs::create_directories(dir.File("other"));
    fs::copy_file(SamplePath("lines.wmf"), dir.File("other/b.wmf"));
    auto run =
        RunMetafilter({"convert", in, dir.File("other/b.wmf"), "--output-dir", out, "--format", "bmp", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CountOf(run.out, "\n"), 3u) << run.out;
    EXPECT_EQ(CountOf(run.out, "\"ok\":true"), 3u) << run.out;
    EXPECT_EQ(CountOf(run.out, "\"records\":{\"played\":"), 3u) << run.out;
    EXPECT_TRUE(fs::exists(out + "/b.bmp"));  // other/b.wmf, named on its own
    EXPECT_NE(run.out.find("{\"file\":\"" + in + "/sub/b.wmf\",\"output\":\"" + out +
                           "/sub/b.bmp\",\"ok\":true,\"result\":1,\"width\":400,"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(fs::exists(out + "/a.bmp"));
    EXPECT_FALSE(fs::exists(out + "/sub/notes.bmp"));

    // Back again: a folder of images gives metafiles.
    run = RunMetafilter({"convert", out, "--output-dir", dir.File("back"), "-f", "emf"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir.File("back/a.emf")));
    EXPECT_TRUE(fs::exists(dir.File("back/sub/b.emf")));

    const struct {
        std::vector<std::string> args;
        int status;
        std::string errPart;
    } failures[] = {
        {{"convert", dir.File("nothing-here"), "--output-dir", out}, 1, "nothing-here: no such file or folder\n"},
        {{"convert", "-", "--output-dir", out}, 2, "reads no standard input"},
        {{"convert", in, "--output-dir", out, "-o", "x.png"}, 2, "exclude each other"},
        {{"convert", in, dir.File("x.png"), "--jobs", "2"}, 2, "--jobs applies to a batch"},
        {{"convert", in, "--output-dir", out, "--bpp", "8"}, 2, "--bpp applies to EMF and WMF output only"},
    };
    for (const auto& f : failures) {
        run = RunMetafilter(f.args);
        EXPECT_EQ(run.status, f.status) << run.err;
        EXPECT_NE(run.err.find(f.errPart), std::string::npos) << run.err;
    }
}

}  // namespace
