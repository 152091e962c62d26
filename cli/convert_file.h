// One conversion: a metafile to a raster file or a raster file to a metafile, from a file
// or the standard input to a file or the standard output. The single convert and every
// worker of a batch go through it.
#ifndef METAFILTER_CLI_CONVERT_FILE_H
#define METAFILTER_CLI_CONVERT_FILE_H

#include <mutex>
#include <optional>
#include <string>

#include "filter_host.h"
#include "options.h"
#include "playback_report.h"
#include "raster_io.h"
#include "vector_output.h"

namespace mfcli {

// What a conversion writes: a raster format, a vector document, or FORMAT_EMF / FORMAT_WMF.
struct OutputKind {
    mfhost::RasterFormat raster = mfhost::RasterFormat::Unknown;
    std::optional<mfhost::VectorFormat> vector;
    int32_t metafile = 0;
    bool known() const { return metafile != 0 || vector || raster != mfhost::RasterFormat::Unknown; }
    const char* extension() const;
};

// By the --format name when one is given, else by the path's extension.
OutputKind OutputKindFor(const std::string& format, const std::string& path);

// Whether --bpp and --transparent suit the output kind; prints why not.
bool OutputOptionsFit(const Options& options, const OutputKind& kind);

// The filter module, loaded on first need and shared by every conversion of one run.
class ModuleSource {
public:
    explicit ModuleSource(std::string explicitPath) : explicitPath_(std::move(explicitPath)) {}
    // Null with the reason when it cannot be loaded.
    const mfhost::FilterModule* Get(std::string& error);

private:
    std::mutex lock_;
    std::string explicitPath_;
    mfhost::FilterModule module_;
    bool tried_ = false;
    std::string error_;
};

struct ConvertResult {
    int status = 0;       // kExitSuccess, kExitFailure or kExitUsage
    int32_t result = 1;   // the result code: the module's, or the host's own (result_text.h)
    std::string message;  // on failure: "FILE: what went wrong"
    int32_t width = 0;    // the picture written
    int32_t height = 0;
    std::string note;     // a remark for the standard error that does not fail the run
    bool played = false;  // a metafile was played: the report is its
    mfhost::PlaybackReport report;
    bool vector = false;  // a vector document was written: its islands
    uint32_t islands = 0;
    std::vector<std::pair<std::string, uint32_t>> islandRecords;
};

// Display name of a path: "-" stands for the standard input or output.
std::string InputName(const std::string& path);
std::string OutputName(const std::string& path);

ConvertResult ConvertFile(ModuleSource& modules, const Options& options, const std::string& in, const std::string& out,
                          const OutputKind& kind);

// The pixels a conversion of the metafile IN would play, from the module's look at its
// header alone; 0 for anything else (an image, a file the module refuses).
uint64_t PixelsToPlay(ModuleSource& modules, const Options& options, const std::string& in);

}  // namespace mfcli

#endif
