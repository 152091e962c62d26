/* A host that has functions of its own under the Windows names the platform provides,
 * exported as a program linked with --export-dynamic exports them. The module's calls
 * must still reach our platform: the host's namesakes only note that they were called.
 *   namesake_host FILE...   loads each file through the module; 0 when all load */
#include <stdio.h>
#include <string.h>

#include "filter_api.h"

/* Stays null until a namesake is reached; later calls do not replace the first name. */
static const char* firstNamesakeCalled;

/* Each namesake is an external symbol, and only its name matters: the void signature need not
   match the Windows function. The stringized name is a literal, so the pointer stays valid for the
   whole run. */
#define NAMESAKE(name)                                                \
    void name(void);                                                  \
    void name(void) {                                                 \
        if (firstNamesakeCalled == NULL) firstNamesakeCalled = #name; \
    }
NAMESAKE(CreatePalette)
NAMESAKE(DeleteDC)
NAMESAKE(DeleteEnhMetaFile)
NAMESAKE(DeleteFileA)
NAMESAKE(DeleteMetaFile)
NAMESAKE(DeleteObject)
NAMESAKE(GetDeviceCaps)
NAMESAKE(GetEnhMetaFilePaletteEntries)
NAMESAKE(GetLastError)
NAMESAKE(GlobalAlloc)
NAMESAKE(GlobalFree)
NAMESAKE(GlobalLock)
NAMESAKE(GlobalUnlock)
NAMESAKE(MulDiv)
NAMESAKE(OutputDebugStringA)
NAMESAKE(PlayEnhMetaFile)
NAMESAKE(PlayMetaFile)
NAMESAKE(RealizePalette)
NAMESAKE(SelectPalette)
NAMESAKE(SetEnhMetaFileBits)
NAMESAKE(SetLastError)
NAMESAKE(SetMapMode)
NAMESAKE(SetMetaFileBitsEx)
NAMESAKE(SetRect)
NAMESAKE(SetStretchBltMode)
NAMESAKE(SetViewportExtEx)
NAMESAKE(SetViewportOrgEx)
NAMESAKE(SetWindowExtEx)
NAMESAKE(SetWindowOrgEx)
NAMESAKE(lstrcpyA)

static int32_t CountRow(ImageInfo* info, KernelBitmap* bitmap, uint8_t* row, uint32_t flags, int32_t index,
                        int32_t count, uintptr_t user) {
    (void)info, (void)bitmap, (void)row, (void)flags, (void)index;
    *(int32_t*)user += count;
    return RESULT_SUCCESS;
}

/* Works in two steps: fltInfo measures the picture from an open handle, then fltLoad opens it by
   path with the ImageInfo from the first step. Returns 1 for a complete load and 0 otherwise. */
static int Load(const char* path) {
    static ImageInfo info;
    static InfoRequest infoRequest;
    static LoadRequest loadRequest;
    KernelBitmap target;
    int32_t rows = 0, result;
    int32_t file = KernelOpenFile(path, KERNEL_OPEN_READONLY | KERNEL_OPEN_BINARY, KERNEL_PERMISSION_READ);
    if (file < 0) return 0;
    /* The structs are static and keep the previous file's values, so they are cleared for each
       load. */
    memset(&info, 0, sizeof info);
    memset(&infoRequest, 0, sizeof infoRequest);
    infoRequest.fileHandle = file;
    infoRequest.imageInfo = &info;
    infoRequest.resolutionOverride = 96;
    result = fltInfo(&infoRequest);
    /* Closed before the result is looked at, so the failure return leaves no handle open. */
    KernelCloseFile(file);
    if (result != RESULT_SUCCESS) return 0;

    memset(&target, 0, sizeof target);
    memset(&loadRequest, 0, sizeof loadRequest);
    /* The bitmap gets its dimensions but no storage here; CountRow ignores the pixels and only
       adds up the row counts. */
    KernelInitBitmap(&target, info.width, info.height, 24);
    loadRequest.fileName = path;
    loadRequest.bitmap = &target;
    loadRequest.rowCallback = CountRow;
    loadRequest.userData = (uintptr_t)&rows;
    loadRequest.imageInfo = &info;
    loadRequest.resolutionOverride = infoRequest.resolutionOverride;
    result = fltLoad(&loadRequest);
    KernelFreeBitmap(&target);
    /* Without the height test, a load that succeeds with height 0 and delivers no rows would pass,
       as 0 == 0. */
    return result == RESULT_SUCCESS && rows == info.height && info.height > 0;
}

int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        if (!Load(argv[i])) {
            fprintf(stderr, "%s: the load failed\n", argv[i]);
            failed = 1;
        }
    }
    /* Checked apart from the loads, because a file may load even though a namesake was called.
       With no arguments nothing is loaded and the result is 0 unless a namesake was reached. */
    if (firstNamesakeCalled != NULL) {
        fprintf(stderr, "the module called the host's own %s\n", firstNamesakeCalled);
        failed = 1;
    }
    return failed;
}
