// BMP files: a 14-byte file header, then a core (12-byte) or an info header (40 bytes or
// one of its longer versions), a colour table for 8 bits or fewer, and the rows, each
// padded to 4 bytes.
#include <cstring>

#include "little_endian.h"
#include "pixel_order.h"
#include "raster_io.h"

namespace mfhost {

namespace {
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
}  // namespace

RasterStatus DecodeBmp(const std::vector<uint8_t>& bytes, Raster& raster) {
    const size_t size = bytes.size();
    // 14 + 12 = 26 bytes is the shortest file with a core header. This also covers the reads at
    // offsets 10 and 14 below.
    if (size < kFileHeaderSize + 12 || bytes[0] != 'B' || bytes[1] != 'M') return RasterError("not a BMP file");
    const uint32_t offBits = le::U32(bytes.data(), size, 10);
    const uint32_t headerSize = le::U32(bytes.data(), size, 14);
    const bool core = headerSize == 12;
    // Longer info headers begin with the same 40 bytes, and nothing beyond those is read, so one
    // set of offsets serves them all. Sizes from 13 to 39 fit neither layout.
    if (!core && (headerSize < kInfoHeaderSize || headerSize > 1024))
        return RasterError("unknown BMP header size " + std::to_string(headerSize));
    if (kFileHeaderSize + static_cast<uint64_t>(headerSize) > size) return RasterError("BMP header ends early");
    const uint8_t* h = bytes.data() + kFileHeaderSize;

    int64_t width, height;
    uint32_t planes, bitCount, compression = kBiRgb, colorsUsed = 0;
    int32_t xPelsPerMetre = 0, yPelsPerMetre = 0;
    if (core) {
        // Core sizes are unsigned 16-bit values, so such a file cannot have a negative height and
        // its rows are read bottom-up.
        width = le::U16(h, headerSize, 4);
        height = le::U16(h, headerSize, 6);
        planes = le::U16(h, headerSize, 8);
        bitCount = le::U16(h, headerSize, 10);
    } else {
        // The cast to int32_t restores the sign before widening: 0xFFFFFFFE becomes -2, a top-down
        // picture of two rows. With 64 bits, negating the lowest 32-bit height below cannot
        // overflow.
        width = static_cast<int32_t>(le::U32(h, headerSize, 4));
        height = static_cast<int32_t>(le::U32(h, headerSize, 8));
        planes = le::U16(h, headerSize, 12);
        bitCount = le::U16(h, headerSize, 14);
        compression = le::U32(h, headerSize, 16);
        xPelsPerMetre = static_cast<int32_t>(le::U32(h, headerSize, 24));
        yPelsPerMetre = static_cast<int32_t>(le::U32(h, headerSize, 28));
        colorsUsed = le::U32(h, headerSize, 32);
    }
    const bool topDown = height < 0;
    const int64_t rows = topDown ? -height : height;
    if (planes != 1) return RasterError("BMP with " + std::to_string(planes) + " planes");
    if (compression != kBiRgb)
        return RasterError("compressed BMP (compression " + std::to_string(compression) + ") is not supported");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return RasterError("BMP with " + std::to_string(bitCount) + " bits per pixel is not supported");
    // Has to come before the row length and the allocations, which multiply these sizes. A zero
    // width or height is refused here too.
    if (!RasterSizeAllowed(width, rows))
        return RasterError("BMP size " + std::to_string(width) + " x " + std::to_string(rows) + " refused");

    std::vector<Rgb> palette;
    if (bitCount <= 8) {
        const uint32_t maxColors = 1u << bitCount;
        // A core table stores three bytes per colour; an info table adds a fourth, unused one.
        const uint32_t entrySize = core ? 3 : 4;
        const uint64_t tableStart = kFileHeaderSize + static_cast<uint64_t>(headerSize);
        // Without a count the table is full size, unless the pixels start before its end:
        // writers often store only the entries they use.
        uint64_t count = colorsUsed == 0 ? maxColors : colorsUsed;
        // For example, an 8-bit file with a 40-byte header has its table at 54. If the pixels
        // start at 118, there is room for (118 - 54) / 4 = 16 entries, not 256. A gap shorter than
        // one entry gives 0, which is refused next.
        if (colorsUsed == 0 && offBits > tableStart && (offBits - tableStart) / entrySize < count)
            count = (offBits - tableStart) / entrySize;
        if (count == 0 || count > maxColors)
            return RasterError("BMP colour table of " + std::to_string(count) + " entries");
        if (tableStart + count * entrySize > size) return RasterError("BMP colour table ends early");
        palette.resize(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* e = bytes.data() + tableStart + i * entrySize;
            // The file stores blue, green, red.
            palette[i] = Rgb{e[2], e[1], e[0]};
        }
    }

    const int64_t rowLength = DibRowLength(width, bitCount);
    // The order matters: once offBits is known not to exceed size, size - offBits cannot wrap
    // around. Row padding counts as needed data, the last row's included.
    if (offBits < kFileHeaderSize + headerSize || offBits > size ||
        static_cast<uint64_t>(rowLength) * static_cast<uint64_t>(rows) > size - offBits)
        return RasterError("BMP pixel data ends early");

    // Decoding fills a local raster, so the caller's raster stays unchanged if a bad colour index
    // stops the loop halfway.
    Raster out;
    ResizeRaster(out, static_cast<int32_t>(width), static_cast<int32_t>(rows));
    if (!palette.empty()) out.indices.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
    for (int64_t y = 0; y < rows; ++y) {
        // In a bottom-up file of 4 rows, output row 0 comes from file row 3 and output row 3 from
        // file row 0.
        const int64_t fileRow = topDown ? y : rows - 1 - y;
        const uint8_t* src = bytes.data() + offBits + fileRow * rowLength;
        uint8_t* dst = PixelAt(out, 0, static_cast<int32_t>(y));
        for (int64_t x = 0; x < width; ++x, dst += 3) {
            // With 32 bits the step is 4 bytes and the fourth is ignored, so it does not become
            // alpha.
            if (bitCount >= 24) {
                const uint8_t* p = src + x * (bitCount / 8);
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
                continue;
            }
            const int64_t bit = x * bitCount;
            // The leftmost pixel is in the high bits of its byte. With 4 bits per pixel, x = 2
            // starts at bit 8, so it is byte 1 shifted by 4; x = 3 starts at bit 12, the same byte
            // shifted by 0. With 8 bits the shift is 0 throughout.
            const uint32_t shift = 8 - bitCount - static_cast<uint32_t>(bit % 8);
            const uint32_t index = (src[bit / 8] >> shift) & ((1u << bitCount) - 1);
            // The table may hold fewer colours than the bit count can express, so a 4-bit pixel
            // can name colour 15 of a 10-entry table.
            if (index >= palette.size())
                return RasterError("BMP pixel uses colour " + std::to_string(index) + " of a " +
                                   std::to_string(palette.size()) + "-entry table");
            out.indices[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(index);
            dst[0] = palette[index].red;
            dst[1] = palette[index].green;
            dst[2] = palette[index].blue;
        }
    }
    out.palette = std::move(palette);
    const int32_t xDpi = PixelsPerMetreToDpi(xPelsPerMetre), yDpi = PixelsPerMetreToDpi(yPelsPerMetre);
    // Core files carry no resolution and others may store 0 or a negative value; these end as 0
    // and take the default of 96.
    out.xResolution = xDpi > 0 ? xDpi : 96;
    out.yResolution = yDpi > 0 ? yDpi : 96;
    raster = std::move(out);
    return {};
}

// Replaces the contents of bytes with the header alone; the caller adds the rows. The height is
// stored as given, so it must be positive to mean bottom-up. When this returns false, neither
// bytes nor the size output has been changed.
bool StoreBmpHeader(int32_t width, int32_t height, int32_t xResolution, int32_t yResolution,
                    std::vector<uint8_t>& bytes, uint64_t* fileSizeOut) {
    const int64_t rowLength = DibRowLength(width, 24);
    const uint64_t imageSize = static_cast<uint64_t>(rowLength) * static_cast<uint64_t>(height);
    const uint64_t fileSize = kFileHeaderSize + kInfoHeaderSize + imageSize;
    // The file's size field has 32 bits. The sum is made in 64 bits, so a larger size is seen here
    // instead of wrapping to a small one.
    if (fileSize > 0xFFFFFFFFu) return false;
    // Fields not set below, such as the reserved words and the colour counts, rely on this zero
    // fill.
    bytes.assign(kBmpHeaderSize, 0);
    uint8_t* b = bytes.data();
    b[0] = 'B';
    b[1] = 'M';
    le::StoreU32(b + 2, static_cast<uint32_t>(fileSize));
    le::StoreU32(b + 10, kFileHeaderSize + kInfoHeaderSize);
    uint8_t* h = b + kFileHeaderSize;
    le::StoreU32(h, kInfoHeaderSize);
    le::StoreU32(h + 4, static_cast<uint32_t>(width));
    le::StoreU32(h + 8, static_cast<uint32_t>(height));
    le::StoreU16(h + 12, 1);
    le::StoreU16(h + 14, 24);
    le::StoreU32(h + 16, kBiRgb);
    le::StoreU32(h + 20, static_cast<uint32_t>(imageSize));
    le::StoreU32(h + 24, static_cast<uint32_t>(DpiToPixelsPerMetre(xResolution)));
    le::StoreU32(h + 28, static_cast<uint32_t>(DpiToPixelsPerMetre(yResolution)));
    *fileSizeOut = fileSize;
    return true;
}

RasterStatus EncodeBmp(const Raster& raster, std::vector<uint8_t>& bytes) {
    const int64_t rowLength = DibRowLength(raster.width, 24);
    uint64_t fileSize = 0;
    if (!StoreBmpHeader(raster.width, raster.height, raster.xResolution, raster.yResolution, bytes, &fileSize))
        return RasterError("picture too large for a BMP file");
    // The zero fill also supplies the row padding, because the copy below writes width * 3 bytes:
    // a row 3 pixels wide has 9 bytes of colour and 3 of padding.
    bytes.resize(static_cast<size_t>(fileSize), 0);
    uint8_t* b = bytes.data();
    for (int32_t y = 0; y < raster.height; ++y) {
        // Rows go out bottom-up: the raster's top row lands last in the file.
        uint8_t* dst = b + kFileHeaderSize + kInfoHeaderSize + static_cast<uint64_t>(raster.height - 1 - y) * rowLength;
        CopySwappingRedBlue(dst, PixelAt(raster, 0, y), raster.width);
    }
    return {};
}

}  // namespace mfhost
