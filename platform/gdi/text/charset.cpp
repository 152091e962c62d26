#include "text/charset.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>

#include "text/code_page_tables.h"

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

// The standard set a Windows code page extends, for an iconv without the Windows name
// (the browser build's C library has Shift_JIS, GBK and TIS-620 but not 932, 936, 874):
// the same characters but for the few the Windows page adds.
const char* BaseCodePage(const char* page) {
    static constexpr const char* kBases[][2] = {{"CP932", "SHIFT_JIS"}, {"CP936", "GBK"}, {"CP949", "EUC-KR"},
                                                {"CP950", "BIG5"},      {"CP874", "TIS-620"}};
    for (const auto& base : kBases)
        if (std::strcmp(page, base[0]) == 0) return base[1];
    return nullptr;
}

// The converters of this thread, one per code page, opened at a page's first text and
// kept: opening one loads the library's conversion module, and closing the last user of a
// module unloads it, so texts whose code pages alternate paid both every time. Each is
// reset before use (DecodeOne), and all are closed when the thread ends.
struct Decoder {
    iconv_t cd;
    const uint16_t* table;  // bytes 0x80-0xFF, where cd is kNoConverter
    bool johab;             // read by ReadJohab, its symbols and Hanja by cd (EUC-KR)
};

class Converters {
public:
    ~Converters() {
        for (size_t k = 0; k < count_; ++k)
            if (entries_[k].decoder.cd != kNoConverter) iconv_close(entries_[k].decoder.cd);
    }
    // UTF-16LE from `page` (a name CodePageOfCharset gives, so one pointer per page): the
    // library's converter, or where the library lacks it this module's table of the page
    // or its JOHAB reader, else the library's converter of the set it extends, or of
    // cp1252; cd is kNoConverter (and table null) when none opens.
    Decoder For(const char* page) {
        for (size_t k = 0; k < count_; ++k)
            if (entries_[k].page == page) return entries_[k].decoder;
        Decoder decoder{iconv_open("UTF-16LE", page), nullptr, false};
        if (decoder.cd == kNoConverter) decoder.table = SingleByteTable(page);
        if (decoder.cd == kNoConverter && std::strcmp(page, "JOHAB") == 0) {
            decoder.johab = true;
            decoder.cd = iconv_open("UTF-16LE", "EUC-KR");
        } else if (decoder.cd == kNoConverter && decoder.table == nullptr) {
            if (const char* base = BaseCodePage(page)) decoder.cd = iconv_open("UTF-16LE", base);
            if (decoder.cd == kNoConverter) decoder.cd = iconv_open("UTF-16LE", "CP1252");
        }
        if (count_ == kPages) {  // never with the pages CodePageOfCharset names
            if (decoder.cd != kNoConverter) iconv_close(decoder.cd);
            return Decoder{kNoConverter, nullptr, false};
        }
        entries_[count_++] = Entry{page, decoder};
        return decoder;
    }

private:
    struct Entry {
        const char* page;
        Decoder decoder;
    };
    static constexpr size_t kPages = 24;
    Entry entries_[kPages] = {};
    size_t count_ = 0;
};

}  // namespace

bool DecodeAnsi(const char* bytes, size_t count, int charset, std::vector<uint16_t>* text,
                std::vector<size_t>* firstByte) noexcept {
    try {
        text->clear();
        firstByte->clear();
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
        thread_local Converters converters;
        const Decoder decoder = converters.For(page);
        for (size_t i = 0; i < count;) {
            uint16_t unit = 0;
            size_t used = 0;
            const auto byte = static_cast<uint8_t>(bytes[i]);
            if (decoder.table != nullptr) {
                unit = byte < 0x80 ? byte : decoder.table[byte - 0x80];
                used = 1;
            } else if (decoder.johab) {
                uint8_t ksX1001[2];
                used = ReadJohab(reinterpret_cast<const uint8_t*>(bytes + i), count - i, &unit, ksX1001);
                if (used != 0 && ksX1001[0] != 0 &&
                    (decoder.cd == kNoConverter ||
                     DecodeOne(decoder.cd, reinterpret_cast<const char*>(ksX1001), 2, &unit) != 2))
                    used = 0;
            } else if (decoder.cd != kNoConverter) {
                used = DecodeOne(decoder.cd, bytes + i, count - i, &unit);
            }
            if (used == 0) {
                // Bytes a code page leaves undefined (0x81 in cp1252, say) come through as
                // their Latin-1 reading, the C1 control of that number.
                unit = static_cast<uint8_t>(bytes[i]);
                used = 1;
            }
            text->push_back(unit);
            firstByte->push_back(i);
            i += used;
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi::text
