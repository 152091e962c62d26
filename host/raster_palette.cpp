/*
 * Turns a raster into palette indices without changing a colour: a stored palette that fits is
 * copied with its indices, else one pass gathers the distinct colours in a sorted list and a
 * second pass finds each pixel's place in it.
 */
#include "raster_palette.h"

#include <algorithm>

namespace mfhost {

namespace {
// The first byte ends up highest, so 1, 2, 3 gives 0x010203.
uint32_t Key(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}
}  // namespace

bool BuildExactPalette(const Raster& raster, IndexedImage& out) {
    const size_t count = static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height);
    if (!raster.palette.empty() && raster.palette.size() <= 256 && raster.indices.size() == count) {
        out.palette = raster.palette;
        out.indices = raster.indices;
        return true;
    }
    // Collect the distinct colours, giving up as soon as there are more than 256; the
    // palette is sorted so the same picture always gives the same file.
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t key = Key(raster.pixels.data() + 3 * i);
        auto it = std::lower_bound(colours.begin(), colours.end(), key);
        if (it != colours.end() && *it == key) continue;
        // The 257th distinct colour ends the search before `out` is touched; 256 still fit, as
        // indices reach 255.
        if (colours.size() == 256) return false;
        colours.insert(it, key);
    }
    // A raster without pixels still gets one black entry.
    if (colours.empty()) colours.push_back(0);
    out.palette.clear();
    for (uint32_t c : colours)
        out.palette.push_back(Rgb{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                  static_cast<uint8_t>(c)});
    out.indices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t key = Key(raster.pixels.data() + 3 * i);
        out.indices[i] = static_cast<uint8_t>(std::lower_bound(colours.begin(), colours.end(), key) - colours.begin());
    }
    return true;
}

}  // namespace mfhost
