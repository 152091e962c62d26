/*
 * Checks how the metafilter command line is read, at two levels. The parsing tests call
 * ParseOptions in this process through Parse and look at the Options or at part of the error text.
 * The other command-line tests start the program through RunMetafilter and check its exit status
 * and what it printed: 0 for help and version, 2 for a usage error, 1 for a module that cannot be
 * loaded. The JSON text functions are tested directly at the end.
 */
#include <gtest/gtest.h>

#include "json_text.h"
#include "options.h"
#include "cli_run.h"

namespace {

using mfcli::Command;
using mfcli::Options;

// Puts the program name in front as argv[0] and hands the words to ParseOptions. The Options come
// back even when parsing fails, so without error a failure shows only in their values; error is
// emptied on success.
Options Parse(std::vector<std::string> args, std::string* error = nullptr) {
    args.insert(args.begin(), "metafilter");
    std::vector<const char*> argv;
    // The pointers borrow the strings' own storage, so args must not change once this loop has
    // begun.
    for (const std::string& a : args) argv.push_back(a.c_str());
    Options options;
    std::string why;
    const bool ok = mfcli::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, why);
    if (error != nullptr) *error = ok ? "" : why;
    return options;
}

TEST(CliOptions, ParsesCommandsAndValues) {
    // --dpi=0 joins its value while --bpp takes the next word; the second plain word becomes the
    // output, even with options between.
    Options o = Parse({"convert", "in.wmf", "--dpi=0", "out.png", "--bpp", "8", "--module", "m.so"});
    EXPECT_EQ(o.command, Command::Convert);
    EXPECT_EQ(o.files, (std::vector<std::string>{"in.wmf"}));
    EXPECT_EQ(o.output, "out.png");
    // Zero is a value that was given; the later cases without --dpi leave dpi with no value.
    EXPECT_EQ(o.dpi, 0);
    EXPECT_EQ(o.width, 0);
    EXPECT_EQ(o.height, 0);
    EXPECT_EQ(o.bpp, 8);
    EXPECT_EQ(o.module, "m.so");
    // The short forms; -h is the height in convert, "-" a file name.
    o = Parse({"convert", "-", "-w10", "-h", "20", "-f", "BMP", "-o", "-"});
    EXPECT_EQ(o.files, (std::vector<std::string>{"-"}));
    EXPECT_EQ(o.output, "-");
    EXPECT_FALSE(o.dpi.has_value());
    EXPECT_EQ(o.width, 10);
    EXPECT_EQ(o.height, 20);
    EXPECT_FALSE(o.fit);
    // The format name is stored in lower case.
    EXPECT_EQ(o.format, "bmp");
    EXPECT_EQ(Parse({"convert", "a.wmf", "b.png", "-d", "72"}).dpi, 72);
    // The X may be a capital; the one --fit value fills in both sides and sets the flag.
    o = Parse({"convert", "a.wmf", "b.png", "--fit", "640X480"});
    EXPECT_TRUE(o.fit);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    // After -- each word is a file name, so the first --json is the option and the second a file.
    o = Parse({"info", "--json", "--", "-odd-name.wmf", "--json"});
    EXPECT_EQ(o.command, Command::Info);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.files, (std::vector<std::string>{"-odd-name.wmf", "--json"}));
    EXPECT_FALSE(o.dpi.has_value());
    EXPECT_EQ(Parse({"--version"}).command, Command::Version);
    EXPECT_EQ(Parse({"info", "a.wmf", "--help"}).command, Command::Help);
    EXPECT_EQ(Parse({"info", "a.wmf", "-h"}).command, Command::Help);
    EXPECT_EQ(Parse({"convert", "a.wmf", "--help"}).command, Command::Help);
}

