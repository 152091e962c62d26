// A PNG's image data as it is deflated: each row's filter byte (UP) and its samples, row
// under row, in one block that a thread keeps for its next picture. Rows may be put in any
// order. When they come bottom row first, as a load hands them over, each row is taken
// less the row put after it (the one above) while both are at hand; whatever is left is
// filtered once every row is in.
#ifndef METAFILTER_HOST_PNG_IMAGE_DATA_H
#define METAFILTER_HOST_PNG_IMAGE_DATA_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mfhost {

class PngImageData {
public:
    PngImageData() = default;
    ~PngImageData() { Release(); }
    PngImageData(const PngImageData&) = delete;
    PngImageData& operator=(const PngImageData&) = delete;

    // Room for a picture of this size (3 or 4 samples a pixel); false when there is no
    // memory for it.
    bool Reset(int32_t width, int32_t height, int channels) noexcept;
    void Release() noexcept;

    // Where row Y's samples go, to be followed by Put(Y).
    uint8_t* Samples(int32_t y) noexcept { return data_ + static_cast<size_t>(y) * rowBytes_ + 1; }
    // Row Y's samples are in; false (and nothing done) for a row put before.
    bool Put(int32_t y) noexcept;
    bool Has(int32_t y) const noexcept { return y >= 0 && y < height_ && have_[static_cast<size_t>(y)] != 0; }
    // The first row not put, or -1 when all are in.
    int32_t FirstMissing() const noexcept;
    // Once every row is in: filters the rows not filtered yet, leaving the data to deflate.
    void FilterRest() noexcept;

    const uint8_t* data() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }

private:
    void FilterRow(int32_t y) noexcept;  // less row Y - 1, which must be as put

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t rowBytes_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> have_;
    int32_t nextBottomUp_ = -1;  // the row that continues a run from the bottom, -1 once broken
    int32_t filteredFrom_ = 0;   // rows from here down are filtered
};

}  // namespace mfhost

#endif
