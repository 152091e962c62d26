/*
 * Turns rows of samples into a complete PNG file and hands it to a byte sink in file order.
 * EncodePngImage pulls the rows from a source into a PngImageData block and passes it to
 * EncodePngData, which a caller with a block already filled can enter directly. There the
 * filtering is finished, the whole block is deflated into one zlib stream, and the header chunks,
 * image data and end chunk follow each other to the sink. Size, layout, missing rows, memory and
 * compression are all settled before the sink gets its first byte, so after that only the sink
 * itself can fail the write.
 */
#include "png_encode.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "large_block.h"
#include "png_image_data.h"

namespace mfhost {

namespace {

constexpr uint8_t kIdat[4] = {'I', 'D', 'A', 'T'};
// The whole IEND chunk: zero length, type, and the CRC of the type alone, constant because the
// chunk carries no data.
constexpr uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
// A chunk's length is below 2^31; the image data goes out in chunks of at most this.
constexpr size_t kMaxChunk = size_t{1} << 30;

// Most significant byte first, as PNG stores its numbers: 13 becomes 0, 0, 0, 13.
void Store32(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

// One compressor per level and thread, kept for the thread's next picture: making one
// costs more than deflating a small picture.
libdeflate_compressor* CompressorFor(int level) {
    struct Compressors {
        // Indexed by level without a check, so the level must have passed PictureAllowed (0 to 9)
        // first.
        libdeflate_compressor* byLevel[kPngMaxCompression + 1] = {};
        Compressors() = default;
        Compressors(const Compressors&) = delete;
        Compressors& operator=(const Compressors&) = delete;
        // Runs when the thread ends, since the one instance is thread_local.
        ~Compressors() {
            for (libdeflate_compressor* c : byLevel)
                if (c != nullptr) libdeflate_free_compressor(c);
        }
    };
    thread_local Compressors kept;
    // A reference to the slot, so a new compressor is kept by the assignment. After a failed
    // allocation the slot stays null and the next call tries again.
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
        // The CRC covers type and data but not the length, so its start is marked after the length
        // is in: 17 bytes for IHDR's 13.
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
    // Written only when both directions are known; 96 dpi gives 3780 pixels per metre.
    if (xPpm > 0 && yPpm > 0) {
        uint8_t phys[9];
        Store32(phys, static_cast<uint32_t>(xPpm));
        Store32(phys + 4, static_cast<uint32_t>(yPpm));
        phys[8] = 1;  // per metre
        chunk("pHYs", phys, sizeof phys);
    }
    return head;
}

// The zlib stream in IDAT chunks of at most kMaxChunk bytes.
bool WriteImageData(const uint8_t* stream, size_t size, PngByteSink sink, void* context) {
    // A stream of 2^30 + 5 bytes goes out as one chunk of 2^30 and one of 5.
    do {
        const size_t n = size < kMaxChunk ? size : kMaxChunk;
        uint8_t head[8], tail[4];
        Store32(head, static_cast<uint32_t>(n));
        std::memcpy(head + 4, kIdat, 4);
        uLong crc = crc32(0, kIdat, 4);
        // Carries on from the CRC of the type, so type and data need not lie together in memory;
        // crc32_z takes a size_t length.
        crc = crc32_z(crc, stream, n);
        Store32(tail, static_cast<uint32_t>(crc));
        if (!sink(context, head, sizeof head) || !sink(context, stream, n) || !sink(context, tail, sizeof tail))
            return false;
        stream += n;
        size -= n;
    } while (size > 0);
    return true;
}

bool PictureAllowed(const PngPicture& picture) {
    return RasterSizeAllowed(picture.width, picture.height) && (picture.channels == 3 || picture.channels == 4) &&
           picture.compression >= 0 && picture.compression <= kPngMaxCompression;
}

}  // namespace

RasterStatus EncodePngData(const PngPicture& picture, PngImageData& data, PngByteSink sink, void* sinkContext) {
    if (!PictureAllowed(picture)) return RasterError("PNG: picture size, layout or compression refused");
    // One filter byte, then the samples: 301 bytes for 100 RGB pixels.
    const size_t rowBytes = 1 + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.channels);
    if (data.size() != rowBytes * static_cast<size_t>(picture.height)) return RasterError("PNG: rows of another size");
    const int32_t missing = data.FirstMissing();
    if (missing >= 0) return RasterError("PNG: row " + std::to_string(missing) + " missing");
    // Changes DATA in place. A second call finds nothing left to filter, so the same block can be
    // encoded again.
    data.FilterRest();
    libdeflate_compressor* compressor = CompressorFor(picture.compression);
    if (compressor == nullptr) return RasterError("PNG: out of memory");
    const size_t bound = libdeflate_zlib_compress_bound(compressor, data.size());
    std::vector<uint8_t> head;
    // Done before the stream is allocated, so a throw here leaves nothing to free.
    try {
        head = Head(picture);
    } catch (...) {
        return RasterError("PNG: out of memory");
    }
    // Its pages are touched only as far as the stream goes.
    auto* stream = static_cast<uint8_t*>(AllocateLargeBlock(bound));
    if (stream == nullptr) return RasterError("PNG: out of memory");
    const size_t written = libdeflate_zlib_compress(compressor, data.data(), data.size(), stream, bound);
    // The && order is the file order, and the first refusal by the sink stops the rest.
    const bool sent = written > 0 && sink(sinkContext, head.data(), head.size()) &&
                      WriteImageData(stream, written, sink, sinkContext) && sink(sinkContext, kEnd, sizeof kEnd);
    FreeLargeBlock(stream, bound);
    // SENT is false here too, so this case is told apart before the write error.
    if (written == 0) return RasterError("PNG: compression failed");
    return sent ? RasterStatus{} : RasterError("write error");
}

RasterStatus EncodePngImage(const PngPicture& picture, PngRowSource source, void* sourceContext, PngByteSink sink,
                            void* sinkContext) {
    // Tested here as well as in EncodePngData, so that no block is allocated for a refused
    // picture.
    if (!PictureAllowed(picture)) return RasterError("PNG: picture size, layout or compression refused");
    PngImageData data;
    if (!data.Reset(picture.width, picture.height, picture.channels)) return RasterError("PNG: out of memory");
    for (int32_t y = 0; y < picture.height; ++y) {
        bool given = false;
        try {
            // The source writes straight into the block, just past the row's filter byte.
            given = source(sourceContext, y, data.Samples(y));
        } catch (...) {
            return RasterError("PNG: out of memory");
        }
        if (!given) return RasterError("PNG: a row could not be read");
        // Rows come top first, so with more than one row the bottom-up run breaks at row 0 and
        // FilterRest does all the filtering.
        data.Put(y);
    }
    return EncodePngData(picture, data, sink, sinkContext);
}

}  // namespace mfhost
