// Code pages that a C library's iconv may lack, decoded here as the native build's C
// library decodes them: the browser build's has no MACINTOSH.
#ifndef METAFILTER_GDI_TEXT_CODE_PAGE_TABLES_H
#define METAFILTER_GDI_TEXT_CODE_PAGE_TABLES_H

#include <cstdint>

namespace gdi::text {

// For a single-byte code page named as CodePageOfCharset names it: the UTF-16 of bytes
// 0x80-0xFF (those below are ASCII); null for a page without a table here.
const uint16_t* SingleByteTable(const char* page) noexcept;

}  // namespace gdi::text

#endif
