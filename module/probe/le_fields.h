// Little-endian fields out of a byte buffer that the caller has already read whole.
#ifndef METAFILTER_PROBE_LE_FIELDS_H
#define METAFILTER_PROBE_LE_FIELDS_H

#include <cstddef>
#include <cstdint>

inline uint16_t LoadU16(const uint8_t* bytes, size_t offset) noexcept {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline uint32_t LoadU32(const uint8_t* bytes, size_t offset) noexcept {
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

inline int16_t LoadI16(const uint8_t* bytes, size_t offset) noexcept {
    return static_cast<int16_t>(LoadU16(bytes, offset));
}

inline int32_t LoadI32(const uint8_t* bytes, size_t offset) noexcept {
    return static_cast<int32_t>(LoadU32(bytes, offset));
}

// 32-bit two's-complement arithmetic that wraps instead of overflowing.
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
