#include "png_encode.h"

#include "usable_cpus.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mfhost {

namespace {

constexpr size_t kWindow = 32768;  // what a piece may refer back to
constexpr unsigned kMaxThreads = 8;
constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kIdat[4] = {'I', 'D', 'A', 'T'};

// The zlib stream's header: deflate with a 32 KB window, and the level's class (fastest,
// fast, default, best) as libdeflate names it for the one-stream pictures, with the check
// bits that make it a multiple of 31.
const uint8_t* StreamHeader(int level) {
    static const uint8_t kHeaders[4][2] = {{0x78, 0x01}, {0x78, 0x5E}, {0x78, 0x9C}, {0x78, 0xDA}};
    return kHeaders[level <= 1 ? 0 : level <= 5 ? 1 : level <= 7 ? 2 : 3];
}

size_t RowBytes(const PngPicture& p) { return 1 + static_cast<size_t>(p.width) * static_cast<size_t>(p.channels); }

void Store32(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

// Bytes left uninitialised until written: a piece's output has room for the worst case,
// and pages never written cost nothing.
struct ByteBuffer {
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0;
    void Reserve(size_t n, size_t keep) {
        if (n <= capacity) return;
        std::unique_ptr<uint8_t[]> grown(new uint8_t[n]);
        if (keep > 0) std::memcpy(grown.get(), data.get(), keep);
        data = std::move(grown);
        capacity = n;
    }
};

// A piece's deflated bytes and what the join needs of them.
struct PieceOut {
    ByteBuffer bytes;
    size_t size = 0;
    uint32_t adler = 1;   // of the piece's filtered bytes alone
    size_t filtered = 0;  // how many there were
    uint32_t crc = 0;     // of the IDAT chunk so far: its type, the stream header (first piece), the bytes
    bool ready = false;
};

// zlib's memory for one stream, taken from a block made on the calling thread: a worker
// thread that allocates anything gets a heap of its own, whose setting up and growing cost
// more than a small piece's compression. The block holds what zlib documents a deflate
// stream to need (for window 15 and memory level 8: 2^17 + 2^17 bytes and a few KB more);
// anything beyond comes from malloc.
struct ZlibBlock {
    static constexpr size_t kSize = (size_t{1} << 17) + (size_t{1} << 17) + (size_t{16} << 10);
    std::unique_ptr<uint8_t[]> data{new uint8_t[kSize]};
    size_t used = 0;

    static voidpf Allocate(voidpf opaque, uInt items, uInt size) {
        auto& block = *static_cast<ZlibBlock*>(opaque);
        const size_t n = (static_cast<size_t>(items) * size + 15) & ~size_t{15};
        if (n > kSize - block.used) return std::malloc(n);
        void* p = block.data.get() + block.used;
        block.used += n;
        return p;
    }
    static void Free(voidpf opaque, voidpf p) {
        auto& block = *static_cast<ZlibBlock*>(opaque);
        const auto* q = static_cast<const uint8_t*>(p);
        if (q < block.data.get() || q >= block.data.get() + kSize) std::free(p);
    }
};

// One thread's tools: its deflate stream and buffers, kept from piece to piece and all
// made on the calling thread. The rows are filtered a few at a time into a small buffer
// and handed to deflate from there.
class PieceCoder {
public:
    // May throw std::bad_alloc.
    PieceCoder(const PngPicture& picture, PngRowSource source, void* context)
        : source_(source), context_(context), level_(picture.compression), rowBytes_(RowBytes(picture)),
          chunkRows_(static_cast<int32_t>((kWindow + rowBytes_ - 1) / rowBytes_)),
          chunk_(static_cast<size_t>(chunkRows_) * rowBytes_), previous_(rowBytes_ - 1), row_(rowBytes_ - 1) {}
    ~PieceCoder() {
        if (open_) deflateEnd(&z_);
    }
    PieceCoder(const PieceCoder&) = delete;
    PieceCoder& operator=(const PieceCoder&) = delete;

    bool Open(std::string& error);
    // At most this many bytes for a piece of BYTES filtered bytes (after Open; zlib's bound
    // leaves out the few bytes of a flush marker).
    size_t Bound(size_t bytes) { return deflateBound(&z_, static_cast<uLong>(bytes)) + 16; }
    // Rows FIRST to LAST (exclusive) into OUT; false with a reason on failure.
    bool Encode(int32_t first, int32_t last, bool final, PieceOut& out, std::string& error);

private:
    bool Start(int32_t first, std::string& error);
    bool Filter(int32_t from, int32_t last, std::string& error);
    bool Deflate(PieceOut& out, int flush, std::string& error);

    PngRowSource source_;
    void* context_;
    int level_;
    size_t rowBytes_;
    int32_t chunkRows_;  // rows that hold the window (at least 32 KB of filtered bytes)
    ZlibBlock block_;
    z_stream z_{};
    bool open_ = false;
    std::vector<uint8_t> chunk_, previous_, row_;
};

// A raw deflate stream: the zlib header and check value are written around the pieces.
bool PieceCoder::Open(std::string& error) {
    if (open_) return true;
    z_.zalloc = ZlibBlock::Allocate;
    z_.zfree = ZlibBlock::Free;
    z_.opaque = &block_;
    // The default strategy: on UP-filtered pictures it gave files 3 % smaller than
    // Z_FILTERED at level 6, in the same time.
    if (deflateInit2(&z_, level_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        error = "PNG: out of memory";
        return false;
    }
    open_ = true;
    return true;
}

// Rows FROM..LAST, filtered against previous_ (the row above FROM), into chunk_.
bool PieceCoder::Filter(int32_t from, int32_t last, std::string& error) {
    const size_t samples = rowBytes_ - 1;
    uint8_t* out = chunk_.data();
    for (int32_t y = from; y < last; ++y, out += rowBytes_) {
        if (!source_(context_, y, row_.data())) {
            error = "PNG: a row could not be read";
            return false;
        }
        const uint8_t* a = row_.data();
        const uint8_t* b = previous_.data();
        out[0] = kFilterUp;
        for (size_t i = 0; i < samples; ++i) out[1 + i] = static_cast<uint8_t>(a[i] - b[i]);
        previous_.swap(row_);
    }
    return true;
}

// A fresh deflate stream, primed with the filtered rows just above FIRST.
bool PieceCoder::Start(int32_t first, std::string& error) {
    std::fill(previous_.begin(), previous_.end(), uint8_t{0});  // above the top row: zeros
    if (!open_) {
        if (!Open(error)) return false;
    } else if (deflateReset(&z_) != Z_OK) {
        error = "PNG: compression failed";
        return false;
    }
    const int32_t windowRows = std::min(first, chunkRows_);
    if (windowRows == 0) return true;
    const int32_t from = first - windowRows;
    if (from > 0 && !source_(context_, from - 1, previous_.data())) {
        error = "PNG: a row could not be read";
        return false;
    }
    if (!Filter(from, first, error)) return false;
    const size_t before = static_cast<size_t>(windowRows) * rowBytes_;
    const size_t dictionary = std::min(before, kWindow);
    if (deflateSetDictionary(&z_, chunk_.data() + before - dictionary, static_cast<uInt>(dictionary)) != Z_OK) {
        error = "PNG: compression failed";
        return false;
    }
    return true;
}

// Deflates what z_ holds as input into OUT, growing it if ever needed.
bool PieceCoder::Deflate(PieceOut& out, int flush, std::string& error) {
    for (;;) {
        z_.next_out = out.bytes.data.get() + out.size;
        z_.avail_out = static_cast<uInt>(out.bytes.capacity - out.size);
        const int result = deflate(&z_, flush);
        out.size = out.bytes.capacity - z_.avail_out;
        // Done when output space is left over (a call after an exact fit finds nothing to
        // do and says so with Z_BUF_ERROR).
        const bool done = (result == Z_OK || result == Z_BUF_ERROR) && z_.avail_in == 0 && z_.avail_out > 0;
        if (flush == Z_FINISH ? result == Z_STREAM_END : done) return true;
        if ((result != Z_OK && result != Z_BUF_ERROR) || z_.avail_out > 0) {
            error = "PNG: compression failed";
            return false;
        }
        out.bytes.Reserve(out.bytes.capacity + out.bytes.capacity / 2 + 64, out.size);
    }
}

bool PieceCoder::Encode(int32_t first, int32_t last, bool final, PieceOut& out, std::string& error) {
    if (!Start(first, error)) return false;
    const size_t pieceBytes = static_cast<size_t>(last - first) * rowBytes_;
    out.bytes.Reserve(Bound(pieceBytes), 0);  // made by Prepare already
    out.size = 0;
    out.filtered = pieceBytes;
    uLong adler = adler32(0, nullptr, 0);
    for (int32_t y = first; y < last; y += chunkRows_) {
        const int32_t end = std::min(last, y + chunkRows_);
        if (!Filter(y, end, error)) return false;
        const auto bytes = static_cast<uInt>(static_cast<size_t>(end - y) * rowBytes_);
        adler = adler32(adler, chunk_.data(), bytes);
        z_.next_in = chunk_.data();
        z_.avail_in = bytes;
        const int flush = end < last ? Z_NO_FLUSH : final ? Z_FINISH : Z_SYNC_FLUSH;
        if (!Deflate(out, flush, error)) return false;
    }
    out.adler = static_cast<uint32_t>(adler);
    uLong crc = crc32(0, kIdat, 4);
    if (first == 0) crc = crc32(crc, StreamHeader(level_), 2);
    out.crc = static_cast<uint32_t>(crc32(crc, out.bytes.data.get(), static_cast<uInt>(out.size)));
    return true;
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

// The pieces of one picture, claimed by the threads in order and written in order by the
// calling thread; no more pieces are held than there are slots.
class PieceJob {
public:
    PieceJob(const PngPicture& picture, PngRowSource source, void* sourceContext, PngByteSink sink,
             void* sinkContext, unsigned slots)
        : picture_(picture), source_(source), sourceContext_(sourceContext), sink_(sink), sinkContext_(sinkContext),
          rows_(PngPieceRows(picture.width, picture.channels)),
          pieces_((picture.height + rows_ - 1) / rows_),
          slots_(slots) {}

    // On the calling thread, before any other starts: the threads' tools and the slots'
    // room (whose pages are touched only as they are written). May throw std::bad_alloc.
    bool Prepare(std::string& error);
    // Worker thread I (from 1): encodes pieces until none is left or something failed.
    void Work(size_t i);
    // The calling thread: writes pieces as they are ready, encoding others meanwhile.
    RasterStatus Run();

private:
    // With the lock held: the next piece this thread may encode, or -1.
    int32_t Claim() {
        if (failed_ || next_ >= pieces_ || next_ >= written_ + static_cast<int32_t>(slots_.size())) return -1;
        return next_++;
    }
    // Encodes piece K into its slot, with the lock not held; false on failure.
    bool EncodeOne(PieceCoder& coder, int32_t k);
    void Failed(const std::string& error);
    bool WritePiece(PieceOut& piece, bool first, bool last);

    const PngPicture& picture_;
    PngRowSource source_;
    void* sourceContext_;
    PngByteSink sink_;
    void* sinkContext_;
    const int32_t rows_;
    const int32_t pieces_;
    std::vector<PieceOut> slots_;
    std::vector<std::unique_ptr<PieceCoder>> coders_;  // one per slot; the first is the calling thread's
    std::mutex mutex_;
    std::condition_variable changed_;
    int32_t next_ = 0;     // the next piece to claim
    int32_t written_ = 0;  // pieces written so far
    bool failed_ = false;
    std::string error_;
    uint32_t adler_ = 1;
};

void PieceJob::Failed(const std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failed_) error_ = error.empty() ? "PNG: out of memory" : error;
    failed_ = true;
    changed_.notify_all();
}

bool PieceJob::EncodeOne(PieceCoder& coder, int32_t k) {
    PieceOut& slot = slots_[static_cast<size_t>(k) % slots_.size()];
    std::string error;
    bool ok = false;
    try {
        const int32_t first = k * rows_;
        ok = coder.Encode(first, std::min(picture_.height, first + rows_), k == pieces_ - 1, slot, error);
    } catch (...) {
        error = "PNG: out of memory";  // no exception leaves a thread
    }
    if (!ok) {
        Failed(error);
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    slot.ready = true;
    changed_.notify_all();
    return true;
}

bool PieceJob::Prepare(std::string& error) {
    for (size_t i = 0; i < slots_.size(); ++i)
        coders_.push_back(std::make_unique<PieceCoder>(picture_, source_, sourceContext_));
    if (!coders_[0]->Open(error)) return false;
    const size_t bound = coders_[0]->Bound(static_cast<size_t>(rows_) * RowBytes(picture_));
    for (PieceOut& slot : slots_) slot.bytes.Reserve(bound, 0);
    return true;
}

void PieceJob::Work(size_t i) {
    PieceCoder& coder = *coders_[i];
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (failed_ || next_ >= pieces_) return;
        const int32_t k = Claim();
        if (k < 0) {
            changed_.wait(lock);
            continue;
        }
        lock.unlock();
        const bool ok = EncodeOne(coder, k);
        lock.lock();
        if (!ok) return;
    }
}

bool PieceJob::WritePiece(PieceOut& piece, bool first, bool last) {
    adler_ = static_cast<uint32_t>(adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.filtered)));
    uint8_t head[10];
    size_t headSize = 8;
    Store32(head, static_cast<uint32_t>(piece.size + (first ? 2 : 0) + (last ? 4 : 0)));
    std::memcpy(head + 4, kIdat, 4);
    if (first) {
        std::memcpy(head + 8, StreamHeader(picture_.compression), 2);
        headSize = 10;
    }
    uint8_t tail[8];
    size_t tailSize = 0;
    uint32_t crc = piece.crc;
    if (last) {
        Store32(tail, adler_);
        crc = static_cast<uint32_t>(crc32(crc, tail, 4));
        tailSize = 4;
    }
    Store32(tail + tailSize, crc);
    tailSize += 4;
    return sink_(sinkContext_, head, headSize) && sink_(sinkContext_, piece.bytes.data.get(), piece.size) &&
           sink_(sinkContext_, tail, tailSize);
}

RasterStatus PieceJob::Run() {
    {
        std::vector<uint8_t> head;
        try {
            head = Head(picture_);
        } catch (...) {
            Failed("");
        }
        if (!head.empty() && !sink_(sinkContext_, head.data(), head.size())) Failed("write error");
    }
    PieceCoder& coder = *coders_[0];
    std::unique_lock<std::mutex> lock(mutex_);
    while (!failed_ && written_ < pieces_) {
        PieceOut& slot = slots_[static_cast<size_t>(written_) % slots_.size()];
        if (slot.ready) {
            lock.unlock();
            const bool ok = WritePiece(slot, written_ == 0, written_ == pieces_ - 1);
            lock.lock();
            if (!ok) {
                if (!failed_) error_ = "write error";
                failed_ = true;
                changed_.notify_all();
                break;
            }
            slot.ready = false;
            ++written_;
            changed_.notify_all();
            continue;
        }
        const int32_t k = Claim();
        if (k < 0) {
            changed_.wait(lock);
            continue;
        }
        lock.unlock();
        EncodeOne(coder, k);
        lock.lock();
    }
    if (failed_) return RasterError(error_);
    lock.unlock();
    static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    if (!sink_(sinkContext_, kEnd, sizeof kEnd)) return RasterError("write error");
    return {};
}

// A picture of a few pieces in one stream on the calling thread, by libdeflate: it makes
// the default level's files in about the time zlib takes at level 3, where threads would
// win too little to pay for their start.
RasterStatus EncodeWhole(const PngPicture& picture, PngRowSource source, void* sourceContext, PngByteSink sink,
                         void* sinkContext) {
    const size_t rowBytes = RowBytes(picture);
    const size_t size = rowBytes * static_cast<size_t>(picture.height);
    std::vector<uint8_t> filtered, compressed;
    std::vector<uint8_t> head;
    try {
        filtered.resize(size);
        head = Head(picture);
    } catch (...) {
        return RasterError("PNG: out of memory");
    }
    std::vector<uint8_t> row(rowBytes - 1), previous(rowBytes - 1, 0);
    for (int32_t y = 0; y < picture.height; ++y) {
        if (!source(sourceContext, y, row.data())) return RasterError("PNG: a row could not be read");
        uint8_t* out = filtered.data() + static_cast<size_t>(y) * rowBytes;
        out[0] = kFilterUp;
        for (size_t i = 0; i + 1 < rowBytes; ++i) out[1 + i] = static_cast<uint8_t>(row[i] - previous[i]);
        previous.swap(row);
    }
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(picture.compression);
    if (compressor == nullptr) return RasterError("PNG: out of memory");
    size_t written = 0;
    try {
        compressed.resize(8 + libdeflate_zlib_compress_bound(compressor, size) + 4);
        written = libdeflate_zlib_compress(compressor, filtered.data(), size, compressed.data() + 8,
                                           compressed.size() - 12);
    } catch (...) {
    }
    libdeflate_free_compressor(compressor);
    if (written == 0) return RasterError("PNG: compression failed");
    Store32(compressed.data(), static_cast<uint32_t>(written));
    std::memcpy(compressed.data() + 4, kIdat, 4);
    Store32(compressed.data() + 8 + written,
            static_cast<uint32_t>(crc32(0, compressed.data() + 4, static_cast<uInt>(written + 4))));
    static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    if (!sink(sinkContext, head.data(), head.size()) || !sink(sinkContext, compressed.data(), written + 12) ||
        !sink(sinkContext, kEnd, sizeof kEnd))
        return RasterError("write error");
    return {};
}

// Threads the encodes of the whole process have started and not yet joined: together they
// stay within the machine's cores, however many files a batch converts at once.
std::atomic<unsigned> g_helpers{0};

unsigned ReserveHelpers(unsigned wanted, unsigned limit) {
    unsigned busy = g_helpers.load();
    for (;;) {
        const unsigned granted = busy >= limit ? 0 : std::min(wanted, limit - busy);
        if (granted == 0 || g_helpers.compare_exchange_weak(busy, busy + granted)) return granted;
    }
}

}  // namespace

