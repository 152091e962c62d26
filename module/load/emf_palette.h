/* The palette of an EMF load and the bit depth reported for it. */
#ifndef METAFILTER_LOAD_EMF_PALETTE_H
#define METAFILTER_LOAD_EMF_PALETTE_H

#include <stdint.h>

#include "windows_api.h"
#include "filter_api.h"

/* The bits per pixel that an EMF with `count` palette entries is reported with: 2 → 1,
 * 4 → 2, 16 → 4, 256 → 8, 0x1000000 → 24, anything else (0 and GDI_ERROR too) → 32. */
int32_t EmfPaletteBitsPerPixel(UINT count) noexcept;

/* A GDI palette of the EMF's own palette entries when it has 1 to 255 of them, else
 * null; the caller deletes it. Writes ImageInfo.bitsPerPixel of request->imageInfo from
 * the entry count, except when the LOGPALETTE could not be allocated. */
HPALETTE BuildEmfPalette(HENHMETAFILE metafile, LoadRequest* request) noexcept;

#endif /* METAFILTER_LOAD_EMF_PALETTE_H */
