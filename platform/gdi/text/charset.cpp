/*
 * Turns 8-bit strings into UTF-16 units through iconv, one character at a time, noting the byte
 * each came from. The character set picks an iconv page name; a null name skips iconv and maps the
 * bytes into the symbol range. Otherwise one converter is opened per call and used along the whole
 * string. A byte it cannot decode is still passed on as a unit, so bad input does not end the
 * decoding early.
 */
#include "text/charset.h"

#include <errno.h>
#include <iconv.h>

namespace gdi::text {

const char* CodePageOfCharset(int charset) noexcept {
    switch (charset) {
        case 2: return nullptr;  // SYMBOL_CHARSET
        case 77: return "MACINTOSH";
        case 128: return "CP932";
        case 129: return "CP949";
        case 130: return "JOHAB";
        case 134: return "CP936";
        case 136: return "CP950";
        case 161: return "CP1253";
        case 162: return "CP1254";
        case 163: return "CP1258";
        case 177: return "CP1255";
        case 178: return "CP1256";
        case 186: return "CP1257";
        case 204: return "CP1251";
        case 222: return "CP874";
        case 238: return "CP1250";
        case 255: return "CP437";
        default: return "CP1252";  // ANSI_CHARSET, DEFAULT_CHARSET and anything unknown
    }
}

namespace {

// One character from at most two bytes; returns the bytes used (0: not decodable).
size_t DecodeOne(iconv_t cd, const char* in, size_t left, uint16_t* out) {
    for (size_t take = 1; take <= 2 && take <= left; ++take) {
        char* src = const_cast<char*>(in);
        size_t srcLeft = take;
        uint16_t units[4];
        char* dst = reinterpret_cast<char*>(units);
        size_t dstLeft = sizeof units;
        // Puts the converter back in its initial state, so nothing from an earlier character or a
        // failed one-byte try carries over.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        if (r != static_cast<size_t>(-1) && srcLeft == 0 && dstLeft < sizeof units) {
            *out = units[0];
            return take;
        }
        // EINVAL means the input ended inside a character, as with a lone lead byte, so a second
        // byte is tried.
        if (r == static_cast<size_t>(-1) && errno != EINVAL) break;  // invalid, not merely short
    }
    return 0;
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Closes the converter on every way out of the scope, including a throw from push_back.
struct Converter {
    iconv_t cd;
    ~Converter() {
        if (cd != kNoConverter) iconv_close(cd);
    }
};

}  // namespace

bool DecodeAnsi(const char* bytes, size_t count, int charset, std::vector<uint16_t>* text,
                std::vector<size_t>* firstByte) noexcept {
    try {
        text->clear();
        firstByte->clear();
        // Each step uses at least one byte and adds one unit, so count is enough.
        text->reserve(count);
        firstByte->reserve(count);
        const char* page = CodePageOfCharset(charset);
        if (page == nullptr) {
            for (size_t i = 0; i < count; ++i) {
                text->push_back(static_cast<uint16_t>(0xF000u + static_cast<uint8_t>(bytes[i])));
                firstByte->push_back(i);
            }
            return true;
        }
        Converter conv{iconv_open("UTF-16LE", page)};
        if (conv.cd == kNoConverter) conv.cd = iconv_open("UTF-16LE", "CP1252");
        for (size_t i = 0; i < count;) {
            uint16_t unit = 0;
            size_t used = conv.cd != kNoConverter ? DecodeOne(conv.cd, bytes + i, count - i, &unit) : 0;
            if (used == 0) {
                // Bytes a code page leaves undefined (0x81 in cp1252, say) come through as
                // their Latin-1 reading, the C1 control of that number.
                unit = static_cast<uint8_t>(bytes[i]);
                used = 1;
            }
            text->push_back(unit);
            // The CP932 bytes 0x41 0x82 0xA0 give units 0x0041 and 0x3042 with starts 0 and 1.
            firstByte->push_back(i);
            i += used;
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi::text
