// The font table kept between processes: read back as written while everything it was
// made from holds, and refused as soon as anything of it has changed, is damaged, or
// cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "input_limits.h"
#include "record_builder.h"
#include "text/font_table_file.h"

namespace {

namespace fs = std::filesystem;
using gdi::text::KeptFont;

// Sets a path's time of change well into the past, so that any change the test makes
// later is seen even where the system's clock moves in steps of milliseconds.
void Age(const std::string& path) {
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0) << path;
}

KeptFont Answer(const std::string& request, int weight, bool italic, const std::string& path, bool bold) {
    KeptFont k;
    k.request = request;
    k.weight = weight;
    k.italic = italic;
    k.file.path = path;
    k.file.index = 2;
    k.file.family = "Some Family";
    k.file.synthesizeBold = bold;
    k.file.synthesizeItalic = italic;
    return k;
}

bool Same(const std::vector<KeptFont>& a, const std::vector<KeptFont>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].request != b[i].request || a[i].weight != b[i].weight || a[i].italic != b[i].italic ||
            a[i].file.path != b[i].file.path || a[i].file.index != b[i].file.index ||
            a[i].file.family != b[i].file.family || a[i].file.synthesizeBold != b[i].file.synthesizeBold ||
            a[i].file.synthesizeItalic != b[i].file.synthesizeItalic)
            return false;
    return true;
}

// A configuration's files and folders and two font files, all aged.
struct FontSetup {
    mftest::TempDir dir;
    std::string config, fonts, regular, bold, absent, table;
    std::vector<std::string> checked;
    std::vector<KeptFont> answers;
    FontSetup() {
        config = dir.Write("fonts.conf", {'<', '/', '>'});
        fonts = dir.File("fonts");
        fs::create_directories(fonts);
        regular = dir.Write("fonts/Regular.ttf", mftest::Bytes(100, 1));
        bold = dir.Write("fonts/Bold.ttf", mftest::Bytes(120, 2));
        absent = dir.File("user-fonts.conf");
        table = dir.File("cache/metafilter/font-table");
        for (const std::string& p : {config, fonts, regular, bold, dir.path()}) Age(p);
        checked = {config, fonts, absent};
        answers = {Answer("Liberation Sans", 400, false, regular, false),
                   Answer("Liberation Sans", 700, true, bold, false),
                   Answer("Not Installed", 700, false, regular, true),
                   Answer(std::string("\x01") + "serif", 400, false, bold, false)};
    }
};

TEST(FontTableFile, ReadBackAsWrittenWhileEverythingHolds) {
    FontSetup s;
    ASSERT_TRUE(gdi::text::WriteFontTable(s.table, s.checked, s.answers));  // its folders made
    std::vector<KeptFont> back;
    ASSERT_TRUE(gdi::text::ReadFontTable(s.table, &back));
    EXPECT_TRUE(Same(back, s.answers));
    // Written whole under another name and renamed: nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(s.table).parent_path()), fs::directory_iterator{}), 1);
    // A second write replaces the first.
    s.answers.pop_back();
    ASSERT_TRUE(gdi::text::WriteFontTable(s.table, s.checked, s.answers));
    ASSERT_TRUE(gdi::text::ReadFontTable(s.table, &back));
    EXPECT_TRUE(Same(back, s.answers));
}

