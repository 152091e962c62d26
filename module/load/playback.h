/* Playing a metafile image into the device context of the scratch bitmap. */
#ifndef METAFILTER_LOAD_PLAYBACK_H
#define METAFILTER_LOAD_PLAYBACK_H

#include <stdint.h>

#include "load/metafile_image.h"

/* Maps the picture onto the width x height bitmap behind `dc`: anisotropic, an EMF one
 * logical unit per pixel, a WMF its logical frame over the whole bitmap; COLORONCOLOR
 * stretching. Earlier origins and extents are not kept and results are not tested. */
void SetUpPlaybackDC(HDC dc, const MetafileImage& image, int32_t width, int32_t height) noexcept;

/* Plays the image into `dc`. An EMF is stretched into (0, 0, width, height) with
 * `palette` (may be null) selected and realised around the playback; the palette is
 * deselected and deleted afterwards. A playback that stops part way is not an error:
 * whatever was drawn stays. True when GDI stopped it because the picture's work and
 * memory budget was spent (ERROR_NOT_ENOUGH_QUOTA). */
bool PlayMetafileImage(HDC dc, const MetafileImage& image, HPALETTE palette, int32_t width, int32_t height) noexcept;

#endif /* METAFILTER_LOAD_PLAYBACK_H */
