// Bytes of a raster whose rows are padded to 4 bytes, in the host's wrapping 32-bit
// arithmetic: every product and sum is taken modulo 2^32.
#ifndef METAFILTER_FILTER_IMAGE_SIZE_H
#define METAFILTER_FILTER_IMAGE_SIZE_H

#include <cstdint>

inline uint32_t RasterSizeInBytes(int32_t width, int32_t height, int32_t bitsPerPixel) noexcept {
    uint32_t bytesPerRow = (static_cast<uint32_t>(width) * static_cast<uint32_t>(bitsPerPixel) + 31u) / 32u * 4u;
    return bytesPerRow * static_cast<uint32_t>(height);
}

#endif
