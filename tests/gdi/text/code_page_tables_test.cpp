// The code page tables kept for a C library without the page: each must read every byte
// as this machine's C library reads it, which the native build uses.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>

#include "text/code_page_tables.h"

namespace {

// The library's reading of one byte: one UTF-16 unit, or -1 where it refuses the byte.
int32_t LibraryReading(iconv_t cd, uint8_t byte) {
    char in[1] = {static_cast<char>(byte)};
    char* src = in;
    size_t srcLeft = 1;
    uint16_t out[2] = {};
    char* dst = reinterpret_cast<char*>(out);
    size_t dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || dstLeft != sizeof out - 2) return -1;
    return out[0];
}

TEST(CodePageTablesTest, EveryByteReadsAsTheCLibraryReadsIt) {
    for (const char* page : {"MACINTOSH"}) {
        SCOPED_TRACE(page);
        const uint16_t* table = gdi::text::SingleByteTable(page);
        ASSERT_NE(table, nullptr);
        const iconv_t cd = iconv_open("UTF-16LE", page);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "this C library has no " << page;
        for (int byte = 0; byte < 256; ++byte) {
            const int32_t expected = LibraryReading(cd, static_cast<uint8_t>(byte));
            const int32_t got = byte < 0x80 ? byte : table[byte - 0x80];
            EXPECT_EQ(got, expected) << "byte 0x" << std::hex << byte;
        }
        iconv_close(cd);
    }
}

}  // namespace
