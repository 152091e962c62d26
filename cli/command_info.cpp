// metafilter info: what fltInfo reports for each file.
#include <cstdio>

#include "commands.h"
#include "file_bytes.h"
#include "raster_io.h"
#include "standard_streams.h"
#include "json_text.h"
#include "result_text.h"

namespace mfcli {

namespace {

const char* FormatName(int32_t formatCode) {
    if (formatCode == FORMAT_EMF) return "emf";
    if (formatCode == FORMAT_WMF) return "wmf";
    return "unknown";
}

void PrintInfoLine(const std::string& file, const mfhost::PictureInfo& info) {
    std::printf("%s: %s, %d x %d pixels, %d bits per pixel, %u bytes, %d x %d dpi\n", file.c_str(),
                info.formatCode == FORMAT_EMF   ? "EMF"
                : info.formatCode == FORMAT_WMF ? "WMF"
                                                : "unknown format",
                info.width, info.height, info.bitsPerPixel, info.sizeInBytes, info.xResolution, info.yResolution);
}

// Writes the same values as PrintInfoLine, with the format in lower case and "unknown" for a code
// that is neither EMF nor WMF.
void PrintInfoJson(const std::string& file, const mfhost::PictureInfo& info) {
    JsonObject o;
    o.Add("file", file)
        .Add("format", FormatName(info.formatCode))
        .Add("width", info.width)
        .Add("height", info.height)
        .Add("bitsPerPixel", info.bitsPerPixel)
        .Add("sizeInBytes", static_cast<int64_t>(info.sizeInBytes))
        .Add("xResolution", info.xResolution)
        .Add("yResolution", info.yResolution);
    std::printf("%s\n", o.Text().c_str());
}

// The number goes into its own "result" field, so the error text is built from DescribeResult here
// and not from ResultText, which would append the number again.
void PrintFailureJson(const std::string& file, const mfhost::Outcome& outcome) {
    JsonObject o;
    std::string error = mfhost::DescribeResult(outcome.result);
    if (!outcome.detail.empty()) error += ": " + outcome.detail;
    o.Add("file", file).Add("result", outcome.result).Add("error", error);
    std::printf("%s\n", o.Text().c_str());
}

}  // namespace

// One module serves all the files. A file that cannot be queried sets the exit status and the loop
// goes on, while a standard input that cannot be read or stored ends the run at once.
int RunInfo(const Options& options) {
    mfhost::FilterModule module;
    if (!OpenModule(options, module)) return kExitFailure;
    const int32_t dpi = options.dpi.value_or(96);
    int status = kExitSuccess;
    // Declared outside the loop so that a later "-" can use the same copy.
    TempFile standardInput;  // the module opens files by name
    bool inputRead = false;
    for (const std::string& file : options.files) {
        mfhost::PictureInfo info;
        std::string path = file, error;
        if (IsStandardStream(file)) {
            std::vector<uint8_t> bytes;
            // Standard input can be consumed only once, so the first "-" reads and stores it and
            // later ones skip to the stored path. The chain stops at the first step that fails,
            // and error then holds that step's reason.
            if (!inputRead &&
                (!ReadStandardInput(mfhost::kMaxRasterFileBytes, bytes, error) || !standardInput.Create(error) ||
                 !mfhost::WriteWholeFile(standardInput.path(), bytes, error))) {
                PrintError("standard input: " + error);
                return kExitFailure;
            }
            inputRead = true;
            path = standardInput.path();
        }
        // Queries by path but reports by file, so the output shows "-" and not the name of the
        // temporary copy.
        const mfhost::Outcome outcome = mfhost::QueryPicture(module, path, dpi, info);
        if (outcome.ok()) {
            options.json ? PrintInfoJson(file, info) : PrintInfoLine(file, info);
            continue;
        }
        status = kExitFailure;
        if (options.json) PrintFailureJson(file, outcome);
        else PrintError(file + ": " + ResultText(outcome));
    }
    std::fflush(stdout);
    return status;
}

}  // namespace mfcli
