/* What the imaging kernel needs from the GDI engine beyond the Windows surface: a device
 * context drawing straight into pixels that the kernel owns (a 24-bit DIB in memory). */
#ifndef METAFILTER_GDI_SURFACE_H
#define METAFILTER_GDI_SURFACE_H

#include <stdint.h>

#include "windows_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A DC on width x height pixels of 24 bits (blue, green, red), rows of `stride` bytes.
 * With bottomUp the first row in memory is the picture's bottom row, as in a DIB of
 * positive height. The pixels stay the caller's; they must outlive the DC. The DC reports
 * the measures of a display device (GetDeviceCaps). Null on failure. */
MF_PLATFORM_API HDC GdiCreateSurfaceDC(uint8_t* pixels, int width, int height, int stride, BOOL bottomUp);

/* A DC of width x height pixels that draws nothing and keeps the box of every pixel that
 * drawing on it would touch (a picture's ink box, or playback without pixels). Reading
 * pixels back (GetPixel, a blit from it) fails on it. Null on failure. */
MF_PLATFORM_API HDC GdiCreateBoundsDC(int width, int height);
/* The box so far of a DC from GdiCreateBoundsDC (right and bottom excluded; all zero when
 * nothing was drawn). FALSE for any other DC. */
MF_PLATFORM_API BOOL GdiGetBoundsDCBox(HDC hdc, RECT* box);

/* Deletes any DC the engine made. */
MF_PLATFORM_API BOOL WINAPI DeleteDC(HDC hdc) MF_PLATFORM_NAME(DeleteDC);

/* Test-only accounting: device contexts, GDI objects (pens, brushes, fonts, palettes,
 * regions, bitmaps) and metafile handles currently alive. */
MF_PLATFORM_API int GdiTestLiveDCs(void);
MF_PLATFORM_API int GdiTestLiveObjects(void);
MF_PLATFORM_API int GdiTestLiveMetafiles(void);

#ifdef __cplusplus
}
#endif

#endif
