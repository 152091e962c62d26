// Writing a raster file straight from a load's rows, so that the host holds no raster of
// its own: a BMP takes the rows as they come (bottom row first, as the module gives
// them); a PNG or PPM, which start at the top, keeps them until the last one is in: a PNG
// of up to 64 MB as the data it deflates, filtered as the rows come; a larger one, and a
// PPM, in a store of rows (run-length coded when the picture is larger than a few
// megabytes). The file is written as
// output_file.h says: a regular file is replaced only by a complete one.
#ifndef METAFILTER_HOST_RASTER_STREAM_H
#define METAFILTER_HOST_RASTER_STREAM_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "filter_host.h"
#include "large_block.h"
#include "output_file.h"
#include "png_image_data.h"
#include "raster_io.h"

namespace mfhost {

// Rows of 3-byte pixels kept in any order: as they are, or run-length coded (for large
// pictures, where a second copy would double the memory a load needs).
class RowStore {
public:
    void Reset(int32_t width, int32_t height, bool coded);
    void Put(int32_t y, const uint8_t* pixels);  // may throw std::bad_alloc
    bool Has(int32_t y) const { return y >= 0 && y < static_cast<int32_t>(start_.size()) && start_[y] != kNone; }
    void Get(int32_t y, uint8_t* pixels) const;  // the row as it was put
    // The row as it was put, where it is kept; null when the rows are coded.
    const uint8_t* Plain(int32_t y) const { return coded_ ? nullptr : data_.data() + start_[static_cast<size_t>(y)]; }
    size_t Bytes() const { return data_.size(); }

private:
    static constexpr uint64_t kNone = ~uint64_t{0};
    int32_t width_ = 0;
    bool coded_ = true;
    std::vector<uint64_t> start_;
    std::vector<uint8_t, LargeBlockAllocator<uint8_t>> data_;
};

class RasterFileWriter : public RowSink {
public:
    RasterFileWriter(std::string path, RasterFormat format, int compression = kPngDefaultCompression)
        : path_(std::move(path)), format_(format), compression_(compression) {}
    ~RasterFileWriter() override;
    RasterFileWriter(const RasterFileWriter&) = delete;
    RasterFileWriter& operator=(const RasterFileWriter&) = delete;

    bool Begin(int32_t width, int32_t height, int32_t xResolution, int32_t yResolution) override;
    bool Row(int32_t y, const uint8_t* bgr) override;
    std::string Error() const override { return error_; }
    // After the last row: writes what is still held and gives the file its name.
    RasterStatus Finish();
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

private:
    bool Fail(std::string error);
    bool WriteBmpRow(const uint8_t* bgr);
    void Discard();

    std::string path_;
    RasterFormat format_;
    int compression_;
    OutputFile output_;
    std::FILE* file_ = nullptr;  // output_'s stream while it is open
    int32_t width_ = 0, height_ = 0, xResolution_ = 96, yResolution_ = 96;
    int32_t nextBmpRow_ = 0;  // the row a BMP file wants next (bottom up)
    bool direct_ = false;  // a PNG's rows go into pngRows_, not store_
    PngImageData pngRows_;
    RowStore store_;
    std::vector<uint8_t> line_;
    std::string error_;
};

}  // namespace mfhost

#endif