TEST(CliOptions, UsageErrors) {
    const struct {
        std::vector<std::string> args;
        // Looked for anywhere in the message; it must not be empty, since an empty part is found
        // in any text.
        const char* errorPart;
    } cases[] = {
        {{}, "no command"},
        {{"draw", "a.wmf"}, "unknown command 'draw'"},
        {{"info"}, "FILE is required"},
        {{"convert", "a.wmf"}, "an input and an output"},
        {{"convert", "a.wmf", "b.png", "c.png"}, "an input and an output"},
        {{"convert", "a.wmf", "b.png", "-o", "c.png"}, "with --output needs one input"},
        {{"info", "a.wmf", "--dpi"}, "--dpi: 1 required N missing"},
        {{"info", "a.wmf", "--dpi", "-5"}, "from 0 to 100000"},
        {{"info", "a.wmf", "--dpi", "12x"}, "not '12x'"},
        {{"info", "a.wmf", "--dpi", "100001"}, "from 0 to 100000"},
        {{"info", "a.wmf", "--width", "10"}, "not expected: --width"},
        {{"convert", "a.wmf", "b.png", "--bogus"}, "not expected: --bogus"},
        {{"convert", "a.wmf", "b.png", "--width", "0"}, "from 1 to 1048576"},
        {{"convert", "a.wmf", "b.png", "-h"}, "--height: 1 required H missing"},
        {{"convert", "a.wmf", "b.emf", "--bpp", "16"}, "--bpp: wants one of 8, 24, not '16'"},
        {{"convert", "a.wmf", "b", "--format", "gif"},
         "--format: wants one of png, bmp, ppm, pdf, svg, eps, emf, wmf, not 'gif'"},
        // Sizes in pixels set the resolution; --fit gives both sides.
        {{"convert", "a.wmf", "b.png", "-d", "300", "-w", "100"},
         "--dpi and --width/--height exclude each other: a size in pixels sets the resolution"},
        {{"convert", "a.wmf", "b.png", "--fit", "10x10", "-d", "0"}, "--dpi and --fit exclude each other"},
        {{"convert", "a.wmf", "b.png", "--fit", "10x10", "-h", "5"}, "--fit and --width/--height exclude each other"},
        {{"convert", "a.wmf", "b.png", "--fit", "10"}, "--fit: wants WxH, two whole numbers from 1 to 1048576"},
        {{"convert", "a.wmf", "b.png", "--fit", "0x5"}, "not '0x5'"},
        {{"convert", "a.wmf", "b.png", "--fit", "5x-5"}, "not '5x-5'"},
    };
    for (const auto& c : cases) {
        std::string error;
        // A command line accepted by mistake leaves error empty, where no part is found, so it
        // fails this check too.
        Parse(c.args, &error);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << "'" << error << "' for " << c.errorPart;
    }
}

// The whole standard error is compared. The hint names the subcommand once one is recognised;
// 'draw' is none, so its hint is the general --help.
TEST(CliOptions, UsageErrorsAreOneLineAndAHint) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"convert", "only-one.wmf"},
         "metafilter: convert needs an input and an output file\nTry 'metafilter convert --help' for more information.\n"},
        {{"info", "--dpi", "x", "a.wmf"},
         "metafilter: --dpi: wants a whole number from 0 to 100000, not 'x'\n"
         "Try 'metafilter info --help' for more information.\n"},
        {{"draw"}, "metafilter: unknown command 'draw'\nTry 'metafilter --help' for more information.\n"},
    };
    for (const auto& c : cases) {
        const auto run = mfclitest::RunMetafilter(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST(CliOptions, HelpAndVersion) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> parts;
    } cases[] = {
        {{"--help"}, {"usage: metafilter info FILE... [OPTIONS]\n", "convert ", "-V,--version"}},
        {{"-h"}, {"usage: metafilter info FILE... [OPTIONS]\n"}},
        {{"info", "--help"}, {"usage: metafilter info FILE...", "--json", "-d,--dpi N"}},
        {{"convert", "--help"}, {"usage: metafilter convert IN OUT", "-w,--width W", "-h,--height H", "-f,--format"}},
    };
    for (const auto& c : cases) {
        const auto help = mfclitest::RunMetafilter(c.args);
        EXPECT_EQ(help.status, 0);
        for (const std::string& part : c.parts)
            EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
    }
    const auto version = mfclitest::RunMetafilter({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("metafilter ") + METAFILTER_VERSION_TEXT + "\n");
}

TEST(CliOptions, ModuleThatCannotBeLoaded) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> environment;
        std::string errPart;
    } cases[] = {
        {{"info", "--module", "/nonexistent/libmetafilter.so", "x.wmf"}, {}, "/nonexistent/libmetafilter.so: "},
        {{"info", "x.wmf"}, {"METAFILTER_MODULE=/nonexistent/env.so"}, "/nonexistent/env.so: "},
    };
    for (const auto& c : cases) {
        const auto run = mfclitest::RunMetafilter(c.args, c.environment);
        EXPECT_EQ(run.status, 1);
        // rfind from position 0 matches only at the start, so the message must begin this way; the
        // reason that follows the path is left open.
        EXPECT_EQ(run.err.rfind("metafilter: cannot load the filter module: " + c.errPart, 0), 0u) << run.err;
    }
}

TEST(JsonText, Escaping) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\xe2\x82\xac \xf0\x9f\x98\x80", "\"\xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"\xc3", "\"\\ufffd\""},                                   // cut short
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                        // overlong
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
        {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(mfcli::JsonString(c.in), c.out);
    // Members come out in the order added, without spaces, and the number unquoted.
    EXPECT_EQ(mfcli::JsonObject().Add("a", "x").Add("b", int64_t{-7}).Text(), "{\"a\":\"x\",\"b\":-7}");
    EXPECT_EQ(mfcli::JsonObject().Text(), "{}");
}

}  // namespace
