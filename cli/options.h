// The command line: metafilter COMMAND [ARGUMENTS] [OPTIONS].
#ifndef METAFILTER_CLI_OPTIONS_H
#define METAFILTER_CLI_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mfcli {

enum class Command { Help, Version, Info, Convert };

struct Options {
    Command command = Command::Help;
    std::vector<std::string> files;
    std::optional<int32_t> dpi;     // --dpi N, 0 = the file's own
    bool json = false;              // --json (info)
    int32_t width = 0;              // --width W (convert)
    int32_t height = 0;             // --height H (convert)
    std::optional<int32_t> bpp;     // --bpp 8|24 (convert to a metafile)
    std::string module;             // --module PATH: the filter module to load
};

// False with a one-line reason on a usage error.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

const char* UsageText();

}  // namespace mfcli

#endif
