// ROP2 and ROP3 against the formulas of the Windows tables, written independently of
// the truth-table evaluation the engine uses.
#include <functional>

#include <gtest/gtest.h>

#include "raster/raster_internal.h"

using namespace gdi::raster;

// Takes raster operation codes over a few fixed 24-bit colours and compares the engine's results
// with bitwise lambdas. The ROP2 test sends each code down three routes, a direct call, an and/xor
// mask pair and an operation on three stored bytes, and holds them all to one lambda's result. The
// ROP3 test gives the engine just one byte of each code. Expected values are cut to 24 bits,
// because a complement in a lambda also sets the top byte.
TEST(Rop, Rop2AndItsMaskPairMatchTheNamedFormulas) {
    using F = std::function<uint32_t(uint32_t, uint32_t)>;
    // Position is the key: entry i holds the formula of code i + 1, so entries must stay in code
    // order.
    const F formulas[16] = {
        [](uint32_t, uint32_t) { return 0u; },            // R2_BLACK
        [](uint32_t p, uint32_t d) { return ~(p | d); },  // R2_NOTMERGEPEN
        [](uint32_t p, uint32_t d) { return ~p & d; },    // R2_MASKNOTPEN
        [](uint32_t p, uint32_t) { return ~p; },          // R2_NOTCOPYPEN
        [](uint32_t p, uint32_t d) { return p & ~d; },    // R2_MASKPENNOT
        [](uint32_t, uint32_t d) { return ~d; },          // R2_NOT
        [](uint32_t p, uint32_t d) { return p ^ d; },     // R2_XORPEN
        [](uint32_t p, uint32_t d) { return ~(p & d); },  // R2_NOTMASKPEN
        [](uint32_t p, uint32_t d) { return p & d; },     // R2_MASKPEN
        [](uint32_t p, uint32_t d) { return ~(p ^ d); },  // R2_NOTXORPEN
        [](uint32_t, uint32_t d) { return d; },           // R2_NOP
        [](uint32_t p, uint32_t d) { return ~p | d; },    // R2_MERGENOTPEN
        [](uint32_t p, uint32_t) { return p; },           // R2_COPYPEN
        [](uint32_t p, uint32_t d) { return p | ~d; },    // R2_MERGEPENNOT
        [](uint32_t p, uint32_t d) { return p | d; },     // R2_MERGEPEN
        [](uint32_t, uint32_t) { return 0xFFFFFFu; },     // R2_WHITE
    };
    // The third pair alone holds all four combinations of a pen bit and a destination bit, so any
    // two different operations differ on it. For example, XOR gives 0xF0F0F0 ^ 0x0FF00F =
    // 0xFF00FF.
    const uint32_t values[][2] = {{0x123456, 0xABCDEF}, {0, 0xFFFFFF}, {0xF0F0F0, 0x0FF00F}, {0xFFFFFF, 0xFFFFFF}};
    for (int code = 1; code <= 16; ++code) {
        // The painters' form: the pen colour picks an and/xor pair, the destination only
        // goes through it.
        const Rop2Masks masks = MasksOfRop2(code);
        for (const auto& v : values) {
            const uint32_t want = formulas[code - 1](v[0], v[1]) & 0xFFFFFF;
            EXPECT_EQ(ApplyRop2(code, v[0], v[1]), want) << "ROP2 " << code;
            // The AND comes before the XOR: a zero AND mask drops the destination and leaves the
            // XOR value, while an AND mask of ones with the pen as XOR value gives p ^ d.
            EXPECT_EQ((v[1] & AndOf(masks, v[0])) ^ XorOf(masks, v[0]), want) << "ROP2 masks " << code;
            // Highest byte first, so 0xABCDEF is stored as AB, CD, EF. The array is rebuilt for
            // each pair because the operation below changes it in place.
            uint8_t bytes[3] = {static_cast<uint8_t>(v[1] >> 16), static_cast<uint8_t>(v[1] >> 8),
                                static_cast<uint8_t>(v[1])};
            ApplyPixelOp(PixelOpOf(masks, v[0]), bytes);
            EXPECT_EQ(LoadBgr(bytes), want) << "ROP2 bytes " << code;
        }
    }
}

// The lambdas take pattern, source and destination in the order ApplyRop3 receives them. Bits 16
// to 23 of the code select the operation, so 0x00B8074A is passed as 0xB8.
TEST(Rop, Rop3MatchesTheNamedFormulas) {
    struct Case {
        DWORD rop;
        std::function<uint32_t(uint32_t, uint32_t, uint32_t)> f;
    } cases[] = {
        {0x00000042, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        {0x001100A6, [](uint32_t, uint32_t s, uint32_t d) { return ~(d | s); }},
        {0x00330008, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        {0x00440328, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
        {0x00550009, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
        {0x005A0049, [](uint32_t p, uint32_t, uint32_t d) { return d ^ p; }},
        {0x00660046, [](uint32_t, uint32_t s, uint32_t d) { return d ^ s; }},
        {0x008800C6, [](uint32_t, uint32_t s, uint32_t d) { return d & s; }},
        {0x00B8074A, [](uint32_t p, uint32_t s, uint32_t d) { return (s & d) | (~s & p); }},
        {0x00BB0226, [](uint32_t, uint32_t s, uint32_t d) { return d | ~s; }},
        {0x00C000CA, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        {0x00CC0020, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {0x00E20746, [](uint32_t p, uint32_t s, uint32_t d) { return (s & p) | (~s & d); }},
        {0x00EE0086, [](uint32_t, uint32_t s, uint32_t d) { return d | s; }},
        {0x00F00021, [](uint32_t p, uint32_t, uint32_t) { return p; }},
        {0x00FB0A09, [](uint32_t p, uint32_t s, uint32_t d) { return d | p | ~s; }},
        {0x00FF0062, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
    };
    // The second triple covers all eight pattern, source and destination bit combinations in every
    // byte, so its result repeats the operation's index. For 0xB8: (CC & AA) | (~CC & F0) = 88 |
    // 30 = B8.
    const uint32_t v[][3] = {{0x123456, 0x654321, 0xABCDEF}, {0xF0F0F0, 0xCCCCCC, 0xAAAAAA}, {0, 0xFFFFFF, 0x00FF00}};
    for (const Case& c : cases)
        for (const auto& x : v)
            EXPECT_EQ(ApplyRop3(static_cast<uint8_t>(c.rop >> 16), x[0], x[1], x[2]), c.f(x[0], x[1], x[2]) & 0xFFFFFF)
                << std::hex << c.rop;
}
