/* Diagnostics of metafile playback, for hosts, tests and corpus reports: how many records
 * of each type the last playback on the calling thread handled, skipped as not supported,
 * or refused as malformed, and which fonts its text asked for and got. A host reads them
 * right after fltLoad returns, on the thread that called it (the module plays there).
 * Not part of the Windows surface the module sees. */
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
MF_PLATFORM_API size_t GdiLastPlaybackCounts(GdiRecordCount* counts, size_t capacity, BOOL* enhanced);

/* What the budget of the last playback on this thread counted, its limits, and how many
 * records it left unplayed (the one that spent it included; 0 when it was not spent). */
typedef struct GdiBudgetReport {
    uint64_t bytesReserved; /* regions, paths and saved DC states made to hold */
    uint64_t bytesLimit;
    uint64_t work; /* rows x edges scanned, spans and pieces made, pixels decoded or visited */
    uint64_t workLimit;
    uint32_t recordsStopped;
} GdiBudgetReport;
MF_PLATFORM_API BOOL GdiLastPlaybackBudget(GdiBudgetReport* report);

/* The record type's name ("META_LINETO", "EMR_POLYGON16"), or null when unknown. */
MF_PLATFORM_API const char* GdiRecordName(BOOL enhanced, uint32_t recordType);

/* How the family that drew a face was found. */
#define GDI_FONT_NAMED 0      /* the face itself, or the family mapped to it */
#define GDI_FONT_SUBSTITUTE 1 /* another family the mapper tries (by pitch, family, set) */
#define GDI_FONT_CLOSEST 2    /* none of those installed: fontconfig's closest match */
#define GDI_FONT_MISSING 3    /* no font at all: the text was not drawn */

#define GDI_FONT_NAME_SIZE 128

typedef struct GdiFontUse {
    char face[GDI_FONT_NAME_SIZE];   /* the LOGFONT face, UTF-8, cut to fit */
    char family[GDI_FONT_NAME_SIZE]; /* the family that drew it; empty when missing */
    uint32_t match;                  /* GDI_FONT_* */
} GdiFontUse;

/* Fills up to `capacity` entries, one per distinct (face, family, match) of the last
 * playback on this thread, in the order first seen; returns how many there are. */
MF_PLATFORM_API size_t GdiLastPlaybackFonts(GdiFontUse* uses, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
