// Rows of 24-bit pixels change between the kernel's blue-green-red order (a DIB's) and the
// host's red-green-blue order at every delivery and every save; this is that swap.
#pragma once

#include <cstdint>

namespace mfhost {

// Copies PIXELS pixels of three bytes from SRC to DST, exchanging the first and third byte
// of each. DST is SRC itself (a swap in place) or does not overlap it.
void CopySwappingRedBlue(uint8_t* dst, const uint8_t* src, int64_t pixels) noexcept;

}  // namespace mfhost
