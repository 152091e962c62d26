/* Test-only view of the imaging kernel: what is live, and failures to inject. Not part of
 * the services the module sees; tests of failure paths use it to make one call fail and
 * then check that nothing was left live. */
#ifndef METAFILTER_KERNEL_TEST_H
#define METAFILTER_KERNEL_TEST_H

#include <stdint.h>

#include "kernel_api.h"

/* Exported from the kernel's testing flavour only; the product keeps them to itself. */
#if defined(MF_KERNEL_TESTING) || !defined(MF_BUILDING_IMGKERNEL)
#define MF_KERNEL_TEST_API MF_KERNEL_API
#else
#define MF_KERNEL_TEST_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Services whose calls can be made to fail, and how each one fails:
 *   KERNEL_TEST_OPEN             KernelOpenFile returns -1, nothing is opened
 *   KERNEL_TEST_READ             KernelReadFile returns -1, the position is unchanged
 *   KERNEL_TEST_WRITE            KernelWriteFile writes half the bytes (rounded down) and
 *                                returns that count
 *   KERNEL_TEST_SEEK             KernelSeekFile returns -1, the position is unchanged
 *   KERNEL_TEST_ALLOC_MEMORY     KernelAllocMemory returns null
 *   KERNEL_TEST_ALLOCATE_BITMAP  KernelAllocateBitmap returns KERNEL_ERROR_NO_MEMORY
 *   KERNEL_TEST_CREATE_DC        KernelCreateBitmapDC returns null */
typedef enum KernelTestService {
    KERNEL_TEST_OPEN = 0,
    KERNEL_TEST_READ,
    KERNEL_TEST_WRITE,
    KERNEL_TEST_SEEK,
    KERNEL_TEST_ALLOC_MEMORY,
    KERNEL_TEST_ALLOCATE_BITMAP,
    KERNEL_TEST_CREATE_DC,
    KERNEL_TEST_SERVICE_COUNT
} KernelTestService;

/* Makes the nth call (1-based, counted from now, on any thread) of the service fail;
 * n <= 0 disarms it. One pending failure per service; arming again replaces it. */
MF_KERNEL_TEST_API void KernelTestFailNth(KernelTestService service, int n);

/* Disarms every pending failure and zeroes the call counts and the largest read. The live
 * counts are not touched: they always tell what is really live. */
MF_KERNEL_TEST_API void KernelTestReset(void);

/* What is live now: open files, memory blocks from KernelAllocMemory, bitmaps with
 * storage from KernelAllocateBitmap, and device contexts from KernelCreateBitmapDC. */
MF_KERNEL_TEST_API int KernelTestOpenFiles(void);
MF_KERNEL_TEST_API int KernelTestLiveMemoryBlocks(void);
MF_KERNEL_TEST_API int KernelTestLiveBitmaps(void);
MF_KERNEL_TEST_API int KernelTestLiveDCs(void);

/* Calls of the service since the last reset, failed ones included. */
MF_KERNEL_TEST_API int KernelTestCallCount(KernelTestService service);

/* The largest count any KernelReadFile call asked for since the last reset. */
MF_KERNEL_TEST_API int32_t KernelTestLargestRead(void);

/* Flags and permission of the last KernelOpenFile call (0, 0 before the first). */
MF_KERNEL_TEST_API void KernelTestLastOpen(int32_t* openFlags, int32_t* permission);

#ifdef __cplusplus
}
#endif

#endif /* METAFILTER_KERNEL_TEST_H */
