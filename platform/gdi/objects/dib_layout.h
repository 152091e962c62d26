// Where the parts of a packed DIB lie, checked against the bytes that hold it. Every
// player and drawing call measures a DIB with this before anything reads it.
#ifndef METAFILTER_GDI_OBJECTS_DIB_LAYOUT_H
#define METAFILTER_GDI_OBJECTS_DIB_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "input_limits.h"

namespace gdi {

// Largest DIB the engine decodes, in pixels; beyond this a DIB is refused rather than
// expanded (a few bytes of RLE can claim any size).
constexpr uint64_t kMaxDibPixels = mf_limits::kMaxDibPixels;

struct DibLayout {
    uint32_t headerSize = 0;  // 12 (core), 40, 52, 56, 108 or 124
    int32_t width = 0;
    int32_t height = 0;  // rows, always positive
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colorCount = 0;        // colour table entries
    uint32_t colorEntrySize = 0;    // 4 (RGBQUAD), 3 (core RGBTRIPLE) or 2 (palette index)
    uint32_t masks[3] = {0, 0, 0};  // BI_BITFIELDS masks, or the defaults for 16/32 bits
    uint32_t colorTableOffset = 0;  // from the header start
    uint32_t rowBytes = 0;          // uncompressed row length
    uint64_t bitsSize = 0;          // bytes the bits need (the stored size for RLE)
};

// Reads the header at `header` (headerBytes available) for colour usage `usage`
// (DIB_RGB_COLORS, DIB_PAL_COLORS, DIB_PAL_INDICES). False when the header is malformed,
// its colour table does not fit headerBytes, or the dimensions are absurd.
bool MeasureDibHeader(const uint8_t* header, size_t headerBytes, unsigned usage, DibLayout* out) noexcept;

// Same for a packed DIB (header, colours, bits back to back); also checks that the bits
// fit. On success *bitsOffset is where the bits start.
bool MeasurePackedDib(const uint8_t* dib, size_t size, unsigned usage, DibLayout* out, size_t* bitsOffset) noexcept;

}  // namespace gdi

#endif
