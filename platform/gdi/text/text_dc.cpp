#include "text/text_dc.h"

#include <cstring>

#include "dc/mapping.h"
#include "text/text_api.h"

namespace gdi::text {

LOGFONTW SelectedLogFont(const Dc& dc) noexcept {
    if (dc.state.font) return dc.state.font->logfont;
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = 16;  // the stock system font
    lf.lfWidth = 7;
    lf.lfWeight = 700;
    lf.lfPitchAndFamily = 0x22;  // VARIABLE_PITCH | FF_SWISS
    const char* face = "System";
    for (size_t i = 0; face[i] != 0; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(face[i]);
    return lf;
}

// The character set ANSI strings are read in: a symbol face reads symbol codes whatever
// the LOGFONT asked.
int SelectedCharset(const Dc& dc) noexcept {
    RealizedFont font;
    if (RealizeSelectedFont(dc, &font) && font.symbolMap) return SYMBOL_CHARSET;
    return SelectedLogFont(dc).lfCharSet;
}

bool RealizeSelectedFont(const Dc& dc, RealizedFont* out) noexcept {
    return RealizeFont(SelectedLogFont(dc), DeviceMatrix(dc.state), dc.state.mapping.graphicsMode() == GM_ADVANCED,
                       out);
}

}  // namespace gdi::text
