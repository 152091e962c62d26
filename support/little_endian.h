// Little-endian fields in byte buffers, composed byte by byte so that they read and write
// the same on any host. A read names the buffer's size and gives 0 for a field that does
// not lie wholly inside; a store trusts the writer, which sized its buffer for its fields.
#ifndef METAFILTER_SUPPORT_LITTLE_ENDIAN_H
#define METAFILTER_SUPPORT_LITTLE_ENDIAN_H

#include <cstddef>
#include <cstdint>

namespace le {

// True when `bytes` bytes at `offset` lie inside a buffer of `size` bytes.
constexpr bool Fits(size_t size, size_t offset, size_t bytes) noexcept {
    return offset <= size && bytes <= size - offset;
}

inline uint16_t U16(const uint8_t* data, size_t size, size_t offset) noexcept {
    if (!Fits(size, offset, 2)) return 0;
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

inline uint32_t U32(const uint8_t* data, size_t size, size_t offset) noexcept {
    if (!Fits(size, offset, 4)) return 0;
    return static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
           (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
}

inline int16_t I16(const uint8_t* data, size_t size, size_t offset) noexcept {
    return static_cast<int16_t>(U16(data, size, offset));
}

inline int32_t I32(const uint8_t* data, size_t size, size_t offset) noexcept {
    return static_cast<int32_t>(U32(data, size, offset));
}

// The same out of an array, whose size the compiler knows.
template <size_t N>
uint16_t U16(const uint8_t (&bytes)[N], size_t offset) noexcept {
    return U16(bytes, N, offset);
}
template <size_t N>
uint32_t U32(const uint8_t (&bytes)[N], size_t offset) noexcept {
    return U32(bytes, N, offset);
}
template <size_t N>
int16_t I16(const uint8_t (&bytes)[N], size_t offset) noexcept {
    return I16(bytes, N, offset);
}
template <size_t N>
int32_t I32(const uint8_t (&bytes)[N], size_t offset) noexcept {
    return I32(bytes, N, offset);
}

inline void StoreU16(uint8_t* at, uint32_t value) noexcept {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreU32(uint8_t* at, uint32_t value) noexcept {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

// Signed fields go out as their two's-complement bits.
inline void StoreI32(uint8_t* at, int32_t value) noexcept { StoreU32(at, static_cast<uint32_t>(value)); }

}  // namespace le

#endif