int32_t PngPieceRows(int32_t width, int channels) {
    const size_t rowBytes = 1 + static_cast<size_t>(width) * static_cast<size_t>(channels);
    return static_cast<int32_t>(std::max<size_t>(1, kPngPieceBytes / rowBytes));
}

RasterStatus EncodePngPieces(const PngPicture& picture, PngRowSource source, void* sourceContext, PngByteSink sink,
                             void* sinkContext, unsigned threads) {
    if (!RasterSizeAllowed(picture.width, picture.height) || (picture.channels != 3 && picture.channels != 4) ||
        picture.compression < 0 || picture.compression > kPngMaxCompression)
        return RasterError("PNG: picture size, layout or compression refused");
    const int32_t rows = PngPieceRows(picture.width, picture.channels);
    const auto pieces = static_cast<unsigned>((picture.height + rows - 1) / rows);
    if (pieces <= kPngWholePieces) return EncodeWhole(picture, source, sourceContext, sink, sinkContext);
    const unsigned cores = UsableCpus();
    if (threads == 0) threads = std::min(cores, kMaxThreads);
    threads = std::min(threads, pieces);
    const unsigned helpers = threads > 1 ? ReserveHelpers(threads - 1, std::max(cores, threads) - 1) : 0;
    std::unique_ptr<PieceJob> job;
    std::string error;
    bool prepared = false;
    try {
        job = std::make_unique<PieceJob>(picture, source, sourceContext, sink, sinkContext, helpers + 1);
        prepared = job->Prepare(error);
    } catch (...) {
        error = "PNG: out of memory";
    }
    if (!prepared) {
        g_helpers -= helpers;
        return RasterError(error);
    }
    std::vector<std::thread> workers;
    try {
        workers.reserve(helpers);
        for (size_t i = 1; i <= helpers; ++i) workers.emplace_back([&job, i] { job->Work(i); });
    } catch (...) {
        // Fewer threads than asked for only makes the encode slower.
    }
    const RasterStatus status = job->Run();
    for (std::thread& t : workers) t.join();
    g_helpers -= helpers;
    return status;
}

}  // namespace mfhost
