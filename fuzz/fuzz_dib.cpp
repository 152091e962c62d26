// DIB decoding, as the players call it: a packed DIB, and the same bytes split into an
// information part and a bits part at a point the input chooses, with both colour usages.
#include <cstddef>
#include <cstdint>

#include "raster/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const unsigned usage = data[0] & 1u;
    const bool mono = (data[0] & 2u) != 0;
    const size_t split = data[1] * 4u;
    data += 2;
    size -= 2;
    PALETTEENTRY palette[16];
    for (int k = 0; k < 16; ++k) palette[k] = PALETTEENTRY{static_cast<BYTE>(k * 16), static_cast<BYTE>(255 - k), 7, 0};

    gdi::raster::Image packed;
    if (gdi::raster::DecodePackedDib(data, size, usage, palette, 16, mono, &packed)) {
        const size_t pixels = static_cast<size_t>(packed.width) * static_cast<size_t>(packed.height);
        if (packed.pixels.size() != pixels || (!packed.written.empty() && packed.written.size() != pixels))
            __builtin_trap();
    }
    if (split <= size) {
        gdi::raster::Image parts;
        gdi::raster::DecodeDib(data, split, data + split, size - split, usage, palette, 16, mono, &parts);
    }
    return 0;
}
