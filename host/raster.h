// A raster image as the host keeps it: 8-bit RGB, top row first, no row padding. A
// palette image also keeps its palette and one index per pixel, so that an 8-bit save can
// write exactly the colours it was given.
#ifndef METAFILTER_HOST_RASTER_H
#define METAFILTER_HOST_RASTER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input_limits.h"

namespace mfhost {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

struct Raster {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;   // width * height * 3 bytes: red, green, blue
    std::vector<Rgb> palette;      // empty unless the image came with one
    std::vector<uint8_t> indices;  // width * height palette indices when palette is set
    std::vector<uint8_t> alpha;    // width * height coverage, 0 = transparent; empty: opaque
    int32_t xResolution = 96;      // dots per inch
    int32_t yResolution = 96;
};

// Pictures larger than this are refused by every reader and by the host's load, so a
// hostile header cannot make us allocate without bound (about 400 MB of RGB).
inline constexpr int64_t kMaxRasterPixels = mf_limits::kMaxRasterPixels;
inline constexpr int32_t kMaxRasterSide = mf_limits::kMaxRasterSide;

// True when width x height is positive and within the limits above.
inline bool RasterSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxRasterSide && height <= kMaxRasterSide &&
           width * height <= kMaxRasterPixels;
}

// Allocates the pixel storage of a width x height raster (filled with `fill`).
void ResizeRaster(Raster& raster, int32_t width, int32_t height, uint8_t fill = 0);

inline uint8_t* PixelAt(Raster& raster, int32_t x, int32_t y) {
    return raster.pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(raster.width) + x) * 3;
}
inline const uint8_t* PixelAt(const Raster& raster, int32_t x, int32_t y) {
    return raster.pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(raster.width) + x) * 3;
}

// The length of one DIB row: width x bits per pixel rounded up to 32 bits, in bytes.
inline int64_t DibRowLength(int64_t width, int64_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Converts dots per inch to pixels per metre and back, rounding to nearest; a value of 0
// or less has no meaning and gives 0.
int32_t DpiToPixelsPerMetre(int32_t dpi);
int32_t PixelsPerMetreToDpi(int64_t pixelsPerMetre);

}  // namespace mfhost

#endif
