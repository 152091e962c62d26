/*
 * Picks the codec for a raster and joins the codecs to whole-file reading and writing. Reading
 * goes by content: ReadRasterFile loads the bytes and DecodeRaster chooses the decoder by their
 * signature. Writing goes by the format the caller passes, which RasterFormatFromPath can take
 * from a file name. Errors travel up as RasterStatus, with the first failure ending the operation.
 */
#include "raster_io.h"

#include <cstring>

#include "file_bytes.h"
#include "output_file.h"

namespace mfhost {

namespace {
// Only S is folded, and only A to Z, so SUFFIX must be given in lower case; the locale plays no
// part.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}
}  // namespace

RasterFormat RasterFormatFromPath(const std::string& path) {
    if (EndsWithNoCase(path, ".png")) return RasterFormat::Png;
    if (EndsWithNoCase(path, ".bmp")) return RasterFormat::Bmp;
    if (EndsWithNoCase(path, ".ppm")) return RasterFormat::Ppm;
    return RasterFormat::Unknown;
}

RasterFormat RasterFormatFromSignature(const uint8_t* bytes, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is tested first in each case, so a short or empty file is not read past its end.
    if (size >= 8 && std::memcmp(bytes, kPng, 8) == 0) return RasterFormat::Png;
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return RasterFormat::Bmp;
    // Only the binary form counts; a text PPM (P3) comes out as Unknown.
    if (size >= 2 && bytes[0] == 'P' && bytes[1] == '6') return RasterFormat::Ppm;
    return RasterFormat::Unknown;
}

const char* RasterFormatName(RasterFormat format) {
    switch (format) {
        case RasterFormat::Png: return "PNG";
        case RasterFormat::Bmp: return "BMP";
        case RasterFormat::Ppm: return "PPM";
        case RasterFormat::Unknown: break;
    }
    return "unknown";
}

RasterStatus DecodeRaster(const std::vector<uint8_t>& bytes, Raster& raster) {
    switch (RasterFormatFromSignature(bytes.data(), bytes.size())) {
        case RasterFormat::Png: return DecodePng(bytes, raster);
        case RasterFormat::Bmp: return DecodeBmp(bytes, raster);
        case RasterFormat::Ppm: return DecodePpm(bytes, raster);
        case RasterFormat::Unknown: break;
    }
    return RasterError("not a PNG, BMP or PPM file");
}

RasterStatus EncodeRaster(const Raster& raster, RasterFormat format, std::vector<uint8_t>& bytes, int compression) {
    // The size limits come first and bound the product. The pixel buffer must then match exactly,
    // since the encoders are given the raster on the strength of this test.
    if (!RasterSizeAllowed(raster.width, raster.height) ||
        raster.pixels.size() != static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height) * 3)
        return RasterError("no picture to write (size " + std::to_string(raster.width) + " x " +
                           std::to_string(raster.height) + ")");
    switch (format) {
        // The level matters to PNG alone; the other encoders do not take it.
        case RasterFormat::Png: return EncodePng(raster, bytes, compression);
        case RasterFormat::Bmp: return EncodeBmp(raster, bytes);
        case RasterFormat::Ppm: return EncodePpm(raster, bytes);
        case RasterFormat::Unknown: break;
    }
    return RasterError("unknown raster format");
}

RasterStatus ReadRasterFile(const std::string& path, Raster& raster) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, kMaxRasterFileBytes, bytes, error)) return RasterError(error);
    return DecodeRaster(bytes, raster);
}

RasterStatus WriteRasterFile(const std::string& path, const Raster& raster, RasterFormat format, int compression) {
    std::vector<uint8_t> bytes;
    // The file is complete in memory before the path is touched, so a failed encode leaves an
    // existing file as it was.
    RasterStatus status = EncodeRaster(raster, format, bytes, compression);
    if (!status.ok) return status;
    std::string error;
    if (!WriteOutputFile(path, bytes.data(), bytes.size(), error)) return RasterError(error);
    return {};
}

}  // namespace mfhost
