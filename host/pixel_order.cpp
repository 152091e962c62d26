#include "pixel_order.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MF_HAVE_SSSE3_PATH 1
#endif

namespace mfhost {

namespace {

uint32_t Load(const uint8_t* p) noexcept {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

void Store(uint8_t* p, uint32_t word) noexcept { std::memcpy(p, &word, sizeof word); }

// Four pixels are three whole words, all read before any is written (so DST may be SRC);
// a byte at a time took about three times the instructions, on every pixel.
int64_t SwapWords(uint8_t* dst, const uint8_t* src, int64_t pixels) noexcept {
    int64_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= pixels; x += 4, src += 12, dst += 12) {
            const uint32_t w0 = Load(src);      // b0 g0 r0 b1
            const uint32_t w1 = Load(src + 4);  // g1 r1 b2 g2
            const uint32_t w2 = Load(src + 8);  // r2 b3 g3 r3
            Store(dst, ((w0 >> 16) & 0xffu) | (w0 & 0xff00u) | ((w0 & 0xffu) << 16) | ((w1 & 0xff00u) << 16));
            Store(dst + 4, (w1 & 0xffu) | ((w0 >> 24) << 8) | ((w2 & 0xffu) << 16) | (w1 & 0xff000000u));
            Store(dst + 8, ((w1 >> 16) & 0xffu) | ((w2 >> 24) << 8) | (w2 & 0xff0000u) | ((w2 & 0xff00u) << 16));
        }
    }
    return x;
}

#if MF_HAVE_SSSE3_PATH
// Five pixels of a 16-byte load in one byte shuffle; the sixteenth byte is left alone, so
// a step moves 15 bytes and reads one past them (the loop stops while that byte is in the row).
__attribute__((target("ssse3"))) int64_t SwapShuffled(uint8_t* dst, const uint8_t* src, int64_t pixels) noexcept {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int64_t x = 0;
    for (; x + 6 <= pixels; x += 5, src += 15, dst += 15) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        alignas(16) uint8_t swapped[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(swapped), _mm_shuffle_epi8(v, order));
        // Byte 15 belongs to the next step and stays unwritten, so DST == SRC works too.
        std::memcpy(dst, swapped, 15);
    }
    return x;
}

bool HasSsse3() noexcept {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

void CopySwappingRedBlue(uint8_t* dst, const uint8_t* src, int64_t pixels) noexcept {
    int64_t x = 0;
#if MF_HAVE_SSSE3_PATH
    if (HasSsse3()) x = SwapShuffled(dst, src, pixels);
#endif
    x += SwapWords(dst + 3 * x, src + 3 * x, pixels - x);
    src += 3 * x;
    dst += 3 * x;
    for (; x < pixels; ++x, src += 3, dst += 3) {
        const uint8_t first = src[0];
        const uint8_t third = src[2];
        dst[0] = third;
        dst[1] = src[1];
        dst[2] = first;
    }
}

}  // namespace mfhost
