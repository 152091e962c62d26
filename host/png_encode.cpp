#include "png_encode.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "large_block.h"

namespace mfhost {

namespace {

constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kIdat[4] = {'I', 'D', 'A', 'T'};
constexpr uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
// A chunk's length is below 2^31; the image data goes out in chunks of at most this.
constexpr size_t kMaxChunk = size_t{1} << 30;

void Store32(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

// A block of the large-block store, freed on every path; its bytes are left as they
// were, since every one is written before it is read.
class Block {
public:
    explicit Block(size_t size) : data_(static_cast<uint8_t*>(AllocateLargeBlock(size))), size_(size) {}
    ~Block() { FreeLargeBlock(data_, size_); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    uint8_t* data() const { return data_; }

private:
    uint8_t* data_;
    size_t size_;
};

// One compressor per level and thread, kept for the thread's next picture: making one
// costs more than deflating a small picture.
libdeflate_compressor* CompressorFor(int level) {
    struct Compressors {
        libdeflate_compressor* byLevel[kPngMaxCompression + 1] = {};
        Compressors() = default;
        Compressors(const Compressors&) = delete;
        Compressors& operator=(const Compressors&) = delete;
        ~Compressors() {
            for (libdeflate_compressor* c : byLevel)
                if (c != nullptr) libdeflate_free_compressor(c);
        }
    };
    thread_local Compressors kept;
    libdeflate_compressor*& c = kept.byLevel[level];
    if (c == nullptr) c = libdeflate_alloc_compressor(level);
    return c;
}

// The chunks before the image data: signature, IHDR and, with a resolution, pHYs.
std::vector<uint8_t> Head(const PngPicture& p) {
    std::vector<uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&head](const char* type, const uint8_t* data, size_t size) {
        uint8_t length[4];
        Store32(length, static_cast<uint32_t>(size));
        head.insert(head.end(), length, length + 4);
        const size_t start = head.size();
        head.insert(head.end(), type, type + 4);
        head.insert(head.end(), data, data + size);
        uint8_t crc[4];
        Store32(crc, static_cast<uint32_t>(crc32(0, head.data() + start, static_cast<uInt>(size + 4))));
        head.insert(head.end(), crc, crc + 4);
    };
    uint8_t ihdr[13];
    Store32(ihdr, static_cast<uint32_t>(p.width));
    Store32(ihdr + 4, static_cast<uint32_t>(p.height));
    ihdr[8] = 8;                          // bits per sample
    ihdr[9] = p.channels == 4 ? 6 : 2;    // RGB with or without alpha
    ihdr[10] = ihdr[11] = ihdr[12] = 0;   // deflate, adaptive filters, not interlaced
    chunk("IHDR", ihdr, sizeof ihdr);
    const int32_t xPpm = DpiToPixelsPerMetre(p.xResolution), yPpm = DpiToPixelsPerMetre(p.yResolution);
    if (xPpm > 0 && yPpm > 0) {
        uint8_t phys[9];
        Store32(phys, static_cast<uint32_t>(xPpm));
        Store32(phys + 4, static_cast<uint32_t>(yPpm));
        phys[8] = 1;  // per metre
        chunk("pHYs", phys, sizeof phys);
    }
    return head;
}

// The rows into FILTERED, each after its filter byte and less the row above it (zeros
// above the top row).
bool FilterRows(const PngPicture& p, PngRowSource source, void* context, uint8_t* filtered) {
    const size_t samples = static_cast<size_t>(p.width) * static_cast<size_t>(p.channels);
    const size_t rowBytes = samples + 1;
    std::vector<uint8_t> above(samples, 0), current(samples);
    for (int32_t y = 0; y < p.height; ++y) {
        uint8_t* out = filtered + static_cast<size_t>(y) * rowBytes;
        if (!source(context, y, current.data())) return false;
        out[0] = kFilterUp;
        const uint8_t* a = current.data();
        const uint8_t* b = above.data();
        for (size_t i = 0; i < samples; ++i) out[1 + i] = static_cast<uint8_t>(a[i] - b[i]);
        above.swap(current);
    }
    return true;
}

// The zlib stream in IDAT chunks of at most kMaxChunk bytes.
bool WriteImageData(const uint8_t* stream, size_t size, PngByteSink sink, void* context) {
    do {
        const size_t n = size < kMaxChunk ? size : kMaxChunk;
        uint8_t head[8], tail[4];
        Store32(head, static_cast<uint32_t>(n));
        std::memcpy(head + 4, kIdat, 4);
        uLong crc = crc32(0, kIdat, 4);
        crc = crc32_z(crc, stream, n);
        Store32(tail, static_cast<uint32_t>(crc));
        if (!sink(context, head, sizeof head) || !sink(context, stream, n) || !sink(context, tail, sizeof tail))
            return false;
        stream += n;
        size -= n;
    } while (size > 0);
    return true;
}

}  // namespace

RasterStatus EncodePngImage(const PngPicture& picture, PngRowSource source, void* sourceContext, PngByteSink sink,
                            void* sinkContext) {
    if (!RasterSizeAllowed(picture.width, picture.height) || (picture.channels != 3 && picture.channels != 4) ||
        picture.compression < 0 || picture.compression > kPngMaxCompression)
        return RasterError("PNG: picture size, layout or compression refused");
    const size_t rowBytes = 1 + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.channels);
    const size_t size = rowBytes * static_cast<size_t>(picture.height);
    libdeflate_compressor* compressor = CompressorFor(picture.compression);
    if (compressor == nullptr) return RasterError("PNG: out of memory");
    const size_t bound = libdeflate_zlib_compress_bound(compressor, size);
    std::vector<uint8_t> head;
    try {
        head = Head(picture);
    } catch (...) {
        return RasterError("PNG: out of memory");
    }
    Block filtered(size), stream(bound);
    if (filtered.data() == nullptr || stream.data() == nullptr) return RasterError("PNG: out of memory");
    bool rowsRead = false;
    try {
        rowsRead = FilterRows(picture, source, sourceContext, filtered.data());
    } catch (...) {
        return RasterError("PNG: out of memory");
    }
    if (!rowsRead) return RasterError("PNG: a row could not be read");
    const size_t written = libdeflate_zlib_compress(compressor, filtered.data(), size, stream.data(), bound);
    if (written == 0) return RasterError("PNG: compression failed");
    if (!sink(sinkContext, head.data(), head.size()) || !WriteImageData(stream.data(), written, sink, sinkContext) ||
        !sink(sinkContext, kEnd, sizeof kEnd))
        return RasterError("write error");
    return {};
}

}  // namespace mfhost
