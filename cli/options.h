// The command line: metafilter COMMAND [ARGUMENTS] [OPTIONS], parsed with CLI11.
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
    std::vector<std::string> files;      // info: the files; convert: the inputs
    std::string output;                  // convert: OUT, or -o FILE; "-" is the standard output; empty in a batch
    std::optional<int32_t> dpi;          // -d/--dpi N, 0 = the file's own
    bool json = false;                   // --json
    bool verbose = false;                // --verbose: say what was written (convert)
    int32_t width = 0;                   // -w/--width W (convert)
    int32_t height = 0;                  // -h/--height H (convert)
    bool fit = false;                    // --fit WxH: width and height are a box (convert)
    std::optional<int32_t> bpp;          // --bpp 8|24 (convert to a metafile)
    std::optional<int> compression;      // --compression 0-9 (PNG output)
    std::string format;                  // -f/--format png|bmp|ppm|pdf|svg|eps|emf|wmf, empty: by extension
    std::string module;                  // --module PATH: the filter module to load
    std::optional<uint32_t> background;  // -b/--background COLOR (0x00RRGGBB): played onto it
    bool transparent = false;            // --transparent: PNG with alpha where nothing was drawn
    bool report = false;                 // --report: what was not drawn, on the standard error
    std::string outputDir;               // --output-dir DIR: a batch, outputs named after the inputs
    int32_t jobs = 0;                    // -j/--jobs N: parallel conversions of a batch, 0 = the cores
    std::string helpText;                // Command::Help: what to print
};

// False with a one-line reason on a usage error; `helpCommand` then names the command the
// mistake was made in ("metafilter" or "metafilter convert"), for the hint to its --help.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error,
                  std::string* helpCommand = nullptr);

}  // namespace mfcli

#endif
