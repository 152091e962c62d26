/*
 * Builds a packed DIB in one zero-filled buffer: a 40-byte header, two 4-byte colours, then the
 * rows copied to their wider alignment.
 */
#include "objects/mono_bitmap.h"

#include <algorithm>
#include <cstring>

#include "objects/dib_layout.h"

namespace gdi {

std::vector<uint8_t> DibFromMonoRows(int width, int height, size_t rowBytes, const uint8_t* rows, size_t bytes) {
    std::vector<uint8_t> dib;
    if (width <= 0 || height <= 0 || rowBytes == 0 || rows == nullptr) return dib;
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxDibPixels) return dib;
    // Dividing avoids the overflow that rowBytes * height could have.
    if (rowBytes > bytes / static_cast<size_t>(height)) return dib;
    size_t rowOut = ((static_cast<size_t>(width) + 31) / 32) * 4;
    dib.assign(40 + 8 + rowOut * static_cast<size_t>(height), 0);
    uint8_t* h = dib.data();
    auto put32 = [](uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); };
    put32(h, 40);
    put32(h + 4, static_cast<uint32_t>(width));
    // The negative height marks the rows as top-down, which lets them be copied in their given
    // order.
    put32(h + 8, static_cast<uint32_t>(-height));
    h[12] = 1;
    h[14] = 1;
    put32(h + 32, 2);
    const uint8_t white[4] = {255, 255, 255, 0};
    std::memcpy(h + 44, white, 4);
    // A 10-pixel row may take 2 bytes in the source but takes 4 here; the rest stays zero. A
    // longer source stride is cut to the output row.
    for (int y = 0; y < height; ++y) std::memcpy(h + 48 + rowOut * y, rows + rowBytes * y, std::min(rowBytes, rowOut));
    return dib;
}

}  // namespace gdi
