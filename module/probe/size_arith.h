// Size arithmetic of the probes: 32-bit two's-complement steps that wrap instead of
// overflowing, as the recording system's own arithmetic does.
#ifndef METAFILTER_PROBE_SIZE_ARITH_H
#define METAFILTER_PROBE_SIZE_ARITH_H

#include <cstdint>

inline int32_t WrapSub(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t WrapMul(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// |v|, with the one value that has no positive counterpart held at INT32_MAX so that a
// size is never negative.
inline int32_t SizeMagnitude(int32_t v) noexcept {
    if (v == INT32_MIN) return INT32_MAX;
    return v < 0 ? -v : v;
}

#endif
