#include "rgba_pixels.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace mfweb {

void BgrToOpaqueRgba(uint8_t* rgba, const uint8_t* bgr, int32_t pixels) {
    int32_t x = 0;
#if defined(__wasm_simd128__)
    // Four pixels a step: twelve bytes shuffled into sixteen, alpha set by one OR. A load
    // takes sixteen bytes, so the last pixels (up to six) are left to the plain loop.
    const v128_t order = wasm_i8x16_make(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    for (; x + 6 <= pixels; x += 4) {
        const v128_t in = wasm_v128_load(bgr + x * 3);
        wasm_v128_store(rgba + x * 4, wasm_v128_or(wasm_i8x16_swizzle(in, order), opaque));
    }
#endif
    for (; x < pixels; ++x) {
        rgba[x * 4 + 0] = bgr[x * 3 + 2];
        rgba[x * 4 + 1] = bgr[x * 3 + 1];
        rgba[x * 4 + 2] = bgr[x * 3 + 0];
        rgba[x * 4 + 3] = 0xFF;
    }
}

}  // namespace mfweb
