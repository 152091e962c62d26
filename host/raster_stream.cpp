/*
 * Turns rows of BGR pixels into a finished picture file while holding as little of the picture as
 * the format permits. Begin opens the output and decides where rows go: the BMP row wanted next
 * straight to the file, a PNG within its limit into pngRows_, the rest into the RowStore. Finish,
 * called after the last row, refuses a picture with a missing row, writes what is still held and
 * commits the output. A null file_ means the writer is not open; Fail keeps the error and abandons
 * the output.
 */
#include "raster_stream.h"

#include <cerrno>
#include <cstring>

#include "pixel_order.h"

namespace mfhost {

// Each run is a count byte and pixels: 0..127 is 1..128 copies of one pixel, 128..255 is
// 1..128 pixels as they are.
void RowStore::Reset(int32_t width, int32_t height, bool coded) {
    width_ = width;
    coded_ = coded;
    start_.assign(static_cast<size_t>(height), kNone);
    data_.clear();
    // Reserving the whole size up front keeps Put from reallocating, which would briefly need room
    // for two copies of the rows. A coded size is not known beforehand, so that case grows as
    // needed.
    if (!coded) data_.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
}

// Appends the row at the end of data_ and records the offset, so rows may come in any order.
// Putting a row again makes Get return the newer pixels; the older bytes stay in data_ unused.
void RowStore::Put(int32_t y, const uint8_t* p) {
    start_[static_cast<size_t>(y)] = data_.size();
    const int32_t w = width_;
    if (!coded_) {
        data_.insert(data_.end(), p, p + 3 * static_cast<size_t>(w));
        return;
    }
    // Pixels A A A B C become the byte 2 and A, then the byte 129 and B C: 11 bytes where the
    // plain row takes 15.
    int32_t x = 0;
    while (x < w) {
        int32_t run = 1;
        while (x + run < w && run < 128 && std::memcmp(p + 3 * (x + run), p + 3 * x, 3) == 0) ++run;
        if (run >= 2) {
            data_.push_back(static_cast<uint8_t>(run - 1));
            data_.insert(data_.end(), p + 3 * x, p + 3 * x + 3);
            x += run;
            continue;
        }
        // Pixels as they are, up to the next pair of equal ones.
        int32_t n = 1;
        // Pixel x is already known to differ from its right neighbour, so n can start at 1. The
        // last pixel of the row has no neighbour to pair with and joins the literal; testing x + n
        // + 1 < w first keeps memcmp inside the row.
        while (x + n < w && n < 128 && !(x + n + 1 < w && std::memcmp(p + 3 * (x + n), p + 3 * (x + n + 1), 3) == 0))
            ++n;
        data_.push_back(static_cast<uint8_t>(128 + n - 1));
        data_.insert(data_.end(), p + 3 * x, p + 3 * (x + n));
        x += n;
    }
}

// Call only for a row that Has reports, since a kNone offset is not checked here.
void RowStore::Get(int32_t y, uint8_t* out) const {
    const uint8_t* d = data_.data() + start_[static_cast<size_t>(y)];
    if (!coded_) {
        std::memcpy(out, d, 3 * static_cast<size_t>(width_));
        return;
    }
    // No coded length is stored: decoding ends when the output row is full, which works because
    // Put codes each row alone and no run crosses into the next.
    uint8_t* end = out + 3 * static_cast<size_t>(width_);
    while (out < end) {
        const uint8_t c = *d++;
        if (c < 128) {
            for (int i = 0; i <= c; ++i, out += 3) std::memcpy(out, d, 3);
            d += 3;
        } else {
            // A count byte of 129 stands for 2 pixels, so 6 bytes are copied.
            const size_t bytes = 3 * static_cast<size_t>(c - 127);
            std::memcpy(out, d, bytes);
            out += bytes;
            d += bytes;
        }
    }
}

RasterFileWriter::~RasterFileWriter() { Discard(); }

void RasterFileWriter::Discard() {
    file_ = nullptr;
    pngRows_.Release();
    output_.Abandon();
}

bool RasterFileWriter::Fail(std::string error) {
    // The first error wins. After a failure file_ is null, so a further Row would fail with "row
    // before the start" and hide the real cause.
    if (error_.empty()) error_ = std::move(error);
    Discard();
    return false;
}

bool RasterFileWriter::Begin(int32_t width, int32_t height, int32_t xResolution, int32_t yResolution) {
    width_ = width;
    height_ = height;
    xResolution_ = xResolution;
    yResolution_ = yResolution;
    nextBmpRow_ = height - 1;
    std::vector<uint8_t> header;
    uint64_t fileSize = 0;
    // The header is built before the output is opened, so a picture too large for BMP is refused
    // without touching the file.
    if (format_ == RasterFormat::Bmp && !StoreBmpHeader(width, height, xResolution, yResolution, header, &fileSize))
        return Fail("picture too large for a BMP file");
    std::string reason;
    if (!output_.Open(path_, reason)) return Fail(reason);
    file_ = output_.file();
    if (!header.empty() && std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        return Fail("write error");
    // One padded BMP row: 5 pixels are 15 bytes, stored as 16. The padding is zeroed here and
    // stays so, because later copies write only width * 3 bytes.
    line_.assign(static_cast<size_t>(DibRowLength(width, 24)), 0);
    const uint64_t plain = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3;
    // A PNG of up to this size takes its rows straight into the data it deflates, beside
    // the load's own raster; a larger one keeps them coded until the load has let its
    // raster go, so that no conversion holds two rasters of that size.
    constexpr uint64_t kPngRowsLimit = uint64_t{64} << 20;
    pngRows_.Release();
    // 4000 x 4000 pixels are 48,000,000 bytes and go direct; 5000 x 5000 are 75,000,000, above the
    // limit of 67,108,864, and go to the store.
    direct_ = format_ == RasterFormat::Png && plain <= kPngRowsLimit;
    if (direct_) {
        if (!pngRows_.Reset(width, height, 3)) return Fail("out of memory");
        return true;
    }
    // Up to this size a plain copy of the rows is quicker and within the memory a load
    // may take beyond its raster; above it the rows are coded.
    constexpr uint64_t kPlainRowsLimit = uint64_t{8} << 20;
    // For a BMP the store receives only rows that are not the next one wanted, so it is coded
    // whatever the size.
    store_.Reset(width, height, format_ == RasterFormat::Bmp || plain > kPlainRowsLimit);
    return true;
}

bool RasterFileWriter::WriteBmpRow(const uint8_t* bgr) {
    std::memcpy(line_.data(), bgr, static_cast<size_t>(width_) * 3);
    return std::fwrite(line_.data(), 1, line_.size(), file_) == line_.size();
}

bool RasterFileWriter::Row(int32_t y, const uint8_t* bgr) {
    if (file_ == nullptr) return Fail("row before the start");
    if (y < 0 || y >= height_) return Fail("row outside the picture");
    // A BMP takes its rows bottom first, as the module hands them over.
    if (format_ == RasterFormat::Bmp && y == nextBmpRow_) {
        if (!WriteBmpRow(bgr)) return Fail("write error");
        --nextBmpRow_;
        // Rows that came early may now be due. With height 4, row 2 arriving first is stored; row
        // 3 is then written, row 2 follows from the store, and row 1 is wanted next.
        while (nextBmpRow_ >= 0 && store_.Has(nextBmpRow_)) {
            store_.Get(nextBmpRow_, line_.data());
            if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) return Fail("write error");
            --nextBmpRow_;
        }
        return true;
    }
    if (direct_) {
        if (pngRows_.Has(y)) return Fail("row " + std::to_string(y) + " given twice");
        CopySwappingRedBlue(pngRows_.Samples(y), bgr, width_);
        pngRows_.Put(y);
        return true;
    }
    store_.Put(y, bgr);
    return true;
}

namespace {

struct PngFeed {
    const RowStore* store;
    int32_t width;
};

bool FeedPngRow(void* context, int32_t y, uint8_t* rgb) {
    const PngFeed& feed = *static_cast<const PngFeed*>(context);
    // Plain rows go to the encoder's row in one pass, swapped on the way.
    if (const uint8_t* plain = feed.store->Plain(y)) {
        CopySwappingRedBlue(rgb, plain, feed.width);
        return true;
    }
    feed.store->Get(y, rgb);
    // Source and destination are the same buffer here, so CopySwappingRedBlue has to work in
    // place.
    CopySwappingRedBlue(rgb, rgb, feed.width);
    return true;
}

}  // namespace

RasterStatus RasterFileWriter::Finish() {
    if (file_ == nullptr) return RasterError(error_.empty() ? "no rows written" : error_);
    // Checked before any held row is written. BMP rows above nextBmpRow_ are already in the file
    // and need not be in the store. The wanted row itself is never left in the store, so a BMP
    // that passes has been written completely and needs no branch below.
    for (int32_t y = 0; y < height_; ++y)
        if (!(direct_ ? pngRows_.Has(y) : store_.Has(y)) && !(format_ == RasterFormat::Bmp && y > nextBmpRow_)) {
            Fail("row " + std::to_string(y) + " missing");
            return RasterError(error_);
        }
    if (direct_) {
        const RasterStatus status =
            WritePngImageData(file_, width_, height_, xResolution_, yResolution_, pngRows_, compression_);
        pngRows_.Release();
        if (!status.ok) {
            Fail(status.error);
            return status;
        }
    } else if (format_ == RasterFormat::Png) {
        PngFeed feed{&store_, width_};
        const RasterStatus status = WritePngRows(file_, width_, height_, xResolution_, yResolution_, FeedPngRow, &feed,
                                                 compression_);
        if (!status.ok) {
            Fail(status.error);
            return status;
        }
    } else if (format_ == RasterFormat::Ppm) {
        // The same header text as EncodePpm writes, followed by the rows from the top, swapped to
        // red, green, blue.
        char header[64];
        const int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", width_, height_);
        bool ok = std::fwrite(header, 1, static_cast<size_t>(n), file_) == static_cast<size_t>(n);
        std::vector<uint8_t> rgb(static_cast<size_t>(width_) * 3);
        for (int32_t y = 0; y < height_ && ok; ++y) {
            PngFeed feed{&store_, width_};
            FeedPngRow(&feed, y, rgb.data());
            ok = std::fwrite(rgb.data(), 1, rgb.size(), file_) == rgb.size();
        }
        if (!ok) {
            Fail("write error");
            return RasterError(error_);
        }
    }
    // Cleared before the commit, so a later Row or a second Finish is refused instead of using a
    // stream that has been given up.
    file_ = nullptr;
    std::string reason;
    if (!output_.Commit(reason)) {
        Fail(reason);
        return RasterError(error_);
    }
    return {};
}

}  // namespace mfhost
