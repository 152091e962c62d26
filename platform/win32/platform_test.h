/* Test-only view of the platform library: what is live, what was written to the debugger
 * output, and failures to inject. Not part of the Windows surface the module sees. */
#ifndef METAFILTER_PLATFORM_TEST_H
#define METAFILTER_PLATFORM_TEST_H

#include "windows_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Global memory blocks allocated and not yet freed. */
MF_PLATFORM_API int PlatformTestLiveGlobalBlocks(void);

/* Everything written with OutputDebugStringA since the last clear (all threads). */
MF_PLATFORM_API size_t PlatformTestDebugOutput(char* buffer, size_t capacity);
MF_PLATFORM_API void PlatformTestClearDebugOutput(void);

/* Makes the nth call (1-based, counted from now) of the named platform function fail
 * as that function fails on Windows; 0 clears. Names: "GlobalAlloc", "GlobalLock",
 * "CreatePalette", "SetEnhMetaFileBits", "SetMetaFileBitsEx",
 * "GetEnhMetaFilePaletteEntries" (the call with a buffer), "CreateDC" (any device
 * context the engine is asked to make). */
MF_PLATFORM_API void PlatformTestFailNth(const char* function, int n);
MF_PLATFORM_API void PlatformTestResetFaults(void);

/* Internal: consulted by the platform's own functions. True when this call must fail. */
MF_PLATFORM_API BOOL PlatformTestShouldFail(const char* function);

#ifdef __cplusplus
}
#endif

#endif
