// Code pages that a C library's iconv may lack, decoded here as the native build's C
// library decodes them: the browser build's has neither MACINTOSH nor JOHAB.
#ifndef METAFILTER_GDI_TEXT_CODE_PAGE_TABLES_H
#define METAFILTER_GDI_TEXT_CODE_PAGE_TABLES_H

#include <cstddef>
#include <cstdint>

namespace gdi::text {

// For a single-byte code page named as CodePageOfCharset names it: the UTF-16 of bytes
// 0x80-0xFF (those below are ASCII); null for a page without a table here.
const uint16_t* SingleByteTable(const char* page) noexcept;

// One JOHAB character from the `left` bytes at `bytes`: 0 where they do not start one,
// else the bytes it takes, with `unit` its UTF-16 (ASCII, the won sign at 0x5C, Hangul)
// or, for a symbol or a Hanja, `ksX1001` its code in KS X 1001 as EUC-KR writes it, for
// the C library's EUC-KR to read (ksX1001[0] is 0 otherwise).
size_t ReadJohab(const uint8_t* bytes, size_t left, uint16_t* unit, uint8_t ksX1001[2]) noexcept;

}  // namespace gdi::text

#endif
