// The host's side of the filter module: it owns the argument blocks, opens the imaging
// kernel's file for fltInfo, implements the load and save callbacks and checks that the
// module keeps to the row contract.
#ifndef METAFILTER_HOST_FILTER_HOST_H
#define METAFILTER_HOST_FILTER_HOST_H

#include <cstdint>
#include <optional>
#include <string>

#include "module_loader.h"
#include "raster.h"

namespace mfhost {

// A result code (the module's, or one of result_text.h) and, when there is more to say,
// a detail for the message.
struct Outcome {
    int32_t result = RESULT_SUCCESS;
    std::string detail;
    bool ok() const { return result == RESULT_SUCCESS; }
};
// "not a metafile", or "read error: No such file or directory".
std::string DescribeOutcome(const Outcome& outcome);

// What fltInfo reported.
struct PictureInfo {
    int32_t formatCode = 0;  // FORMAT_WMF or FORMAT_EMF
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint32_t sizeInBytes = 0;
    int32_t xResolution = 0;
    int32_t yResolution = 0;
    int32_t rowOrder = 0;
    int32_t dpi = 0;  // the resolution the module was asked at, as it left it (an EMF's own for 0)
};

// Asks fltInfo about the file at `dpi` dots per inch (0: the file's own resolution).
Outcome QueryPicture(const FilterModule& module, const std::string& path, int32_t dpi, PictureInfo& info);

struct LoadOptions {
    int32_t dpi = 96;  // 0: the file's own resolution
    // Target size; 0 leaves the size fltInfo reports, and when only one is given the other
    // follows the picture's aspect. An EMF is drawn at the size; a WMF, whose size follows
    // from the resolution, is drawn at the smallest resolution whose size covers it and
    // resampled to it with an area filter (resample.h).
    int32_t width = 0;
    int32_t height = 0;
    // The colour (0x00RRGGBB) the picture is played onto instead of the module's white:
    // what shows wherever the metafile draws nothing, and what raster operations that
    // read the background see.
    std::optional<uint32_t> background;
    // Two plays, onto white and onto black, give the raster an alpha channel (coverage.h).
    bool transparent = false;
    // width and height are a box: the picture comes out at the largest size inside it
    // that keeps its aspect (an exact size). Both must be given.
    bool fit = false;
};

struct LoadedPicture {
    Raster raster;             // resolution: what fltLoad recorded on the target bitmap
    PictureInfo info;          // fltInfo's answer at the resolution used
    int32_t bitsPerPixel = 0;  // ImageInfo.bitsPerPixel after fltLoad
};

Outcome LoadPicture(const FilterModule& module, const std::string& path, const LoadOptions& options,
                    LoadedPicture& picture);

// Takes the rows of a load as fltLoad hands them over, so that a writer can pass them on
// without the host keeping a raster of its own.
class RowSink {
public:
    virtual ~RowSink() = default;
    // Before the first row: the size, and the resolution fltLoad recorded (dots per inch).
    virtual bool Begin(int32_t width, int32_t height, int32_t xResolution, int32_t yResolution) = 0;
    // Row y counted from the top, a 24-bit DIB row (blue, green, red), in the module's order.
    virtual bool Row(int32_t y, const uint8_t* bgr) = 0;
    // Why Begin or Row said no.
    virtual std::string Error() const = 0;
};

// LoadPicture with the rows going to `sink`; `info` gets fltInfo's answer (and
// `loadedBitsPerPixel` ImageInfo.bitsPerPixel after fltLoad). A false from
// the sink stops the load with RESULT_WRITE_ERROR and the sink's error.
Outcome StreamPicture(const FilterModule& module, const std::string& path, const LoadOptions& options, RowSink& sink,
                      PictureInfo& info, int32_t* loadedBitsPerPixel = nullptr);

// Writes the raster as FORMAT_EMF or FORMAT_WMF with 24 or 8 bits per pixel. For 8 bits
// the raster needs an exact palette (raster_palette.h), else the result is
// RESULT_UNSUPPORTED_DEPTH before the module is called.
Outcome SavePicture(const FilterModule& module, const Raster& raster, const std::string& path, int32_t formatCode,
                    int32_t bitsPerPixel);

}  // namespace mfhost

#endif
