// The README's command section and the manual page say what --help says.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "cli_run.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text as a Markdown code block: every line indented by four spaces.
std::string Indented(const std::string& text) {
    std::string out, line;
    std::istringstream lines(text);
    while (std::getline(lines, line)) out += (line.empty() ? "" : "    ") + line + "\n";
    return out;
}

// "-\-output\-dir" as roff writes "--output-dir".
std::string Roff(const std::string& option) { return std::regex_replace(option, std::regex("-"), "\\-"); }

TEST(CliDocs, ReadmeAndManualMatchTheHelp) {
    const std::string readme = ReadText(std::string(METAFILTER_SOURCE_DIR) + "/README.md");
    const std::string manual = ReadText(std::string(METAFILTER_SOURCE_DIR) + "/cli/metafilter.1");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    const std::vector<std::vector<std::string>> helps{{"--help"}, {"info", "--help"}, {"convert", "--help"}};
    for (const auto& args : helps) {
        const auto help = mfclitest::RunMetafilter(args);
        ASSERT_EQ(help.status, 0);
        EXPECT_NE(readme.find(Indented(help.out)), std::string::npos)
            << "README.md lacks the output of metafilter " << args[0] << ":\n"
            << help.out;
        // Every option the help names is in the manual page.
        const std::regex option("(^|[ ,])(--?[a-zA-Z][a-zA-Z-]*)");
        for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it) {
            const std::string name = (*it)[2];
            EXPECT_NE(manual.find(Roff(name)), std::string::npos) << "metafilter.1 lacks " << name;
        }
    }
}

}  // namespace
