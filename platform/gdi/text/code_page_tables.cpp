#include "text/code_page_tables.h"

#include <cstring>

namespace gdi::text {

namespace {

// Mac OS Roman as the native C library reads it: 0xC6 is U+0394 (not U+2206) and the
// Apple logo (0xF0) is U+E01E of the private use area.
constexpr uint16_t kMacintosh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x0394, 0x00AB,  // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 0xE8
    0xE01E, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 0xF8
};

// JOHAB's Hangul: bit 15 set, then five bits each for the initial consonant, the vowel and
// the final consonant, indexes with gaps; 1 (initial, final) or 2 (vowel) is the filler.
// The tables give each index its place in Unicode's order, -1 for none.
constexpr int8_t kInitial[32] = {-1, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                 14, 15, 16, 17, 18, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr int8_t kVowel[32] = {-1, -1, -1, 0,  1,  2,  3,  4,  -1, -1, 5,  6,  7,  8,  9,  10,
                               -1, -1, 11, 12, 13, 14, 15, 16, -1, -1, 17, 18, 19, 20, -1, -1};
constexpr int8_t kFinal[32] = {-1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                               15, 16, -1, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1, -1};
// The compatibility letters (U+3131 on) of the initials and of the finals: a letter alone
// is written with the filler in the other places, a final alone only where no initial is
// the same letter.
constexpr uint16_t kInitialLetter[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                         0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                         0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr uint16_t kFinalLetter[28] = {0,      0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136,
                                       0x3137, 0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E,
                                       0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146,
                                       0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

bool IsInitialLetter(uint16_t letter) {
    for (uint16_t initial : kInitialLetter)
        if (initial == letter) return true;
    return false;
}

// The UTF-16 of a Hangul code, 0 for none.
uint16_t JohabHangul(unsigned code) {
    const unsigned i = (code >> 10) & 31, v = (code >> 5) & 31, f = code & 31;
    const int initial = kInitial[i], vowel = kVowel[v], final = kFinal[f];
    if ((i != 1 && initial < 0) || (v != 2 && vowel < 0) || final < 0) return 0;
    if (initial >= 0 && vowel >= 0) return static_cast<uint16_t>(0xAC00 + (initial * 21 + vowel) * 28 + final);
    if (initial >= 0 && final == 0) return kInitialLetter[initial];  // the vowel is the filler
    if (vowel >= 0 && final == 0) return static_cast<uint16_t>(0x314F + vowel);
    if (initial < 0 && vowel < 0 && final > 0 && !IsInitialLetter(kFinalLetter[final])) return kFinalLetter[final];
    return 0;
}

}  // namespace

size_t ReadJohab(const uint8_t* bytes, size_t left, uint16_t* unit, uint8_t ksX1001[2]) noexcept {
    *unit = 0;
    ksX1001[0] = ksX1001[1] = 0;
    if (left == 0) return 0;
    const unsigned lead = bytes[0];
    if (lead < 0x80) {
        *unit = lead == 0x5C ? 0x20A9 : static_cast<uint16_t>(lead);
        return 1;
    }
    if (left < 2) return 0;
    const unsigned trail = bytes[1];
    if (lead >= 0x84 && lead <= 0xD3) {
        *unit = JohabHangul(lead << 8 | trail);
        return *unit != 0 ? 2 : 0;
    }
    // Symbols (0xD9-0xDE) and Hanja (0xE0-0xF9): each lead byte holds two rows of KS X
    // 1001, the first in trails 0x31-0x7E and 0x91-0xA0, the second in 0xA1-0xFE.
    unsigned row;
    if (lead >= 0xD9 && lead <= 0xDE) row = 0xA1 + (lead - 0xD9) * 2;
    else if (lead >= 0xE0 && lead <= 0xF9) row = 0xCA + (lead - 0xE0) * 2;
    else return 0;
    if (trail >= 0xA1 && trail <= 0xFE) {
        ksX1001[0] = static_cast<uint8_t>(row + 1);
        ksX1001[1] = static_cast<uint8_t>(trail);
    } else if (trail >= 0x31 && trail <= 0x7E) {
        ksX1001[0] = static_cast<uint8_t>(row);
        ksX1001[1] = static_cast<uint8_t>(trail + 0x70);
    } else if (trail >= 0x91 && trail <= 0xA0) {
        ksX1001[0] = static_cast<uint8_t>(row);
        ksX1001[1] = static_cast<uint8_t>(trail + 0x5E);
    } else {
        return 0;
    }
    // The Hangul letters of KS X 1001 (row 4 up to 0xD3) are written as Hangul codes.
    if (ksX1001[0] == 0xA4 && ksX1001[1] <= 0xD3) {
        ksX1001[0] = ksX1001[1] = 0;
        return 0;
    }
    // The three symbols KS X 1001 gained in 1998 and 2002, which not every EUC-KR reader has.
    if (ksX1001[0] == 0xA2 && ksX1001[1] >= 0xE6 && ksX1001[1] <= 0xE8) {
        static constexpr uint16_t kAdded[3] = {0x20AC, 0x00AE, 0x327E};
        *unit = kAdded[ksX1001[1] - 0xE6];
        ksX1001[0] = ksX1001[1] = 0;
    }
    return 2;
}

const uint16_t* SingleByteTable(const char* page) noexcept {
    if (page != nullptr && std::strcmp(page, "MACINTOSH") == 0) return kMacintosh;
    return nullptr;
}

}  // namespace gdi::text
