// Measuring text: the metrics and extents GDI reports, in logical units of the DC.
#include <cmath>
#include <vector>

#include "text/charset.h"
#include "text/text_api.h"
#include "text/text_dc.h"
#include "text/text_layout.h"

using namespace gdi;
using namespace gdi::text;

namespace {

// Rounds to the nearest logical unit, so 30 pixels at 1.5 pixels per unit is 20. A scale that is
// zero or negative gives 0 instead of a division by it.
LONG ToLogical(double pixels, double scale) { return scale > 0 ? static_cast<LONG>(std::lround(pixels / scale)) : 0; }

// Measures through the same LayoutText that drawing uses, without a dx array, so character extra
// and justification count towards cx. The height comes from the font alone: an empty string gives
// a cx of 0 and the full cy.
bool Extent(HDC hdc, const uint16_t* text, size_t count, LPSIZE size) {
    auto dc = LookupDc(hdc);
    if (!dc || size == nullptr || count > kMaxTextLength || (text == nullptr && count > 0)) return false;
    RealizedFont font;
    if (!RealizeSelectedFont(*dc, &font)) return false;
    std::vector<uint32_t> glyphs(count);
    for (size_t i = 0; i < count; ++i) glyphs[i] = GlyphIndex(font, text[i]);
    LayoutRequest req;
    req.glyphs = glyphs.data();
    req.chars = text;
    req.count = count;
    req.charExtra = dc->state.textCharExtra;
    req.breakExtra = dc->state.breakExtra;
    req.breakCount = dc->state.breakCount;
    TextLayout layout;
    if (!LayoutText(font, req, &layout)) return false;
    size->cx = ToLogical(layout.width, font.logicalToAlong);
    size->cy = ToLogical(font.metrics.height, font.logicalToDown);
    return true;
}

}  // namespace

extern "C" {

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, const WCHAR* lpString, int c, LPSIZE psizl) {
    // Checked before the cast, which would turn -1 into a huge count.
    if (c < 0) return FALSE;
    // The glyph vector can throw when memory runs out, and no exception may leave a C entry point.
    try {
        return Extent(hdc, lpString, static_cast<size_t>(c), psizl) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    if (c < 0 || (lpString == nullptr && c > 0)) return FALSE;
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    try {
        std::vector<uint16_t> text;
        std::vector<size_t> first;
        // The character set of the selected font decides how bytes pair up, so the DC is needed
        // before Extent looks it up again. The decoded length is what gets measured, not the byte
        // count c.
        if (!DecodeAnsi(lpString, static_cast<size_t>(c), SelectedCharset(*dc), &text, &first)) return FALSE;
        return Extent(hdc, text.data(), text.size(), psizl) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    auto dc = LookupDc(hdc);
    if (!dc || lptm == nullptr) return FALSE;
    RealizedFont font;
    if (!RealizeSelectedFont(*dc, &font)) return FALSE;
    const FontMetrics& fm = font.metrics;
    LOGFONTW lf = SelectedLogFont(*dc);
    double down = font.logicalToDown, along = font.logicalToAlong;
    TEXTMETRICW tm{};
    tm.tmAscent = ToLogical(fm.ascent, down);
    tm.tmDescent = ToLogical(fm.descent, down);
    // Summing the rounded parts keeps the height equal to ascent plus descent. At 2 pixels per
    // unit, an ascent of 11 and a descent of 3 become 6 and 2, so the height is 8, where rounding
    // 14 pixels at once would give 7.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = ToLogical(fm.internalLeading, down);
    tm.tmExternalLeading = ToLogical(fm.externalLeading, down);
    tm.tmAveCharWidth = ToLogical(fm.aveCharWidth, along);
    tm.tmMaxCharWidth = ToLogical(fm.maxCharWidth, along);
    tm.tmWeight = fm.weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = fm.firstChar;
    tm.tmLastChar = fm.lastChar;
    tm.tmDefaultChar = fm.defaultChar;
    tm.tmBreakChar = fm.breakChar;
    // The style flags repeat what the LOGFONT asked for, while the weight above comes from the
    // realized face.
    tm.tmItalic = lf.lfItalic ? 255 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    // Windows sets the "fixed pitch" bit for variable-pitch fonts.
    tm.tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE |
                                            (fm.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    // A symbol face overrides the requested set, in line with SelectedCharset, and DEFAULT_CHARSET
    // is reported as ANSI_CHARSET because it names no actual set.
    tm.tmCharSet = font.symbolMap ? SYMBOL_CHARSET : (lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet);
    *lptm = tm;
    return TRUE;
}

int WINAPI GetTextFaceW(HDC hdc, int c, WCHAR* lpName) {
    auto dc = LookupDc(hdc);
    if (!dc) return 0;
    // The face that draws: the LOGFONT's name when that face (or its substitute) was
    // chosen, else the family the font mapper fell back to.
    LOGFONTW lf = SelectedLogFont(*dc);
    WCHAR name[LF_FACESIZE] = {};
    RealizedFont font;
    const bool realized = RealizeSelectedFont(*dc, &font);
    // A font that cannot be realized still reports the name that was asked for, so the call does
    // not fail here.
    if (!realized || font.namedFace) {
        // Stopping one short of LF_FACESIZE leaves the last zero of the cleared array as the
        // terminator.
        for (int i = 0; i < LF_FACESIZE - 1 && lf.lfFaceName[i] != 0; ++i) name[i] = lf.lfFaceName[i];
    } else {
        // The family is a byte string; going through unsigned char keeps bytes above 0x7F from
        // being sign-extended into 0xFFxx characters.
        for (size_t i = 0; i + 1 < LF_FACESIZE && i < font.family.size(); ++i)
            name[i] = static_cast<unsigned char>(font.family[i]);
    }
    int length = 0;
    while (length < LF_FACESIZE && name[length] != 0) ++length;
    // A null buffer asks for the size with its terminator, so this comes before the check of c:
    // "Arial" gives 6 even when c is 0.
    if (lpName == nullptr) return length + 1;
    if (c <= 0) return 0;
    // Leaves room for the terminator: with c of 4, "Arial" is stored as "Ari" and the call returns
    // 4.
    int n = length < c - 1 ? length : c - 1;
    for (int i = 0; i < n; ++i) lpName[i] = name[i];
    lpName[n] = 0;
    return n + 1;
}

// ASPECT_FILTERING limits matching to fonts designed for the device's aspect ratio.
// Every font here is an outline font drawn at any aspect, so the flag chooses nothing.
DWORD WINAPI SetMapperFlags(HDC hdc, DWORD flags) {
    (void)flags;
    // No flags are stored, so the previous value reported is 0 for every DC that is found.
    return LookupDc(hdc) ? 0 : GDI_ERROR;
}

}  // extern "C"
