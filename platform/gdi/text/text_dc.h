// What the text calls take from a device context: its selected font realized for the
// DC's current transform, and that font's character set.
#ifndef METAFILTER_GDI_TEXT_TEXT_DC_H
#define METAFILTER_GDI_TEXT_TEXT_DC_H

#include "dc/dc.h"
#include "text/realized_font.h"
#include "input_limits.h"

namespace gdi::text {

// Longest string one call draws or measures; longer ones are refused.
constexpr unsigned kMaxTextLength = mf_limits::kMaxTextLength;

// The LOGFONT of the DC's selected font (the stock system font when there is none).
LOGFONTW SelectedLogFont(const Dc& dc) noexcept;
int SelectedCharset(const Dc& dc) noexcept;
bool RealizeSelectedFont(const Dc& dc, RealizedFont* out) noexcept;

}  // namespace gdi::text

#endif
