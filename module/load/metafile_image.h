/* The reading stage of a load: the named file read whole into one movable global memory
 * block and turned into a GDI metafile, ready to be played. */
#ifndef METAFILTER_LOAD_METAFILE_IMAGE_H
#define METAFILTER_LOAD_METAFILE_IMAGE_H

#include <stdint.h>

#include "windows_api.h"
#include "probe/emf_probe.h"
#include "probe/wmf_probe.h"

/* Which probe accepted the file. */
typedef enum MetafileKind { METAFILE_KIND_EMF = 1, METAFILE_KIND_WMF = 2 } MetafileKind;

/* Largest count asked of one KernelReadFile while reading the data. */
#define METAFILE_READ_CHUNK 0x7FFF

/* What the reading stage hands to rasterisation. Exactly one of the two handles is set,
 * the one that matches kind; it and the block belong to the image until the load
 * releases them. The block is unlocked. */
typedef struct MetafileImage {
    MetafileKind kind;
    HENHMETAFILE enhMetafile; /* EMF */
    HMETAFILE metafile;       /* WMF */
    HGLOBAL bytes;            /* the metafile's bytes, from the data offset on */
    EmfGeometry emf;          /* EMF only */
    WmfGeometry wmf;          /* WMF only */
} MetafileImage;

/* Opens, probes and reads the file, repairs MM_TEXT map modes of a WMF that selects one,
 * and makes the GDI metafile. On RESULT_SUCCESS *image is complete; on any other result
 * nothing is held: the file is closed and the block freed. Results: RESULT_SUCCESS, the
 * WMF probe's failure, RESULT_FAILURE (no block), RESULT_BAD_FORMAT (data ended early
 * outside the forgiven shortfalls, or GDI refused the bytes). */
int32_t ReadMetafileImage(const char* fileName, int32_t resolutionOverride, MetafileImage* image) noexcept;

/* True when a WMF whose data read stopped with `remaining` of `dataLength` bytes still
 * missing is loaded anyway: the shortfalls that common writers' wrong mtSize values
 * produce. An EMF's shortfall is never forgiven. */
bool IsForgivenShortfall(MetafileKind kind, uint32_t remaining, uint32_t dataLength, int32_t dataOffset) noexcept;

#endif /* METAFILTER_LOAD_METAFILE_IMAGE_H */
