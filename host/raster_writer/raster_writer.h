/* The host's raster file writer as a C library of its own, for hosts that hold a picture's
   pixels and want the file the command writes from them (the Python package): the same
   bytes for the same pixels, resolution and compression, written as the command writes,
   a regular file replaced only by a complete one. */
#ifndef METAFILTER_RASTER_WRITER_H
#define METAFILTER_RASTER_WRITER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { METAFILTER_RASTER_PNG = 1, METAFILTER_RASTER_BMP = 2, METAFILTER_RASTER_PPM = 3 };

/* Writes the WIDTH x HEIGHT pixels at PIXELS (top row first, rows unpadded; CHANNELS 3:
   red, green, blue, or 4: and alpha, PNG only) to PATH as FORMAT, at XDPI x YDPI dots per
   inch, COMPRESSION 0-9 for PNG (ignored otherwise). 1 on success; 0 with a one-line
   reason in ERROR (ERROR_SIZE bytes, always terminated) and no file left behind. */
int MetafilterWriteRaster(const char* path, int32_t format, int32_t width, int32_t height, int32_t channels,
                          const uint8_t* pixels, int32_t xDpi, int32_t yDpi, int32_t compression, char* error,
                          size_t errorSize);

#ifdef __cplusplus
}
#endif

#endif
