#include "png_image_data.h"

#include "large_block.h"

namespace mfhost {

namespace {
constexpr uint8_t kFilterUp = 2;
}

bool PngImageData::Reset(int32_t width, int32_t height, int channels) noexcept {
    Release();
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
    rowBytes_ = 1 + static_cast<size_t>(width) * static_cast<size_t>(channels);
    const size_t rows = static_cast<size_t>(height);
    if (rows > SIZE_MAX / rowBytes_) return false;
    try {
        have_.assign(rows, 0);
    } catch (...) {
        return false;
    }
    data_ = static_cast<uint8_t*>(AllocateLargeBlock(rows * rowBytes_));
    if (data_ == nullptr) {
        Release();
        return false;
    }
    size_ = rows * rowBytes_;
    height_ = height;
    nextBottomUp_ = height - 1;
    filteredFrom_ = height;
    return true;
}

void PngImageData::Release() noexcept {
    FreeLargeBlock(data_, size_);
    data_ = nullptr;
    size_ = 0;
    height_ = 0;
    have_.clear();
}

void PngImageData::FilterRow(int32_t y) noexcept {
    uint8_t* row = data_ + static_cast<size_t>(y) * rowBytes_ + 1;
    const uint8_t* above = row - rowBytes_;
    for (size_t i = 0; i + 1 < rowBytes_; ++i) row[i] = static_cast<uint8_t>(row[i] - above[i]);
}

bool PngImageData::Put(int32_t y) noexcept {
    if (y < 0 || y >= height_ || have_[static_cast<size_t>(y)] != 0) return false;
    have_[static_cast<size_t>(y)] = 1;
    data_[static_cast<size_t>(y) * rowBytes_] = kFilterUp;
    if (y != nextBottomUp_) {
        nextBottomUp_ = -1;
        return true;
    }
    // The row below is as it was put, and this one is its row above.
    if (y + 1 < height_) {
        FilterRow(y + 1);
        filteredFrom_ = y + 1;
    }
    --nextBottomUp_;
    return true;
}

int32_t PngImageData::FirstMissing() const noexcept {
    for (int32_t y = 0; y < height_; ++y)
        if (have_[static_cast<size_t>(y)] == 0) return y;
    return -1;
}

void PngImageData::FilterRest() noexcept {
    // From the bottom up, so that each row is taken less a row still as it was put; the
    // top row has zeros above it and stays as it is.
    for (int32_t y = filteredFrom_ - 1; y >= 1; --y) FilterRow(y);
    filteredFrom_ = 0;
}

}  // namespace mfhost
