/*
 * Backs a surface DC with an ordinary byte vector, so a test can draw through GDI calls and then
 * read the pixels straight from memory. The constructor fills the buffer before handing its
 * address to the DC, so the vector must keep its storage while the DC lives. Counting and bounding
 * go through the single pixel reader, which keeps the row flip in one place.
 */
#include "gdi_test_support.h"

#include <algorithm>

namespace gditest {

Canvas::Canvas(int width, int height, uint32_t fill)
    : width_(width), height_(height), stride_((width * 3 + 3) & ~3), pixels_(static_cast<size_t>(stride_) * height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels_[static_cast<size_t>(y) * stride_ + x * 3];
            p[0] = static_cast<uint8_t>(fill);
            p[1] = static_cast<uint8_t>(fill >> 8);
            p[2] = static_cast<uint8_t>(fill >> 16);
        }
    dc_ = GdiCreateSurfaceDC(pixels_.data(), width, height, stride_, TRUE);
}

// The body runs before the members are destroyed, so the DC goes while its pixels still exist.
Canvas::~Canvas() { DeleteDC(dc_); }

uint32_t Canvas::At(int x, int y) const {
    // Bottom-up storage: device row y is memory row height - 1 - y.
    const uint8_t* p = &pixels_[static_cast<size_t>(height_ - 1 - y) * stride_ + x * 3];
    return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

int Canvas::Count(uint32_t rgb) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) n += At(x, y) == rgb;
    return n;
}

RECT Canvas::InkBox(uint32_t background) const {
    // Starts inside out so that the first differing pixel sets all four edges.
    RECT box{width_, height_, 0, 0};
    bool any = false;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (At(x, y) != background) {
                any = true;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return any ? box : RECT{0, 0, 0, 0};
}

HMETAFILE MakeWmf(const mftest::Bytes& bytes) {
    return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
}

HENHMETAFILE MakeEmf(const mftest::Bytes& bytes) {
    return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
}

}  // namespace gditest
