// The module driven the way a host drives it, for the benchmarks: fltInfo on an open
// kernel file, fltLoad into a target of the size fltInfo reports, fltSave of a raster that
// the callbacks hand over row by row.
#ifndef METAFILTER_BENCH_MODULE_H
#define METAFILTER_BENCH_MODULE_H

#include <cstdint>
#include <string>
#include <vector>

#include "filter_api.h"
#include "info_on_path.h"  // fltInfo as a host asks it

namespace mfbench {

// fltLoad at `dpi`; an EMF is drawn at width x height (what fltInfo reported). Every row
// is read once, as a host copying it would.
int32_t Load(const std::string& path, int32_t dpi, int32_t width, int32_t height);

// A width x height raster of 8 bits (with a 256-entry palette) or 24 bits, to save.
struct SaveSource {
    SaveSource(int32_t width, int32_t height, int32_t bitsPerPixel);
    ~SaveSource();
    SaveSource(const SaveSource&) = delete;
    SaveSource& operator=(const SaveSource&) = delete;

    KernelBitmap source{};        // the host's bitmap: only its device and row order are used
    KernelBitmap descriptor{};    // what the rows are
    std::vector<uint8_t> pixels;  // descriptor.height rows of descriptor.bytesPerLine
    std::vector<uint8_t> rowBuffer;
    std::vector<uint8_t> palette;  // 8 bytes the module skips, then 256 entries
};

// fltSave of the source as FORMAT_EMF or FORMAT_WMF at its own depth.
int32_t Save(SaveSource& source, const std::string& path, int32_t formatCode);

}  // namespace mfbench

#endif