TEST(FontTableFile, AnyChangeOfWhatItWasMadeFromMakesItStale) {
    const struct {
        const char* name;
        std::function<void(FontSetup&)> change;
    } cases[] = {
        {"a configuration file rewritten", [](FontSetup& s) { std::ofstream(s.config) << "<fontconfig/>"; }},
        {"a file added to a font folder", [](FontSetup& s) { s.dir.Write("fonts/New.ttf", {1}); }},
        {"a path that was missing now there", [](FontSetup& s) { s.dir.Write("user-fonts.conf", {1}); }},
        {"a font file the table names replaced",
         [](FontSetup& s) {
             fs::remove(s.bold);
             s.dir.Write("fonts/Bold.ttf", mftest::Bytes(120, 2));
         }},
        {"a font file the table names gone", [](FontSetup& s) { fs::remove(s.regular); }},
        {"the environment that steers fontconfig", [](FontSetup& s) { setenv("FONTCONFIG_PATH", s.dir.path().c_str(), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontSetup s;
        unsetenv("FONTCONFIG_PATH");
        ASSERT_TRUE(gdi::text::WriteFontTable(s.table, s.checked, s.answers));
        std::vector<KeptFont> back;
        ASSERT_TRUE(gdi::text::ReadFontTable(s.table, &back));
        c.change(s);
        EXPECT_FALSE(gdi::text::ReadFontTable(s.table, &back));
        EXPECT_TRUE(back.empty());
        unsetenv("FONTCONFIG_PATH");
    }
}

TEST(FontTableFile, ADamagedTableIsNotUsed) {
    FontSetup s;
    ASSERT_TRUE(gdi::text::WriteFontTable(s.table, s.checked, s.answers));
    const mftest::Bytes whole = mftest::ReadFileBytes(s.table);
    std::vector<KeptFont> back;
    // Cut anywhere short of its end.
    for (size_t size = 0; size < whole.size(); size += 7) {
        std::ofstream(s.table, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(size));
        EXPECT_FALSE(gdi::text::ReadFontTable(s.table, &back)) << size;
    }
    // A line of another kind, an answer out of range, a heading of another version, and
    // more bytes than a table may have.
    const std::string text(whole.begin(), whole.end());
    const std::string damaged[] = {
        text.substr(0, text.size() - 4) + "what\tever\nend\n",
        text.substr(0, text.size() - 4) + "font\tA\t4000\t0\t" + s.regular + "\t0\tA\t0\t0\nend\n",
        "metafilter font table 0" + text.substr(text.find('\n')),
        text + std::string(mf_limits::kMaxFontTableBytes, '#'),
    };
    for (const std::string& d : damaged) {
        std::ofstream(s.table, std::ios::binary | std::ios::trunc) << d;
        EXPECT_FALSE(gdi::text::ReadFontTable(s.table, &back));
        EXPECT_TRUE(back.empty());
    }
    EXPECT_FALSE(gdi::text::ReadFontTable(s.dir.File("no-such-table"), &back));
}

TEST(FontTableFile, WhatCannotBeWrittenIsLeftOut) {
    FontSetup s;
    // A name with a tab or a line break is left out; the rest is kept, up to the limit.
    std::vector<KeptFont> answers = {Answer("Tab\tFace", 400, false, s.regular, false),
                                     Answer("Line\nFace", 400, false, s.regular, false)};
    for (size_t i = 0; i < mf_limits::kMaxKeptFontAnswers + 5; ++i)
        answers.push_back(Answer("Face " + std::to_string(i), 400, false, s.regular, false));
    ASSERT_TRUE(gdi::text::WriteFontTable(s.table, s.checked, answers));
    std::vector<KeptFont> back;
    ASSERT_TRUE(gdi::text::ReadFontTable(s.table, &back));
    ASSERT_EQ(back.size(), mf_limits::kMaxKeptFontAnswers);
    EXPECT_EQ(back.front().request, "Face 0");
    // A folder that cannot be made (a file stands in its way): nothing written, nothing left.
    const std::string blocked = s.dir.File("fonts.conf/metafilter/font-table");
    EXPECT_FALSE(gdi::text::WriteFontTable(blocked, s.checked, s.answers));
    EXPECT_FALSE(gdi::text::WriteFontTable("", s.checked, s.answers));
    EXPECT_FALSE(gdi::text::WriteFontTable("relative/font-table", s.checked, s.answers));
    EXPECT_FALSE(fs::exists("relative"));
}

TEST(FontTableFile, KeptInTheUsersCacheFolder) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedCache = cache != nullptr ? cache : "", savedHome = home != nullptr ? home : "";
    setenv("XDG_CACHE_HOME", "/c", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(gdi::text::FontTablePath(), "/c/metafilter/font-table");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(gdi::text::FontTablePath(), "/h/.cache/metafilter/font-table");
    setenv("XDG_CACHE_HOME", "relative", 1);  // a relative cache folder is to be ignored
    EXPECT_EQ(gdi::text::FontTablePath(), "/h/.cache/metafilter/font-table");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
    EXPECT_EQ(gdi::text::FontTablePath(), "");
    if (cache != nullptr) setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    if (home != nullptr) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
