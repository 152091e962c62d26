// Sizes both the descriptor check and the writers derive from the save descriptor.
#ifndef METAFILTER_SAVE_SAVE_SIZES_H
#define METAFILTER_SAVE_SAVE_SIZES_H

#include <stdint.h>

// Bytes of one DIB row: width x bits rounded up to whole 32-bit words. Wide enough that no
// 32-bit width or bit count overflows it.
inline uint64_t DibRowLength(int32_t width, int32_t bitsPerPixel) noexcept {
    const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(width)) * static_cast<uint32_t>(bitsPerPixel);
    return (bits + 31) / 32 * 4;
}

// Palette entries that the EMF end record carries: none above 8 bits per pixel, else one
// for every possible pixel value.
inline uint32_t EmfEndPaletteEntries(int32_t bitsPerPixel) noexcept {
    if (bitsPerPixel > 8) return 0;
    return 1u << (bitsPerPixel < 0 ? 0 : bitsPerPixel);
}

inline uint32_t EmfEndRecordSize(int32_t bitsPerPixel) noexcept {
    const uint32_t entries = EmfEndPaletteEntries(bitsPerPixel);
    return entries == 0 ? 20 : 20 + 4 * entries;
}

#endif
