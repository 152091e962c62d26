#include "options.h"

#include <cstring>
#include <string_view>

namespace mfcli {

namespace {

bool ParseNumber(std::string_view text, int64_t low, int64_t high, int32_t& value) {
    if (text.empty() || text.size() > 10) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    value = static_cast<int32_t>(v);
    return true;
}

constexpr int64_t kMaxDpi = 100000;
constexpr int64_t kMaxSide = 1 << 20;

}  // namespace

const char* UsageText() {
    return "usage:\n"
           "  metafilter info FILE... [--dpi N] [--json]\n"
           "      what the filter reports for each metafile: format, size in pixels, bits per pixel,\n"
           "      size in bytes and resolution (at N dots per inch, default 96; 0 = the file's own)\n"
           "  metafilter convert IN OUT [--dpi N] [--width W] [--height H] [--bpp 8|24]\n"
           "      a metafile (WMF or EMF) to PNG, BMP or PPM, or a PNG, BMP or PPM image to EMF or WMF,\n"
           "      by OUT's extension; --width/--height size the picture (one alone keeps the aspect),\n"
           "      --bpp chooses 24 (default) or 8 bits per pixel for a metafile written\n"
           "  metafilter --help | --version\n"
           "options:\n"
           "  --module PATH   the filter module to load (default: METAFILTER_MODULE, or\n"
           "                  libmetafilter.so next to the program or in ../lib)\n";
}

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    options = Options{};
    if (argc < 2) {
        error = "no command given";
        return false;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        options.command = Command::Help;
        return true;
    }
    if (first == "--version" || first == "-V") {
        options.command = Command::Version;
        return true;
    }
    if (first == "info") options.command = Command::Info;
    else if (first == "convert") options.command = Command::Convert;
    else {
        error = "unknown command '" + std::string(first) + "'";
        return false;
    }
    const bool convert = options.command == Command::Convert;

    bool onlyFiles = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.command = Command::Help;
            return true;
        }
        if (arg == "--json" && !convert) {
            options.json = true;
            continue;
        }
        // Options with a value: "--name value" or "--name=value".
        std::string_view name = arg, value;
        bool haveValue = false;
        if (size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            haveValue = true;
        }
        const bool known = name == "--dpi" || name == "--module" ||
                           (convert && (name == "--width" || name == "--height" || name == "--bpp"));
        if (!known) {
            error = "unknown option '" + std::string(arg) + "' for " + std::string(first);
            return false;
        }
        if (!haveValue) {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        int32_t number = 0;
        if (name == "--module") {
            options.module = std::string(value);
        } else if (name == "--dpi") {
            if (!ParseNumber(value, 0, kMaxDpi, number)) {
                error = "--dpi wants a whole number from 0 to 100000, not '" + std::string(value) + "'";
                return false;
            }
            options.dpi = number;
        } else if (name == "--bpp") {
            if (value != "8" && value != "24") {
                error = "--bpp wants 8 or 24, not '" + std::string(value) + "'";
                return false;
            }
            options.bpp = value == "8" ? 8 : 24;
        } else {
            if (!ParseNumber(value, 1, kMaxSide, number)) {
                error = std::string(name) + " wants a whole number from 1 to 1048576, not '" + std::string(value) + "'";
                return false;
            }
            (name == "--width" ? options.width : options.height) = number;
        }
    }
    if (options.command == Command::Info && options.files.empty()) {
        error = "info needs at least one file";
        return false;
    }
    if (convert && options.files.size() != 2) {
        error = "convert needs an input and an output file";
        return false;
    }
    return true;
}

}  // namespace mfcli
