/* Vector output of a playback: beside its pixels, a device context can draw into a PDF,
 * SVG or EPS document through cairo, the same figures in device space: shapes as paths,
 * text as text with its characters, bitmaps as lossless images. What such a document
 * cannot say (raster operations that read what is beneath, flood fills, blends) is drawn
 * by the raster engine and placed as an image of the pixels it gave ("island").
 * Not part of the Windows surface the module sees: a host asks for it around a load. */
#ifndef METAFILTER_GDI_VECTOR_H
#define METAFILTER_GDI_VECTOR_H

#include <stddef.h>
#include <stdint.h>

#include "windows_api.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GDI_VECTOR_PDF 1
#define GDI_VECTOR_SVG 2
#define GDI_VECTOR_EPS 3

/* Takes the next `size` bytes of the document; returns non-zero when they were kept. */
typedef int (*GdiVectorWrite)(void* context, const uint8_t* data, size_t size);

typedef struct GdiVectorRequest {
    uint32_t format;  /* GDI_VECTOR_* */
    double pageWidth; /* the page in points (1/72 inch); the DC's pixels fill it */
    double pageHeight;
    BOOL opaque;         /* paint the page with `background` first; else it stays transparent */
    uint32_t background; /* 0x00RRGGBB */
    GdiVectorWrite write;
    void* context;
} GdiVectorRequest;

/* On the calling thread, the next DC that GdiCreateSurfaceDC makes also draws into a
 * document of the request until GdiEndVectorCapture. FALSE when the format is unknown,
 * the page is empty or a capture is already pending or running on this thread. */
MF_PLATFORM_API BOOL GdiBeginVectorCapture(const GdiVectorRequest* request);

#define GDI_VECTOR_ISLAND_TYPES 16

typedef struct GdiVectorReport {
    BOOL written;         /* the document was made and every byte taken by `write` */
    BOOL captured;        /* a DC drew into it */
    uint32_t islands;     /* figures placed as images of the raster engine's pixels */
    uint32_t islandTypes; /* distinct record types among them, at most GDI_VECTOR_ISLAND_TYPES */
    uint32_t islandRecordTypes[GDI_VECTOR_ISLAND_TYPES]; /* WMF rdFunction or EMF iType */
    uint32_t islandRecordCounts[GDI_VECTOR_ISLAND_TYPES];
    BOOL enhanced; /* the record types are EMF's */
} GdiVectorReport;

/* Ends the capture of this thread: finishes the document and writes it out whole through
 * the request's `write` (nothing when no DC drew into it). Returns `written`. */
MF_PLATFORM_API BOOL GdiEndVectorCapture(GdiVectorReport* report);

#ifdef __cplusplus
}
#endif

#endif
