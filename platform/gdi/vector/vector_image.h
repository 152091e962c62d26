// Image surfaces of cairo as the vector device fills them with the raster engine's pixels.
#ifndef METAFILTER_GDI_VECTOR_IMAGE_H
#define METAFILTER_GDI_VECTOR_IMAGE_H

#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace gdi::vector {

// 0x00BBGGRR as cairo's native 0xAARRGGBB, opaque.
inline uint32_t Argb(uint32_t bgr) noexcept {
    return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// An image surface of w x h, its pixels all 0 as cairo makes it, or null.
inline cairo_surface_t* NewImage(int w, int h, cairo_format_t format = CAIRO_FORMAT_ARGB32) noexcept {
    cairo_surface_t* img = cairo_image_surface_create(format, w, h);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return nullptr;
    }
    cairo_surface_flush(img);
    return img;
}

inline uint32_t* ImageRow(cairo_surface_t* img, int y) noexcept {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img) +
                                       static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(img));
}

}  // namespace gdi::vector

#endif
