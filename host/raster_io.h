// Reading and writing raster files: PNG, BMP and binary PPM (P6).
//
// Readers take whole files in memory, check every size against the bytes present and
// against the raster limits (raster.h) before allocating, and give 8-bit RGB top row
// first. A palette image (8 bits or fewer) keeps its palette and indices. Transparent
// pixels are composited over white, since a metafile has no alpha.
#ifndef METAFILTER_HOST_RASTER_IO_H
#define METAFILTER_HOST_RASTER_IO_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "raster.h"
#include "input_limits.h"

namespace mfhost {

enum class RasterFormat { Unknown, Png, Bmp, Ppm };

// zlib's compression levels for PNG output: 0 stores, 9 is the smallest and slowest; the
// default gives files of about the size of libpng's defaults.
inline constexpr int kPngDefaultCompression = 6;
inline constexpr int kPngMaxCompression = 9;

struct RasterStatus {
    bool ok = true;
    std::string error;  // one line, no file name
};
inline RasterStatus RasterError(std::string message) { return RasterStatus{false, std::move(message)}; }

// By extension (.png, .bmp, .ppm, any letter case).
RasterFormat RasterFormatFromPath(const std::string& path);
// By the first bytes of the file.
RasterFormat RasterFormatFromSignature(const uint8_t* bytes, size_t size);
const char* RasterFormatName(RasterFormat format);

// A file is read by its signature, whatever its name.
RasterStatus ReadRasterFile(const std::string& path, Raster& raster);
RasterStatus WriteRasterFile(const std::string& path, const Raster& raster, RasterFormat format,
                             int compression = kPngDefaultCompression);

RasterStatus DecodeRaster(const std::vector<uint8_t>& bytes, Raster& raster);
RasterStatus EncodeRaster(const Raster& raster, RasterFormat format, std::vector<uint8_t>& bytes,
                          int compression = kPngDefaultCompression);

// The 54 bytes before the rows of a 24-bit BMP file (false when the file would pass 4 GB).
constexpr size_t kBmpHeaderSize = 54;
bool StoreBmpHeader(int32_t width, int32_t height, int32_t xResolution, int32_t yResolution,
                    std::vector<uint8_t>& bytes, uint64_t* fileSize);
// PNG output as EncodePng writes it, to an open file. The source fills row Y (width x 3
// samples, or x 4 with alpha) and returns false to fail the write; it is called once per
// row, top row first.
using PngRowSource = bool (*)(void* context, int32_t y, uint8_t* samples);
RasterStatus WritePngRows(std::FILE* file, int32_t width, int32_t height, int32_t xResolution, int32_t yResolution,
                          PngRowSource rows, void* context, int compression = kPngDefaultCompression);
// The same, of the rows of 3 samples a pixel that DATA holds (png_image_data.h).
class PngImageData;
RasterStatus WritePngImageData(std::FILE* file, int32_t width, int32_t height, int32_t xResolution,
                               int32_t yResolution, PngImageData& data, int compression = kPngDefaultCompression);

RasterStatus DecodePng(const std::vector<uint8_t>& bytes, Raster& raster);
RasterStatus EncodePng(const Raster& raster, std::vector<uint8_t>& bytes, int compression = kPngDefaultCompression);
// BMP: 1, 4 and 8 bits with a colour table, 24 and 32 bits, uncompressed, rows bottom-up
// (positive height) or top-down (negative height). Written as 24 bits, bottom-up.
RasterStatus DecodeBmp(const std::vector<uint8_t>& bytes, Raster& raster);
RasterStatus EncodeBmp(const Raster& raster, std::vector<uint8_t>& bytes);
// Binary PPM (P6) with a maximum value from 1 to 65535; written with 255.
RasterStatus DecodePpm(const std::vector<uint8_t>& bytes, Raster& raster);
RasterStatus EncodePpm(const Raster& raster, std::vector<uint8_t>& bytes);

// Largest raster file we read whole.
inline constexpr uint64_t kMaxRasterFileBytes = mf_limits::kMaxRasterFileBytes;

}  // namespace mfhost

#endif
