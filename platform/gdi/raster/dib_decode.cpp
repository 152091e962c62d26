// DIB decoding into a top-down Image of 0x00BBGGRR pixels.
//
// The header is measured first (platform/gdi/objects/dib_layout: header kinds, depths,
// compressions, colour table size, all checked against the bytes given); then every
// read of the bits is checked against bitsBytes: uncompressed DIBs must hold every row
// (rows padded to 4 bytes, bottom-up unless the height is negative); RLE8/RLE4 streams
// stop at their end-of-bitmap code or at the end of the bytes, and a run or delta that
// would leave the bitmap is cut at its edge. Pixels an RLE stream never sets are marked
// unwritten, so blits leave the destination there; a stream that sets none gives an empty
// image, and the bitmap is made only once the bits it needs are known to be there. 16- and 32-bit pixels take their
// channels through the bit masks, widened to 8 bits by repeating their high bits.
#include <algorithm>

#include "playback_budget.h"
#include "raster/checked_size.h"
#include "raster/raster_internal.h"

namespace gdi::raster {
namespace {

struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

Channel MakeChannel(uint32_t mask) noexcept {
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;
    while (!((mask >> c.shift) & 1)) ++c.shift;
    while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1)) ++c.bits;
    return c;
}

uint32_t Expand(const Channel& c, uint32_t px) noexcept {
    if (c.bits == 0) return 0;
    uint32_t v = (px & c.mask) >> c.shift;
    if (c.bits >= 8) return v >> (c.bits - 8);
    uint32_t out = 0;
    for (int have = 0; have < 8; have += c.bits) out = (out << c.bits) | v;
    int total = ((8 + c.bits - 1) / c.bits) * c.bits;
    return (out >> (total - 8)) & 0xFF;
}

