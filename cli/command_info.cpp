// metafilter info: what fltInfo reports for each file.
#include <cstdio>
#include <filesystem>

#include "batch_plan.h"

#include "commands.h"
#include "file_bytes.h"
#include "raster_io.h"
#include "standard_streams.h"
#include "json_text.h"
#include "result_text.h"
#include "truncation.h"

namespace mfcli {

namespace {

// Lower-case names for the JSON output; the plain line spells its own in capitals. A code other
// than these two gives "unknown", so the field stays a string.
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

// The size is unsigned, as the %u of the plain line shows, and is widened so that one of
// 3000000000 bytes stays positive in the JSON.
void PrintInfoJson(const std::string& file, const mfhost::PictureInfo& info) {
    JsonObject o;
    o.Add("file", file)
        .AddBool("ok", true)
        .Add("result", RESULT_SUCCESS)
        .Add("format", FormatName(info.formatCode))
        .Add("width", info.width)
        .Add("height", info.height)
        .Add("bitsPerPixel", info.bitsPerPixel)
        .Add("sizeInBytes", static_cast<int64_t>(info.sizeInBytes))
        .Add("xResolution", info.xResolution)
        .Add("yResolution", info.yResolution);
    std::printf("%s\n", o.Text().c_str());
}

// Shares "file", "ok" and "result" with the success record, so a reader can branch on "ok" before
// looking for the picture's fields or "error".
void PrintFailureJson(const std::string& file, const mfhost::Outcome& outcome, const std::string& error) {
    JsonObject o;
    o.Add("file", file).AddBool("ok", false).Add("result", outcome.result).Add("error", error);
    std::printf("%s\n", o.Text().c_str());
}

// A folder stands for the metafiles in it and its subfolders, sorted, as in a batch.
std::vector<std::string> ExpandFolders(const std::vector<std::string>& names) {
    std::vector<std::string> files;
    // A raster output kind makes PlanBatch pick .wmf and .emf files from a folder. The output
    // names it plans are dropped.
    OutputKind raster;
    raster.raster = mfhost::RasterFormat::Png;
    for (const std::string& name : names) {
        std::error_code ec;
        // A name that does not exist is no directory either, so it is passed on and QueryPicture
        // reports it; the error_code form keeps the test from throwing.
        if (IsStandardStream(name) || !std::filesystem::is_directory(name, ec)) {
            files.push_back(name);
            continue;
        }
        // Each folder is planned by itself, so a file reached through two arguments is listed
        // twice, and a folder without metafiles adds nothing.
        for (const BatchItem& item : PlanBatch({name}, "", raster).items) files.push_back(item.in);
    }
    return files;
}

}  // namespace

int RunInfo(const Options& options) {
    mfhost::FilterModule module;
    if (!OpenModule(options, module)) return kExitFailure;
    const int32_t dpi = options.dpi.value_or(96);
    int status = kExitSuccess;
    TempFile standardInput;  // the module opens files by name
    bool inputRead = false;
    for (const std::string& file : ExpandFolders(options.files)) {
        mfhost::PictureInfo info;
        std::string path = file, error;
        if (IsStandardStream(file)) {
            std::vector<uint8_t> bytes;
            // Standard input can be read only once, so a second mention of it reuses the temporary
            // file. Failing here ends the run, while a file that cannot be queried only sets the
            // exit status.
            if (!inputRead &&
                (!ReadStandardInput(mfhost::kMaxRasterFileBytes, bytes, error) || !standardInput.Create(error) ||
                 !mfhost::WriteWholeFile(standardInput.path(), bytes, error))) {
                PrintError("standard input: " + error);
                return kExitFailure;
            }
            inputRead = true;
            path = standardInput.path();
        }
        const mfhost::Outcome outcome = mfhost::QueryPicture(module, path, dpi, info);
        if (outcome.ok()) {
            // Prints the name as given, not the temporary path the module opened.
            options.json ? PrintInfoJson(file, info) : PrintInfoLine(file, info);
            continue;
        }
        status = kExitFailure;
        if (options.json) PrintFailureJson(file, outcome, FailureText(path, outcome, false));
        else PrintError(file + ": " + FailureText(path, outcome));
    }
    std::fflush(stdout);
    return status;
}

}  // namespace mfcli
