/*
 * Turns the header of a DIB into a DibLayout and refuses one whose sizes do not hold together. The
 * header step settles dimensions, format, colour count, masks and row length in that order, since
 * later figures are built from earlier ones. The packed step runs it with the whole buffer as
 * header room, then checks that the bits fit behind the colour table. Both fill a local layout and
 * copy it out only on success, so a refused DIB leaves the caller's layout as it was.
 */
#include "objects/dib_layout.h"

#include <cstring>

#include "gdi_api.h"

namespace gdi {
namespace {

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool MeasureDibHeader(const uint8_t* h, size_t headerBytes, unsigned usage, DibLayout* out) noexcept {
    // Twelve bytes hold the whole core header, so its fields can be read before the size field has
    // been checked; longer headers are tested against headerBytes below.
    if (h == nullptr || out == nullptr || headerBytes < 12) return false;
    DibLayout d;
    d.headerSize = U32(h);
    int64_t height;
    if (d.headerSize == 12) {
        d.width = U16(h + 4);
        height = U16(h + 6);
        if (U16(h + 8) != 1) return false;
        d.bitCount = U16(h + 10);
    } else {
        if (d.headerSize < 40 || d.headerSize > 1024 || d.headerSize > headerBytes) return false;
        d.width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        d.bitCount = U16(h + 14);
        d.compression = U32(h + 16);
        d.bitsSize = U32(h + 20);
        d.colorCount = U32(h + 32);
    }
    // INT32_MIN has no positive counterpart in int32_t, so it could not be stored as a row count
    // once negated.
    if (d.width <= 0 || height == 0 || height == INT32_MIN) return false;
    d.topDown = height < 0;
    d.height = static_cast<int32_t>(height < 0 ? -height : height);
    if (static_cast<uint64_t>(d.width) * static_cast<uint64_t>(d.height) > kMaxDibPixels) return false;

    switch (d.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        default: return false;
    }
    switch (d.compression) {
        case BI_RGB: break;
        case BI_RLE8:
            if (d.bitCount != 8 || d.topDown) return false;
            break;
        case BI_RLE4:
            if (d.bitCount != 4 || d.topDown) return false;
            break;
        case BI_BITFIELDS:
            if (d.bitCount != 16 && d.bitCount != 32) return false;
            break;
        default: return false;  // JPEG, PNG and CMYK payloads are not drawn
    }

    uint32_t maxColors = d.bitCount <= 8 ? (1u << d.bitCount) : 0;
    if (d.bitCount <= 8) {
        // A count of zero stands for the full table, and a larger one is cut to it: at 4 bits both
        // 0 and 300 become 16.
        if (d.colorCount == 0 || d.colorCount > maxColors) d.colorCount = maxColors;
    } else if (d.colorCount > 256) {
        return false;  // a colour table on a true-colour DIB is only a hint
    }
    // Palette-index usage has no table at all, so the bits follow the header, or the masks,
    // directly.
    if (usage == DIB_PAL_INDICES) d.colorCount = 0;
    d.colorEntrySize = usage == DIB_PAL_COLORS ? 2 : (d.headerSize == 12 ? 3 : 4);

    uint64_t offset = d.headerSize;
    if (d.compression == BI_BITFIELDS) {
        // A 40-byte header is followed by the three masks, which push the colour table to offset
        // 52. Headers of 52 bytes or more contain them at the same offset 40, so the reads below
        // serve both forms.
        if (d.headerSize == 40) {
            if (headerBytes < 52) return false;
            offset += 12;
        } else if (d.headerSize < 52 || headerBytes < 52) {
            return false;  // a header between the two forms holds only part of the masks
        }
        d.masks[0] = U32(h + 40);
        d.masks[1] = U32(h + 44);
        d.masks[2] = U32(h + 48);
    } else if (d.bitCount == 16) {
        d.masks[0] = 0x7C00;
        d.masks[1] = 0x03E0;
        d.masks[2] = 0x001F;
    } else if (d.bitCount == 32) {
        d.masks[0] = 0xFF0000;
        d.masks[1] = 0x00FF00;
        d.masks[2] = 0x0000FF;
    }
    d.colorTableOffset = static_cast<uint32_t>(offset);
    uint64_t tableEnd = offset + static_cast<uint64_t>(d.colorCount) * d.colorEntrySize;
    if (tableEnd > headerBytes) return false;

    // Rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, which round up to 8 dwords,
    // or 32 bytes. The product is taken in 64 bits so that a wide row cannot wrap.
    d.rowBytes = static_cast<uint32_t>(((static_cast<uint64_t>(d.width) * d.bitCount + 31) / 32) * 4);
    if (d.compression == BI_RGB || d.compression == BI_BITFIELDS) {
        d.bitsSize = static_cast<uint64_t>(d.rowBytes) * static_cast<uint64_t>(d.height);
    } else if (d.bitsSize == 0) {
        return false;  // RLE needs its stored size
    }
    *out = d;
    return true;
}

bool MeasurePackedDib(const uint8_t* dib, size_t size, unsigned usage, DibLayout* out, size_t* bitsOffset) noexcept {
    DibLayout d;
    if (!MeasureDibHeader(dib, size, usage, &d)) return false;
    uint64_t start = static_cast<uint64_t>(d.colorTableOffset) + static_cast<uint64_t>(d.colorCount) * d.colorEntrySize;
    // With start known to lie within size, the subtractions below cannot wrap.
    if (start > size) return false;
    if (d.compression == BI_RLE4 || d.compression == BI_RLE8) {
        // Writers often store a size that overshoots by padding; take what is there.
        if (d.bitsSize > size - start) d.bitsSize = size - start;
        if (d.bitsSize == 0) return false;
    } else if (d.bitsSize > size - start) {
        return false;
    }
    *out = d;
    if (bitsOffset) *bitsOffset = static_cast<size_t>(start);
    return true;
}

}  // namespace gdi
