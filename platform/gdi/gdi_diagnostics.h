/* Diagnostics of metafile playback, for tests and corpus reports: how many records of
 * each type the last playback on the calling thread handled, skipped as not supported,
 * or refused as malformed. Not part of the Windows surface the module sees. */
#ifndef METAFILTER_GDI_DIAGNOSTICS_H
#define METAFILTER_GDI_DIAGNOSTICS_H

#include <stddef.h>
#include <stdint.h>

#include "windows_api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GdiRecordCount {
    uint32_t recordType; /* WMF rdFunction or EMF iType */
    uint32_t handled;    /* played as GDI plays it */
    uint32_t skipped;    /* no handler: GDI would have drawn something we do not */
    uint32_t malformed;  /* refused by the bounds checks */
} GdiRecordCount;

/* Fills up to `capacity` entries, sorted by record type, for the last PlayMetaFile or
 * PlayEnhMetaFile on this thread; returns the number of distinct record types seen.
 * *enhanced (when not null) is TRUE when that playback was an EMF. */
MF_PLATFORM_API size_t GdiTestLastPlaybackCounts(GdiRecordCount* counts, size_t capacity, BOOL* enhanced);

/* The record type's name ("META_LINETO", "EMR_POLYGON16"), or null when unknown. */
MF_PLATFORM_API const char* GdiTestRecordName(BOOL enhanced, uint32_t recordType);

#ifdef __cplusplus
}
#endif

#endif
