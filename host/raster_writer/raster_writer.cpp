/*
 * Writes a caller's pixels to a PNG, BMP or PPM file through one C function. MetafilterWriteRaster
 * passes its arguments to Write, which checks them and chooses the route: a PNG is encoded row by
 * row from the caller's own memory, while BMP and PPM pixels are first copied into a Raster. The
 * inner functions report through RasterStatus, and the outer one turns that, or an exception, into
 * 1 or 0 and a C string.
 */
#include "raster_writer.h"

#include <cstring>
#include <new>
#include <string>

#include "output_file.h"
#include "png_encode.h"
#include "raster.h"
#include "raster_io.h"

namespace {

// A view of the caller's pixels, which must outlive the encoding. Rows are unpadded: 10 pixels of
// 4 channels give rowBytes 40, so row 3 starts at byte 120.
struct Pixels {
    const uint8_t* first;
    size_t rowBytes;
};

bool CopyRow(void* context, int32_t y, uint8_t* samples) {
    const Pixels& p = *static_cast<const Pixels*>(context);
    std::memcpy(samples, p.first + static_cast<size_t>(y) * p.rowBytes, p.rowBytes);
    return true;
}

// A short write counts as failure, which is how a full disk reaches the encoder.
bool WriteToFile(void* context, const uint8_t* bytes, size_t count) {
    return std::fwrite(bytes, 1, count, static_cast<std::FILE*>(context)) == count;
}

mfhost::RasterStatus WritePng(const std::string& path, const mfhost::PngPicture& picture, const uint8_t* pixels) {
    mfhost::OutputFile output;
    std::string error;
    if (!output.Open(path, error)) return mfhost::RasterError(error);
    Pixels source{pixels, static_cast<size_t>(picture.width) * static_cast<size_t>(picture.channels)};
    mfhost::RasterStatus status = mfhost::EncodePngImage(picture, CopyRow, &source, WriteToFile, output.file());
    if (!status.ok) return status;  // output's destructor removes what it made
    // Commit comes only after the whole picture is encoded, so a failed encoding never takes the
    // target's name.
    if (!output.Commit(error)) return mfhost::RasterError(error);
    return {};
}

mfhost::RasterStatus WriteOther(const std::string& path, mfhost::RasterFormat format, int32_t width, int32_t height,
                                const uint8_t* pixels, int32_t xDpi, int32_t yDpi) {
    mfhost::Raster raster;
    raster.width = width;
    raster.height = height;
    // This holds a second copy of the picture while the file is written; running out of memory
    // here ends up in the handler of MetafilterWriteRaster.
    raster.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    raster.xResolution = xDpi;
    raster.yResolution = yDpi;
    return mfhost::WriteRasterFile(path, raster, format);
}

mfhost::RasterStatus Write(const char* path, int32_t format, int32_t width, int32_t height, int32_t channels,
                           const uint8_t* pixels, int32_t xDpi, int32_t yDpi, int32_t compression) {
    // Must come before WritePng or WriteOther is called, as building a std::string from a null
    // path is undefined.
    if (path == nullptr || pixels == nullptr) return mfhost::RasterError("no file name or no pixels");
    // Width and height are multiplied further down, so their range is settled first.
    if (!mfhost::RasterSizeAllowed(width, height))
        return mfhost::RasterError("no picture to write (size " + std::to_string(width) + " x " +
                                   std::to_string(height) + ")");
    if (xDpi <= 0 || yDpi <= 0) return mfhost::RasterError("the resolution must be positive");
    if (format == METAFILTER_RASTER_PNG) {
        if (channels != 3 && channels != 4) return mfhost::RasterError("PNG pixels have 3 or 4 channels");
        if (compression < 0 || compression > mfhost::kPngMaxCompression)
            return mfhost::RasterError("PNG compression must be 0 to 9");
        return WritePng(path, mfhost::PngPicture{width, height, channels, xDpi, yDpi, compression}, pixels);
    }
    if (format != METAFILTER_RASTER_BMP && format != METAFILTER_RASTER_PPM)
        return mfhost::RasterError("unknown raster format");
    // Four channels are refused, not reduced to three: WriteOther reads exactly 3 bytes per pixel
    // and would misplace every pixel after the first.
    if (channels != 3) return mfhost::RasterError("BMP and PPM pixels have 3 channels");
    return WriteOther(path, format == METAFILTER_RASTER_BMP ? mfhost::RasterFormat::Bmp : mfhost::RasterFormat::Ppm,
                      width, height, pixels, xDpi, yDpi);
}

}  // namespace

extern "C" int MetafilterWriteRaster(const char* path, int32_t format, int32_t width, int32_t height, int32_t channels,
                                     const uint8_t* pixels, int32_t xDpi, int32_t yDpi, int32_t compression,
                                     char* error, size_t errorSize) {
    mfhost::RasterStatus status;
    // No exception may cross into a C caller, so each one becomes a status here.
    try {
        status = Write(path, format, width, height, channels, pixels, xDpi, yDpi, compression);
    } catch (const std::bad_alloc&) {
        status = mfhost::RasterError("out of memory");
    } catch (...) {
        status = mfhost::RasterError("the file could not be written");
    }
    if (error != nullptr && errorSize > 0) {
        // The message is cut to leave room for the terminator: with errorSize 8, "out of memory"
        // becomes "out of ". Success gives an empty string. The errorSize > 0 test keeps the
        // subtraction from wrapping.
        const size_t n = status.ok ? 0 : std::min(status.error.size(), errorSize - 1);
        std::memcpy(error, status.error.data(), n);
        error[n] = '\0';
    }
    return status.ok ? 1 : 0;
}
