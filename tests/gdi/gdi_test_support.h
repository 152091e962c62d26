// A small 24-bit canvas with a surface DC on it, for the engine's tests.
#ifndef METAFILTER_TESTS_GDI_SUPPORT_H
#define METAFILTER_TESTS_GDI_SUPPORT_H

#include <cstdint>
#include <vector>

#include "gdi_api.h"
#include "gdi_surface.h"
#include "record_builder.h"

namespace gditest {

class Canvas {
public:
    Canvas(int width, int height, uint32_t fill = 0xFFFFFF);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // 0x00RRGGBB of device pixel (x, y), y = 0 the top row.
    uint32_t At(int x, int y) const;
    // Pixels of that colour on the whole canvas.
    int Count(uint32_t rgb) const;
    // The bounding box of pixels that are not `background`, right/bottom exclusive; all
    // zero when there are none.
    RECT InkBox(uint32_t background = 0xFFFFFF) const;

private:
    int width_, height_, stride_;
    std::vector<uint8_t> pixels_;
    HDC dc_;
};

HMETAFILE MakeWmf(const mftest::Bytes& bytes);
HENHMETAFILE MakeEmf(const mftest::Bytes& bytes);

}  // namespace gditest

#endif
