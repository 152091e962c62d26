/* The metafile filter module's face: result and format codes, the host's argument blocks
 * and records, the callbacks, and the exported functions.
 *
 * The argument blocks are shared byte layouts: the members the module uses sit at fixed
 * byte offsets on the 32-bit ABI (checked in filter_layout.h); the host's other bytes are
 * opaque reserved space. On 64-bit builds the members keep their order and pointers
 * widen; host and module share this one header, so they always agree. */
#ifndef METAFILTER_FILTER_API_H
#define METAFILTER_FILTER_API_H

#include <stddef.h>
#include <stdint.h>

#include "kernel_api.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define MF_EXPORT
#elif defined(MF_BUILDING_MODULE)
#define MF_EXPORT __attribute__((visibility("default")))
#else
#define MF_EXPORT
#endif

/* ---- result codes ---- */
#define RESULT_SUCCESS 1
#define RESULT_FAILURE (-1)
#define RESULT_WRITE_ERROR (-5)
#define RESULT_READ_ERROR (-7)
#define RESULT_BAD_FORMAT (-9)
#define RESULT_CREATE_ERROR (-14)
#define RESULT_UNSUPPORTED_DEPTH (-27)
/* A save request whose format code is neither FORMAT_WMF nor FORMAT_EMF. */
#define RESULT_UNSUPPORTED_FORMAT (-28)
/* A save descriptor that the chosen format cannot hold truthfully: a colour count outside
 * 0..256, a row length other than the DIB row length of its width, a width or height of
 * 0, a size or resolution beyond the format's fields, or more bytes than 32-bit sizes can
 * count. A save that is refused creates no file (an earlier one of the name stays as it
 * was); one that fails once the file is written removes what it wrote. */
#define RESULT_UNSUPPORTED_IMAGE (-29)

/* ---- format codes ---- */
#define FORMAT_WMF 15
#define FORMAT_EMF 116

/* ---- row flags of LoadRowCallback ---- */
#define LOADROW_BASE 3
#define LOADROW_FIRST 4
#define LOADROW_LAST 8

/* ---- save flags ---- */
#define SAVE_FLAG_24BPP 0x1000u

#define IMAGEINFO_COMPRESSION_SIZE 20

/* The host's image information record. */
typedef struct ImageInfo {
    int32_t formatCode;                           /*  0 */
    uint8_t hostReserved4[16];                    /*  4..19 */
    int32_t width;                                /* 20 */
    int32_t height;                               /* 24 */
    int32_t bitsPerPixel;                         /* 28 */
    uint8_t hostReserved32[4];                    /* 32..35 */
    uint32_t sizeInBytes;                         /* 36 */
    char compression[IMAGEINFO_COMPRESSION_SIZE]; /* 40..59 */
    int32_t rowOrder;                             /* 60 */
    int32_t layoutCode;                           /* 64 */
    uint8_t hostReserved68[8];                    /* 68..75 */
    int32_t xResolution;                          /* 76 */
    int32_t yResolution;                          /* 80 */
    uint8_t hostReserved84[172];                  /* 84..255: the host's own fields */
} ImageInfo;

/* fltInfo's argument block. */
typedef struct InfoRequest {
    uint8_t hostReserved0[4];     /*    0 */
    int32_t fileHandle;           /*    4 */
    ImageInfo* imageInfo;         /*    8 */
    uint8_t hostReserved12[1080]; /*   12..1091 on the 32-bit ABI */
    int32_t resolutionOverride;   /* 1092 */
    uint8_t hostReserved1096[28];
} InfoRequest;

/* Receives one loaded row; 1 asks for the next, anything else stops the load. */
typedef int32_t (*LoadRowCallback)(ImageInfo* imageInfo, KernelBitmap* bitmap, uint8_t* row, uint32_t flags,
                                   int32_t rowIndex, int32_t rowCount, uintptr_t userData);

/* fltLoad's argument block. userData is a 32-bit value on the 32-bit ABI; it is
 * pointer-sized elsewhere so that a host can pass its own context through. */
typedef struct LoadRequest {
    const char* fileName;         /*    0 */
    KernelBitmap* bitmap;         /*    4 */
    LoadRowCallback rowCallback;  /*    8 */
    uintptr_t userData;           /*   12 */
    uint8_t hostReserved16[1116]; /*   16..1131 */
    ImageInfo* imageInfo;         /* 1132 */
    uint8_t hostReserved1136[12]; /* 1136..1147 */
    int32_t resolutionOverride;   /* 1148 */
    uint8_t hostReserved1152[32];
} LoadRequest;

/* Save callbacks: begin hands out the save descriptor, row buffer and palette (1 or more
 * means ready), row fills the row buffer (1 means filled), end releases what begin set up.
 * The blocks begin hands out, and the bytes of them the module reads or writes:
 *   descriptor  a KernelBitmap (KERNEL_BITMAP_BLOCK_SIZE bytes), read only;
 *   row buffer  descriptor->bytesPerLine bytes, read after each row callback;
 *   palette     8 bytes of the host's own (never read), then descriptor->colorCount
 *               RGBQUAD entries (4 bytes each), read only. Nothing past those entries is
 *               read; an 8-bit EMF's end record carries 256 entries, zeros after the
 *               host's. */
typedef int32_t (*SaveBeginCallback)(KernelBitmap* source, KernelBitmap** descriptor, int32_t bitsPerPixel,
                                     uint32_t* flags, uint8_t** rowBuffer, int32_t rowCount, uintptr_t userData1,
                                     uintptr_t userData2, uint8_t** palette);
typedef int32_t (*SaveRowCallback)(KernelBitmap* source, KernelBitmap* descriptor, uint8_t* rowBuffer, int32_t rowIndex,
                                   int32_t rowCount, uint32_t flags, uintptr_t userData1, uintptr_t userData2,
                                   uint8_t* palette);
typedef int32_t (*SaveEndCallback)(KernelBitmap* source, KernelBitmap** descriptor, uint32_t* flags,
                                   uint8_t** rowBuffer, uint8_t** palette);

/* fltSave's argument block. */
typedef struct SaveRequest {
    const char* fileName;            /*    0 */
    KernelBitmap* bitmap;            /*    4 */
    int32_t bitsPerPixel;            /*    8 */
    int32_t formatCode;              /*   12 */
    uint32_t flags;                  /*   16 */
    uintptr_t userData1;             /*   20 */
    uintptr_t userData2;             /*   24 */
    uint8_t hostReserved28[1092];    /*   28..1119 */
    SaveBeginCallback beginCallback; /* 1120 */
    SaveEndCallback endCallback;     /* 1124 */
    SaveRowCallback rowCallback;     /* 1128 */
    uint8_t hostReserved1132[20];
} SaveRequest;

/* ---- exports: fltInfo (ordinal 100), fltLoad (101), fltSave (102); DllMain (1) in dll_main.h ---- */
MF_EXPORT int32_t fltInfo(InfoRequest* request);
MF_EXPORT int32_t fltLoad(LoadRequest* request);
MF_EXPORT int32_t fltSave(SaveRequest* request);

typedef int32_t (*FltInfoFunction)(InfoRequest* request);
typedef int32_t (*FltLoadFunction)(LoadRequest* request);
typedef int32_t (*FltSaveFunction)(SaveRequest* request);

#ifdef __cplusplus
}
#endif

#endif /* METAFILTER_FILTER_API_H */
