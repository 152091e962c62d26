// Where a conversion writes: a regular file is replaced only by a complete one, a link is
// followed, a FIFO or a device is written in place and never removed, and a failure keeps
// what was there before.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "cli_run.h"
#include "record_builder.h"

namespace {

using mfclitest::RunMetafilter;
using mfclitest::SamplePath;
namespace fs = std::filesystem;

const mftest::Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool StartsWith(const mftest::Bytes& bytes, const mftest::Bytes& head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

size_t Entries(const std::string& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

mode_t KindOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST(CliOutputPaths, ALinkIsFollowedAndStaysALink) {
    mftest::TempDir dir;
    const std::string target = dir.Write("target.png", {'o', 'l', 'd'});
    const std::string link = dir.File("link.png");
    ASSERT_EQ(symlink("target.png", link.c_str()), 0);
    const auto run = RunMetafilter({"convert", SamplePath("shapes.emf"), link});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(KindOf(link), S_IFLNK);
    EXPECT_TRUE(StartsWith(mftest::ReadFileBytes(target), kPngSignature));
    // A link to a name not there yet makes the file it names.
    const std::string dangling = dir.File("dangling.emf");
    ASSERT_EQ(symlink("made.emf", dangling.c_str()), 0);
    const auto save = RunMetafilter({"convert", target, dangling});
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(KindOf(dangling), S_IFLNK);
    EXPECT_EQ(KindOf(dir.File("made.emf")), S_IFREG);
    EXPECT_EQ(Entries(dir.path()), 4u);  // no temporary left beside them
}

// What a conversion writes into a FIFO is what it writes into a file, EMF included (whose
// header the module writes again at the end, so it is made whole first).
TEST(CliOutputPaths, AFifoIsWrittenInPlace) {
    mftest::TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* format : {"png", "emf", "wmf"}) {
        SCOPED_TRACE(format);
        const std::string in = std::string(format) == "png" ? SamplePath("shapes.wmf") : SamplePath("bitmap.wmf");
        const std::string file = dir.File(std::string("file.") + format);
        ASSERT_EQ(RunMetafilter({"convert", in, file, "-f", format}).status, 0);
        mftest::Bytes got;
        std::thread reader([&] { got = mftest::ReadFileBytes(fifo); });
        const auto run = RunMetafilter({"convert", in, fifo, "-f", format});
        // Should the command not have opened the FIFO, the reader still waits for a writer.
        const int unblock = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (unblock >= 0) close(unblock);
        reader.join();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(KindOf(fifo), S_IFIFO);
        EXPECT_EQ(got, mftest::ReadFileBytes(file));
    }
}

// Device nodes made in the test's folder: a write that fails (the full device) is an error
// and the node stays; one that succeeds (the null device) leaves it as it was too.
TEST(CliOutputPaths, DevicesAreWrittenInPlaceAndNeverRemoved) {
    mftest::TempDir dir;
    const std::string full = dir.File("full"), null = dir.File("null");
    if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
        mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
    const std::string png = dir.File("in.png");
    ASSERT_EQ(RunMetafilter({"convert", SamplePath("shapes.emf"), png}).status, 0);
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"convert", SamplePath("shapes.emf"), full, "-f", "png"}, 1},
        {{"convert", SamplePath("shapes.emf"), full, "-f", "bmp"}, 1},
        {{"convert", png, full, "-f", "emf"}, 1},
        {{"convert", png, full, "-f", "wmf"}, 1},
        {{"convert", SamplePath("shapes.emf"), null, "-f", "png"}, 0},
        {{"convert", png, null, "-f", "wmf"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2] + " " + c.args.back());
        const auto run = RunMetafilter(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 1) {
            EXPECT_NE(run.err.find(c.args[2] + ": "), std::string::npos) << run.err;
        }
        EXPECT_EQ(KindOf(full), S_IFCHR);
        EXPECT_EQ(KindOf(null), S_IFCHR);
    }
    EXPECT_EQ(Entries(dir.path()), 3u);
}

TEST(CliOutputPaths, ThingsThatAreNoFileAreRefusedClearly) {
    mftest::TempDir dir;
    fs::create_directory(dir.File("folder.png"));
    const auto run = RunMetafilter({"convert", SamplePath("shapes.emf"), dir.File("folder.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("folder.png: is a folder"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(dir.File("folder.png")));
}

// A small filesystem filled up: every kind of output fails with the earlier file of its
// name kept whole and nothing left beside it.
TEST(CliOutputPaths, AFullFilesystemKeepsTheEarlierFiles) {
    mftest::TempDir dir;
    const std::string small = dir.File("small");
    fs::create_directory(small);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "mounting a small filesystem is not permitted here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};
    const std::string png = dir.File("in.png");
    ASSERT_EQ(RunMetafilter({"convert", SamplePath("shapes.emf"), png, "-w", "600"}).status, 0);
    const mftest::Bytes old(1000, 0x42);
    const char* names[] = {"a.png", "b.bmp", "c.ppm", "d.emf", "e.wmf", "f.png"};
    for (const char* name : names) dir.Write(std::string("small/") + name, old);
    {
        // Fill what is left.
        const int fd = open((small + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::vector<uint8_t> block(4096, 0);
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }
    const size_t before = Entries(small);
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string in;
    } cases[] = {
        {"a.png", {"-w", "600"}, SamplePath("shapes.emf")},
        {"b.bmp", {"-w", "600"}, SamplePath("shapes.emf")},
        {"c.ppm", {"-w", "600"}, SamplePath("shapes.emf")},
        {"d.emf", {}, png},
        {"e.wmf", {}, png},
        {"f.png", {"-w", "600", "--transparent"}, SamplePath("shapes.emf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"convert", c.in, small + "/" + c.name};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = RunMetafilter(args);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(mftest::ReadFileBytes(small + "/" + c.name), old);
        EXPECT_EQ(Entries(small), before);
    }
}

TEST(CliOutputPaths, MetafileToMetafileWantsAnExplicitFormat) {
    mftest::TempDir dir;
    const mftest::Bytes old = {'k', 'e', 'e', 'p'};
    const std::string out = dir.Write("out.emf", old);
    const auto run = RunMetafilter({"convert", SamplePath("shapes.emf"), out});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--output-dir"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("-f emf"), std::string::npos) << run.err;
    EXPECT_EQ(mftest::ReadFileBytes(out), old);
    // Asked for, it is a picture of the metafile saved as one.
    const auto asked = RunMetafilter({"convert", SamplePath("shapes.wmf"), out, "-f", "emf"});
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_NE(mftest::ReadFileBytes(out), old);
}

// Every subcommand that writes on the standard output fails when that write fails.
TEST(CliOutputPaths, AFullStandardOutputIsAFailure) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    mftest::TempDir dir;
    const std::vector<std::vector<std::string>> commands = {
        {"info", SamplePath("shapes.emf")},
        {"info", "--json", SamplePath("shapes.emf")},
        {"convert", "--json", SamplePath("shapes.emf"), dir.File("a.png")},
        {"convert", SamplePath("shapes.emf"), "-", "-f", "png"},
        {"convert", SamplePath("shapes.emf"), "-", "-f", "emf"},
        {"convert", "--json", SamplePath("shapes.emf"), "--output-dir", dir.File("batch")},
        {"--version"},
        {"--help"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto run = RunMetafilter(args, {}, {}, "/dev/full");
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("standard output"), std::string::npos) << run.err;
    }
}

}  // namespace
