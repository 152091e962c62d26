// Little-endian fields composed byte by byte, so the files come out the same on any host.
#ifndef METAFILTER_SAVE_BYTE_ORDER_H
#define METAFILTER_SAVE_BYTE_ORDER_H

#include <stdint.h>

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
inline void StoreI32(uint8_t* at, int32_t value) noexcept {
    StoreU32(at, static_cast<uint32_t>(value));
}

inline uint16_t LoadU16(const uint8_t* at) noexcept {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

#endif
