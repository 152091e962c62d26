// 8-bit text to UTF-16 by the code page of a font's character set, as the ANSI text
// functions read their strings.
#ifndef METAFILTER_GDI_TEXT_CHARSET_H
#define METAFILTER_GDI_TEXT_CHARSET_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gdi::text {

// The iconv name of the code page behind a LOGFONT character set; null for
// SYMBOL_CHARSET, whose bytes are symbol codes.
const char* CodePageOfCharset(int charset) noexcept;

// Decodes `count` bytes. `firstByte[i]` tells which byte character i started at, so a
// caller can sum the per-byte advances of double-byte characters. Symbol text becomes
// U+F000 + byte, the range symbol fonts map. False only
// when out of memory.
bool DecodeAnsi(const char* bytes, size_t count, int charset, std::vector<uint16_t>* text,
                std::vector<size_t>* firstByte) noexcept;

}  // namespace gdi::text

#endif
