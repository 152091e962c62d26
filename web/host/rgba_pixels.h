// The page's pixel order: red, green, blue, alpha, from the module's blue, green, red rows.
#pragma once

#include <cstdint>

namespace mfweb {

// `pixels` pixels of `bgr` into `rgba`, opaque.
void BgrToOpaqueRgba(uint8_t* rgba, const uint8_t* bgr, int32_t pixels);

}  // namespace mfweb
