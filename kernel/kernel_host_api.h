/* A service of the imaging kernel for hosts only, beside the sixteen the module uses: the
 * colour the module's fill of its raster gives, so that a host can have a picture played
 * onto another background (onto black as well as white, to tell where the picture drew
 * and how strongly). The module never calls it and behaves the same either way. */
#ifndef METAFILTER_KERNEL_HOST_API_H
#define METAFILTER_KERNEL_HOST_API_H

#include "kernel_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* On the calling thread only, until called again: with `replace` non-zero,
 * KernelFillBitmap fills with `colour` (0x00RRGGBB) whatever colour it is given; with
 * `replace` zero, it fills as asked again. Other threads are not affected, so concurrent
 * loads on other threads keep their white. */
MF_KERNEL_API void KernelReplaceFillColour(int32_t replace, uint32_t colour);

#ifdef __cplusplus
}
#endif

#endif /* METAFILTER_KERNEL_HOST_API_H */
