/* The imaging kernel as the module and the host see it: the bitmap descriptor and the
 * sixteen services (on Windows imported by ordinal, see windows/imgkernel.def).
 *
 * Handles, counts, offsets and results are signed 32-bit. A file handle is negative when
 * there is no file. Self-contained: the two Windows types it names (a palette entry and a
 * device context) are only pointed to, as the structures Windows itself declares them
 * with, so a host needs no Windows header. */
#ifndef METAFILTER_KERNEL_API_H
#define METAFILTER_KERNEL_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* RGBQUAD and HDC, as Windows declares them (HDC with STRICT, its default). */
struct tagRGBQUAD;
struct HDC__;

#if defined(_WIN32)
#if defined(MF_BUILDING_IMGKERNEL)
#define MF_KERNEL_API __declspec(dllexport)
#else
#define MF_KERNEL_API __declspec(dllimport)
#endif
#elif defined(MF_BUILDING_IMGKERNEL)
#define MF_KERNEL_API __attribute__((visibility("default")))
#else
#define MF_KERNEL_API
#endif

/* Row order value of a bitmap whose row 0 is the picture's bottom row. */
#define KERNEL_ROWORDER_BOTTOM_UP 2

/* Storage kind for KernelAllocateBitmap: ordinary heap storage. */
#define KERNEL_STORAGE_HEAP 1

/* Error results of the bitmap services (KernelAllocateBitmap and the others that return
 * 1 on success). */
#define KERNEL_ERROR_NO_MEMORY (-1)
#define KERNEL_ERROR_BAD_ARGUMENT (-2)

/* KernelOpenFile flags and permissions. */
#define KERNEL_OPEN_READONLY 0x0000
#define KERNEL_OPEN_READWRITE 0x0002
#define KERNEL_OPEN_CREATE 0x0100
#define KERNEL_OPEN_TRUNCATE 0x0200
#define KERNEL_OPEN_BINARY 0x8000
#define KERNEL_PERMISSION_READ 0x0100
#define KERNEL_PERMISSION_WRITE 0x0080

/* KernelSeekFile origins. */
#define KERNEL_SEEK_START 0
#define KERNEL_SEEK_CURRENT 1

/* The kernel's bitmap descriptor. The members the module uses sit at fixed byte offsets
 * on the 32-bit ABI (checked in kernel_layout.h); the rest is the kernel's own. Pointers
 * come after every module field so that those offsets are the same on 64-bit builds. The
 * module's own descriptors are 136-byte blocks, so the whole record fits in 136 bytes. */
typedef struct KernelBitmap {
    int32_t signature;          /*  0: KERNEL_BITMAP_SIGNATURE once initialised */
    int32_t storageKind;        /*  4: 0 none, 1 heap */
    int32_t width;              /*  8 */
    int32_t height;             /* 12: rows */
    int32_t bitsPerPixel;       /* 16 */
    int32_t bytesPerLine;       /* 20: bytes in one row of storage (DIB row length) */
    uint32_t sizeInBytes;       /* 24: bytesPerLine * height once allocated */
    int32_t accessCount;        /* 28: KernelAccessBitmap nesting */
    int32_t reserved32;         /* 32 */
    int32_t colorCount;         /* 36: palette entries */
    int32_t reserved40;         /* 40 */
    int32_t rowOrder;           /* 44: 2 = row 0 is the bottom row */
    int32_t layoutCode;         /* 48 */
    int32_t reserved52[4];      /* 52..67 */
    int32_t xResolution;        /* 68: dots per inch */
    int32_t yResolution;        /* 72 */
    int32_t reserved76;         /* 76 */
    uint8_t* pixels;            /* 80: storage, rows of bytesPerLine */
    struct tagRGBQUAD* palette; /* palette entries of the bitmap, colorCount of them, or null */
} KernelBitmap;

#define KERNEL_BITMAP_SIGNATURE 0x504D424B /* "KBMP" */
#define KERNEL_BITMAP_BLOCK_SIZE 136

/* ---- files ---- */
MF_KERNEL_API int32_t KernelOpenFile(const char* fileName, int32_t openFlags, int32_t permission);
MF_KERNEL_API int32_t KernelReadFile(int32_t file, void* buffer, int32_t count);
MF_KERNEL_API int32_t KernelSeekFile(int32_t file, int32_t offset, int32_t origin);
MF_KERNEL_API int32_t KernelWriteFile(int32_t file, const void* buffer, int32_t count);
MF_KERNEL_API void KernelCloseFile(int32_t file);

/* ---- memory ---- */
MF_KERNEL_API void* KernelAllocMemory(int32_t size);
MF_KERNEL_API void KernelFreeMemory(void* block);

/* ---- bitmaps ---- */
MF_KERNEL_API int32_t KernelInitBitmap(KernelBitmap* bitmap, int32_t width, int32_t height, int32_t bitsPerPixel);
MF_KERNEL_API int32_t KernelAllocateBitmap(KernelBitmap* bitmap, int32_t storageKind);
MF_KERNEL_API int32_t KernelFillBitmap(KernelBitmap* bitmap, uint32_t colour);
MF_KERNEL_API struct HDC__* KernelCreateBitmapDC(KernelBitmap* bitmap);
MF_KERNEL_API void KernelDeleteBitmapDC(struct HDC__* dc);
MF_KERNEL_API int32_t KernelAccessBitmap(KernelBitmap* bitmap);
MF_KERNEL_API int32_t KernelGetBitmapRow(KernelBitmap* bitmap, void* buffer, int32_t row, int32_t count);
MF_KERNEL_API int32_t KernelReleaseBitmap(KernelBitmap* bitmap);
MF_KERNEL_API void KernelFreeBitmap(KernelBitmap* bitmap);

#ifdef __cplusplus
}
#endif

#endif /* METAFILTER_KERNEL_API_H */
