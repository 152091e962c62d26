// The code page tables kept for a C library without the page: each must read every byte
// as this machine's C library reads it, which the native build uses.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>

#include "text/code_page_tables.h"

namespace {

// The library's reading of the first `size` bytes: one UTF-16 unit, or -1 where it
// refuses them or they are not one character.
int32_t LibraryReading(iconv_t cd, const uint8_t* bytes, size_t size) {
    char in[2] = {};
    for (size_t k = 0; k < size; ++k) in[k] = static_cast<char>(bytes[k]);
    char* src = in;
    size_t srcLeft = size;
    uint16_t out[2] = {};
    char* dst = reinterpret_cast<char*>(out);
    size_t dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0 ||
        dstLeft != sizeof out - 2)
        return -1;
    return out[0];
}

iconv_t OpenOrFail(const char* page) {
    const iconv_t cd = iconv_open("UTF-16LE", page);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "this C library has no " << page;
    return cd;
}

TEST(CodePageTablesTest, EveryByteReadsAsTheCLibraryReadsIt) {
    for (const char* page : {"MACINTOSH"}) {
        SCOPED_TRACE(page);
        const uint16_t* table = gdi::text::SingleByteTable(page);
        ASSERT_NE(table, nullptr);
        const iconv_t cd = OpenOrFail(page);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        for (int byte = 0; byte < 256; ++byte) {
            const uint8_t in = static_cast<uint8_t>(byte);
            const int32_t expected = LibraryReading(cd, &in, 1);
            const int32_t got = byte < 0x80 ? byte : table[byte - 0x80];
            EXPECT_EQ(got, expected) << "byte 0x" << std::hex << byte;
        }
        iconv_close(cd);
    }
}

// Every byte and every pair of bytes: a character where the library reads one (one byte,
// else both), of the same code, and none where it reads none; the symbols and Hanja through
// the library's EUC-KR, as the browser build reads them.
TEST(CodePageTablesTest, JohabReadsEveryByteAndPairAsTheCLibraryReadsIt) {
    const iconv_t johab = OpenOrFail("JOHAB"), eucKr = OpenOrFail("EUC-KR");
    ASSERT_NE(johab, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(eucKr, reinterpret_cast<iconv_t>(-1));
    int characters = 0, mismatches = 0;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            const uint8_t in[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
            int32_t expected = LibraryReading(johab, in, 1);
            size_t expectedUsed = expected >= 0 ? 1 : 0;
            if (expected < 0 && (expected = LibraryReading(johab, in, 2)) >= 0) expectedUsed = 2;
            uint16_t unit = 0;
            uint8_t ksX1001[2] = {};
            size_t used = gdi::text::ReadJohab(in, 2, &unit, ksX1001);
            int32_t got = used != 0 ? unit : -1;
            if (used != 0 && ksX1001[0] != 0) {
                got = LibraryReading(eucKr, ksX1001, 2);
                if (got < 0) used = 0;
            }
            if (expectedUsed != 0) ++characters;
            if (used != expectedUsed || (used != 0 && got != expected)) {
                if (++mismatches <= 10)
                    ADD_FAILURE() << std::hex << "0x" << lead << " 0x" << trail << ": the library reads U+" << expected
                                  << " from " << expectedUsed << " bytes, ReadJohab U+" << got << " from " << used;
            }
            if (lead < 0x80) break;  // a single byte: its trail is the next character's
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(characters, 17000);  // the library's JOHAB is all there
    iconv_close(johab);
    iconv_close(eucKr);
}

}  // namespace
