/* A host in C against the installed face: fltInfo on a file, then fltLoad of its rows. */
#include <metafilter/filter_api.h>
#include <metafilter/filter_layout.h>
#include <stdio.h>
#include <string.h>

/* Opens the picture named on the command line, asks fltInfo for its format and size, then has
   fltLoad deliver the rows to a callback that adds up how many arrived. One ImageInfo links the
   two calls: the query fills it, the 24-bit target is sized from it, and the load is handed it
   again. The exit status is 0 only when the load succeeds and the counted rows equal the height. */
static int32_t CountRow(ImageInfo* info, KernelBitmap* bitmap, uint8_t* row, uint32_t flags, int32_t index,
                        int32_t count, uintptr_t user) {
    (void)info, (void)bitmap, (void)row, (void)flags, (void)index;
    *(int32_t*)user += count;
    return RESULT_SUCCESS;
}

int main(int argc, char** argv) {
    /* Static storage starts zeroed, so request fields that are not set below are 0 when the filter
       reads them. */
    static ImageInfo info;
    static InfoRequest infoRequest;
    static LoadRequest loadRequest;
    KernelBitmap target;
    int32_t rows = 0, file, result;
    if (argc != 2) return 2;
    file = KernelOpenFile(argv[1], KERNEL_OPEN_READONLY | KERNEL_OPEN_BINARY, KERNEL_PERMISSION_READ);
    if (file < 0) return 1;
    infoRequest.fileHandle = file;
    infoRequest.imageInfo = &info;
    infoRequest.resolutionOverride = 96;
    result = fltInfo(&infoRequest);
    KernelCloseFile(file);
    if (result != RESULT_SUCCESS) return 1;

    memset(&target, 0, sizeof target);
    KernelInitBitmap(&target, info.width, info.height, 24);
    loadRequest.fileName = argv[1];
    loadRequest.bitmap = &target;
    loadRequest.rowCallback = CountRow;
    loadRequest.userData = (uintptr_t)&rows;
    loadRequest.imageInfo = &info;
    loadRequest.resolutionOverride = infoRequest.resolutionOverride;
    result = fltLoad(&loadRequest);
    KernelFreeBitmap(&target);
    printf("%s %d x %d, %d rows\n", info.formatCode == FORMAT_EMF ? "EMF" : "WMF", info.width, info.height, rows);
    return result == RESULT_SUCCESS && rows == info.height ? 0 : 1;
}