uint32_t U16(const uint8_t* p) noexcept { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) noexcept {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// A channel of 16- and 32-bit pixels read as Expand reads it, without its loop: eight
// bits or more keep their top eight, fewer are widened through a table of their values.
// A mask with gaps (bits set above its lowest run) keeps Expand itself.
struct ChannelReader {
    Channel channel;
    int drop = 0;
    bool widened = false, gaps = false;
    uint8_t widen[256] = {};

    explicit ChannelReader(const Channel& c) noexcept : channel(c) {
        if (c.bits >= 8) {
            drop = c.bits - 8;
            return;
        }
        gaps = (c.mask >> c.shift) >> c.bits != 0;
        widened = true;
        for (uint32_t v = 0; v < (1u << c.bits); ++v) widen[v] = static_cast<uint8_t>(Expand(c, v << c.shift));
    }
    uint32_t Read(uint32_t px) const noexcept {
        if (gaps) return Expand(channel, px);
        const uint32_t v = (px & channel.mask) >> channel.shift;
        return widened ? widen[v] : v >> drop;
    }
};

// One row of an uncompressed DIB, a loop per depth. `lookup` maps the indexes of 1-, 4-
// and 8-bit pixels.
void DecodeRow(int bitCount, const uint8_t* src, int width, const uint32_t* lookup, const ChannelReader* ch,
               uint32_t* dst) noexcept {
    switch (bitCount) {
        case 1:
            for (int x = 0; x < width; ++x) dst[x] = lookup[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < width; ++x) dst[x] = lookup[(src[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F];
            break;
        case 8:
            for (int x = 0; x < width; ++x) dst[x] = lookup[src[x]];
            break;
        case 16:
            for (int x = 0; x < width; ++x) {
                const uint32_t p = U16(src + 2 * x);
                dst[x] = RGB(ch[0].Read(p), ch[1].Read(p), ch[2].Read(p));
            }
            break;
        case 24:
            for (int x = 0; x < width; ++x, src += 3) dst[x] = RGB(src[2], src[1], src[0]);
            break;
        default:
            for (int x = 0; x < width; ++x) {
                const uint32_t p = U32(src + 4 * x);
                dst[x] = RGB(ch[0].Read(p), ch[1].Read(p), ch[2].Read(p));
            }
            break;
    }
}

bool DecodeRle(const DibLayout& d, const uint8_t* bits, size_t n, const std::vector<uint32_t>& colors,
               Image* img) noexcept {
    bool four = d.compression == BI_RLE4;
    int64_t x = 0, row = 0;  // row counts from the bottom
    size_t i = 0;
    auto put = [&](uint32_t index) {
        if (x < img->width && row < img->height) {
            size_t at = static_cast<size_t>(img->height - 1 - row) * static_cast<size_t>(img->width) +
                        static_cast<size_t>(x);
            img->pixels[at] = index < colors.size() ? colors[index] : 0;
            img->written[at] = 1;
        }
        ++x;
    };
    while (i + 1 < n && row < img->height) {
        uint8_t count = bits[i], value = bits[i + 1];
        i += 2;
        if (count > 0) {
            for (unsigned k = 0; k < count && x < img->width; ++k)
                put(four ? (k % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (i + 1 >= n) break;
            x += bits[i];
            row += bits[i + 1];
            i += 2;
        } else {  // absolute run of `value` pixels, padded to a word
            size_t bytes = four ? (value + 1u) / 2 : value;
            if (!RangeFits(i, bytes, n)) bytes = n - i;
            for (unsigned k = 0; k < value; ++k) {
                size_t at = four ? k / 2 : k;
                if (at >= bytes) break;
                uint8_t b = bits[i + at];
                put(four ? (k % 2 ? b & 0x0F : b >> 4) : b);
            }
            i += (bytes + 1) & ~size_t{1};
        }
    }
    return true;
}

// Whether the stream sets any pixel inside the bitmap, walked as DecodeRle walks it.
bool RleWritesAnything(const DibLayout& d, const uint8_t* bits, size_t n) noexcept {
    bool four = d.compression == BI_RLE4;
    int64_t x = 0, row = 0;
    size_t i = 0;
    while (i + 1 < n && row < d.height) {
        uint8_t count = bits[i], value = bits[i + 1];
        i += 2;
        if (count > 0) {
            if (x < d.width) return true;
            x += count;
            continue;
        }
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 1 >= n) break;
            x += bits[i];
            row += bits[i + 1];
            i += 2;
        } else {
            size_t bytes = four ? (value + 1u) / 2 : value;
            if (!RangeFits(i, bytes, n)) bytes = n - i;
            if (bytes > 0 && x < d.width && row < d.height) return true;
            x += value;
            i += (bytes + 1) & ~size_t{1};
        }
    }
    return false;
}

// Empties an image, keeping the storage it holds for the next decode.
void Clear(Image* img) noexcept {
    img->width = 0;
    img->height = 0;
    img->pixels.clear();
    img->written.clear();
    img->monochrome = false;
    img->bottomUp = true;
    img->fromDib = false;
}

}  // namespace

bool DecodeDib(const uint8_t* info, size_t infoBytes, const uint8_t* bits, size_t bitsBytes, unsigned usage,
               const PALETTEENTRY* palette, size_t paletteCount, bool monoAsDcColours, Image* out) noexcept {
    if (out == nullptr) return false;
    Clear(out);
    DibLayout d;
    if (info == nullptr || bits == nullptr || !MeasureDibHeader(info, infoBytes, usage, &d)) return false;
    try {
        std::vector<uint32_t> colors(d.colorCount, 0);
        const uint8_t* table = info + d.colorTableOffset;
        for (uint32_t k = 0; k < d.colorCount; ++k) {
            const uint8_t* e = table + static_cast<size_t>(k) * d.colorEntrySize;
            if (d.colorEntrySize == 2) {
                uint32_t idx = U16(e);
                if (palette && idx < paletteCount)
                    colors[k] = RGB(palette[idx].peRed, palette[idx].peGreen, palette[idx].peBlue);
            } else {
                colors[k] = RGB(e[2], e[1], e[0]);
            }
        }
        size_t pixels;
        if (!CheckedMul(static_cast<size_t>(d.width), static_cast<size_t>(d.height), &pixels)) return false;
        if (d.compression == BI_RLE8 || d.compression == BI_RLE4) {
            const size_t streamBytes = static_cast<size_t>(std::min<uint64_t>(bitsBytes, d.bitsSize));
            // A stream that sets no pixel draws nothing: no bitmap is made for it.
            if (!RleWritesAnything(d, bits, streamBytes)) return true;
            // Five bytes a pixel made and cleared (colour and written flag), then decoded.
            if (!FitsBytes(uint64_t{5} * pixels) || !ChargeWork(uint64_t{2} * pixels)) return false;
            out->pixels.assign(pixels, 0);
            out->written.assign(pixels, 0);
            out->width = d.width;
            out->height = d.height;
            out->bottomUp = !d.topDown;
            out->fromDib = true;
            DecodeRle(d, bits, streamBytes, colors, out);
            return true;
        }
        // The bits must all be there before the bitmap is made.
        size_t rowBytes, need;
        if (!DibRowBytes(static_cast<uint32_t>(d.width), d.bitCount, &rowBytes) ||
            !CheckedMul(rowBytes, static_cast<size_t>(d.height), &need) || need > bitsBytes)
            return false;
        if (!FitsBytes(uint64_t{4} * pixels) || !ChargeWork(pixels)) return false;
        // Every row is written below, so the pixels are not filled first.
        out->pixels.resize(pixels);
        bool mono = monoAsDcColours && d.bitCount == 1;
        const ChannelReader ch[3] = {ChannelReader(MakeChannel(d.masks[0])), ChannelReader(MakeChannel(d.masks[1])),
                                     ChannelReader(MakeChannel(d.masks[2]))};
        // Indexes past the colour table give black; a monochrome image keeps 0 and 1.
        uint32_t lookup[256];
        for (uint32_t k = 0; k < 256; ++k) lookup[k] = mono ? k : k < colors.size() ? colors[k] : 0;
        for (int r = 0; r < d.height; ++r) {
            const uint8_t* src = bits + static_cast<size_t>(r) * rowBytes;
            int dy = d.topDown ? r : d.height - 1 - r;
            uint32_t* dst = out->pixels.data() + static_cast<size_t>(dy) * static_cast<size_t>(d.width);
            DecodeRow(d.bitCount, src, d.width, lookup, ch, dst);
        }
        out->width = d.width;
        out->height = d.height;
        out->bottomUp = !d.topDown;
        out->fromDib = true;
        out->monochrome = mono;
        return true;
    } catch (...) {
        Clear(out);
        return false;
    }
}

bool MaterialiseImage(Image* img) noexcept {
    if (img->width <= 0 || img->height <= 0 || !img->pixels.empty()) return true;
    const size_t pixels = static_cast<size_t>(img->width) * static_cast<size_t>(img->height);
    if (!FitsBytes(uint64_t{5} * pixels) || !ChargeWork(uint64_t{2} * pixels)) return false;
    try {
        img->pixels.assign(pixels, 0);
        img->written.assign(pixels, 0);
    } catch (...) {
        *img = Image{};
        return false;
    }
    return true;
}

bool DecodePackedDib(const uint8_t* dib, size_t size, unsigned usage, const PALETTEENTRY* palette, size_t paletteCount,
                     bool monoAsDcColours, Image* out) noexcept {
    if (out == nullptr) return false;
    Clear(out);
    DibLayout d;
    size_t bitsOffset = 0;
    if (dib == nullptr || !MeasurePackedDib(dib, size, usage, &d, &bitsOffset)) return false;
    return DecodeDib(dib, bitsOffset, dib + bitsOffset, size - bitsOffset, usage, palette, paletteCount,
                     monoAsDcColours, out);
}

}  // namespace gdi::raster
