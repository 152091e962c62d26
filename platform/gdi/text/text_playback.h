// ExtTextOut as a metafile's text record plays it. An EMF text record carries the
// graphics mode it was recorded in, which decides how the glyphs follow the transform:
// GM_COMPATIBLE keeps them upright and unmirrored, scaled by the transform's diagonal,
// while the reference point still goes through the whole transform; GM_ADVANCED turns,
// shears and mirrors them with it. A mode of 0 takes the DC's own.
#ifndef METAFILTER_GDI_TEXT_TEXT_PLAYBACK_H
#define METAFILTER_GDI_TEXT_TEXT_PLAYBACK_H

#include "gdi_api.h"

namespace gdi::text {

bool PlayTextW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count, const INT* dx,
               int graphicsMode) noexcept;
// `text` is in the code page of the selected font's character set; dx has one entry per
// byte (two with ETO_PDY).
bool PlayTextA(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const INT* dx,
               int graphicsMode) noexcept;

}  // namespace gdi::text

#endif
