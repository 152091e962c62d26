// A bitmap stretched without smoothing, said as the rectangles its pixels cover. Readers
// smooth an embedded image they scale by less than a few times, whatever the document
// asks, so an image shows blurred where GDI drew it sharp; rectangles, lit wherever a
// device pixel's centre falls in them, are GDI's nearest-pixel stretch at every
// resolution. A run of a colour along a row, and the same run on the rows below, make one
// rectangle, and each rectangle is a fill of its own: some readers light every pixel that
// a path of many small pieces touches, but a lone rectangle's by their centres. An image
// of more rectangles than a small image holds stays an image.
#include <cairo.h>

#include <algorithm>
#include <vector>

#include "playback_budget.h"
#include "vector/vector_canvas.h"

namespace gdi::vector {
namespace {

constexpr size_t kMostRects = 1u << 14;

struct Run {
    int u0, u1;  // pixels u0 .. u1 - 1 of the image's row
    int v0, v1;  // rows v0 .. v1 - 1
    uint32_t argb;
};

}  // namespace

bool Canvas::FillPixelRects(_cairo_surface* img, const _cairo_matrix& toImage, RECT dst) noexcept {
    if (toImage.xy != 0 || toImage.yx != 0 || toImage.xx == 0 || toImage.yy == 0) return false;
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    cairo_surface_flush(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    if (data == nullptr || w <= 0 || h <= 0) return false;
    std::vector<Run> runs, above, row;
    try {
        for (int v = 0; v < h; ++v) {
            const auto* px = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(v) * stride);
            row.clear();
            for (int u = 0; u < w;) {
                int end = u + 1;
                while (end < w && px[end] == px[u]) ++end;
                if ((px[u] >> 24) != 0) row.push_back(Run{u, end, v, v + 1, px[u]});
                u = end;
            }
            // A run the row above has too, same pixels and colour, grows downwards.
            size_t k = 0;
            for (Run& r : row) {
                while (k < above.size() && above[k].u0 < r.u0) runs.push_back(above[k++]);
                if (k < above.size() && above[k].u0 == r.u0 && above[k].u1 == r.u1 && above[k].argb == r.argb) {
                    r.v0 = above[k++].v0;
                }
            }
            while (k < above.size()) runs.push_back(above[k++]);
            above.swap(row);
            if (runs.size() + above.size() > kMostRects) return false;
        }
        runs.insert(runs.end(), above.begin(), above.end());
    } catch (...) {
        return false;
    }
    if (!ChargeWork(runs.size())) return true;
    // Device x of image column u: u = xx x + x0.
    auto devX = [&](int u) { return (u - toImage.x0) / toImage.xx; };
    auto devY = [&](int v) { return (v - toImage.y0) / toImage.yy; };
    uint32_t color = 0;
    for (const Run& r : runs) {
        const double xa = devX(r.u0), xb = devX(r.u1), ya = devY(r.v0), yb = devY(r.v1);
        PixelRect(std::max<double>(std::min(xa, xb), dst.left), std::max<double>(std::min(ya, yb), dst.top),
                  std::min<double>(std::max(xa, xb), dst.right), std::min<double>(std::max(ya, yb), dst.bottom));
        if (r.argb != color || &r == runs.data()) {
            color = r.argb;
            cairo_set_source_rgb(cr_, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                                 (color & 0xFF) / 255.0);
        }
        cairo_fill(cr_);
    }
    return true;
}

}  // namespace gdi::vector
