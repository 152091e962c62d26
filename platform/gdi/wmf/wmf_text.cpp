// WMF text and font records. Parameters are stored last argument first; strings are
// bytes in the code page of the selected font's character set, padded to a whole word.
// Each handler checks the record holds every field it reads.
#include <cstring>
#include <vector>

#include "text/text_api.h"
#include "wmf/wmf_playback.h"

namespace gdi::wmf {
namespace {

size_t Padded(size_t bytes) { return (bytes + 1) & ~size_t{1}; }

// META_TEXTOUT: length, the string, then y and x.
Result TextOutRec(Playback& p, const Record& r) {
    NEED(1);
    int16_t length = r.I16(0);
    if (length < 0) return Result::Malformed;
    size_t padded = Padded(static_cast<size_t>(length));
    if (r.paramBytes < 2 + padded + 4) return Result::Malformed;
    size_t after = (2 + padded) / 2;
    TextOutA(p.hdc, r.I16(after + 1), r.I16(after), reinterpret_cast<const char*>(r.params + 2), length);
    return Result::Played;
}

// META_EXTTEXTOUT: y, x, count, options, the rectangle when ETO_OPAQUE or ETO_CLIPPED
// asks for one, the string, then the advances. They count only when the record holds
// exactly one word per character: x/y pairs, an extra word or a shorter tail leave the
// font's advances (measured). ETO_PDY over such words reads them as pairs, as far as
// they go (GDI reads past them; here the characters beyond advance by nothing).
Result ExtTextOutRec(Playback& p, const Record& r) {
    NEED(4);
    int y = r.I16(0), x = r.I16(1);
    int16_t count = r.I16(2);
    UINT options = r.U16(3);
    if (count < 0) return Result::Malformed;
    size_t offset = 8;
    RECT rect{0, 0, 0, 0};
    bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    if (hasRect) {
        if (r.paramBytes < offset + 8) return Result::Malformed;
        rect = RECT{r.I16(4), r.I16(5), r.I16(6), r.I16(7)};
        offset += 8;
    }
    size_t chars = static_cast<size_t>(count);
    size_t padded = Padded(chars);
    if (r.paramBytes < offset + padded) return Result::Malformed;
    const char* text = reinterpret_cast<const char*>(r.params + offset);
    offset += padded;
    std::vector<INT> dx;
    size_t tail = r.paramBytes - offset;
    if (chars > 0 && tail == chars * 2) {
        dx.assign(options & ETO_PDY ? chars * 2 : chars, 0);
        for (size_t i = 0; i < chars; ++i) dx[i] = r.I16(offset / 2 + i);
    } else {
        options &= ~static_cast<UINT>(ETO_PDY);
    }
    ExtTextOutA(p.hdc, x, y, options, hasRect ? &rect : nullptr, text, static_cast<UINT>(chars),
                dx.empty() ? nullptr : dx.data());
    return Result::Played;
}

// META_CREATEFONTINDIRECT: the 16-bit LOGFONT, its face name cut at the record's end.
// A record too short for the fixed part still takes a slot, with a default font.
Result CreateFontRec(Playback& p, const Record& r) {
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    if (r.Words() < 9) {
        AddObject(p, CreateFontIndirectW(&lf));
        return Result::Malformed;
    }
    lf.lfHeight = r.I16(0);
    lf.lfWidth = r.I16(1);
    lf.lfEscapement = r.I16(2);
    lf.lfOrientation = r.I16(3);
    lf.lfWeight = r.I16(4);
    const uint8_t* b = r.params + 10;
    lf.lfItalic = b[0];
    lf.lfUnderline = b[1];
    lf.lfStrikeOut = b[2];
    lf.lfCharSet = b[3];
    lf.lfOutPrecision = b[4];
    lf.lfClipPrecision = b[5];
    lf.lfQuality = b[6];
    lf.lfPitchAndFamily = b[7];
    // The face name is 8-bit text in the font's character set; it ends at its NUL or at
    // the record's end. Latin-1 is close enough for matching face names.
    size_t available = r.paramBytes - 18;
    for (size_t i = 0; i < LF_FACESIZE - 1 && i < available; ++i) {
        uint8_t c = r.params[18 + i];
        if (c == 0) break;
        lf.lfFaceName[i] = c;
    }
    AddObject(p, CreateFontIndirectW(&lf));
    return Result::Played;
}

}  // namespace

const HandlerEntry kTextHandlers[] = {
    {0x0108, "META_SETTEXTCHAREXTRA", Fields<SetTextCharacterExtra, int16_t>},
    {0x012E, "META_SETTEXTALIGN", Fields<SetTextAlign, uint16_t>},
    {0x020A, "META_SETTEXTJUSTIFICATION", Fields<SetTextJustification, int16_t, int16_t>},
    {0x0231, "META_SETMAPPERFLAGS", Fields<SetMapperFlags, uint32_t>},
    {0x02FB, "META_CREATEFONTINDIRECT", CreateFontRec},
    {0x0521, "META_TEXTOUT", TextOutRec},
    {0x0A32, "META_EXTTEXTOUT", ExtTextOutRec},
    {0, nullptr, nullptr},
};

}  // namespace gdi::wmf
