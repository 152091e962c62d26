// ROP2 and ROP3 on 24-bit values, bit by bit.
//
// ROP2 code c (1..16): the 4-bit truth table t = c - 1 gives result bit t[(P << 1) | D].
// ROP3 index i (the byte at bits 16..23 of a ROP dword): result bit i[(P << 2) | (S << 1) | D].
// Both are evaluated as a sum of minterms over whole words, so one call covers all 24 bits.
#include "raster/raster.h"

namespace gdi::raster {

uint32_t ApplyRop2(int rop2, uint32_t p, uint32_t d) noexcept {
    unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
    uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r & 0xFFFFFF;
}

uint32_t ApplyRop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d) noexcept {
    uint32_t r = 0;
    for (unsigned m = 0; m < 8; ++m) {
        if (!(index & (1u << m))) continue;
        uint32_t term = (m & 4 ? p : ~p) & (m & 2 ? s : ~s) & (m & 1 ? d : ~d);
        r |= term;
    }
    return r & 0xFFFFFF;
}

}  // namespace gdi::raster
