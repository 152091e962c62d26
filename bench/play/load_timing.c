/* metafilter_load_timing < requests
 *
 * A second, independent measurement of what a host sees: a host written here in C, apart
 * from the project's host library, links the filter module and the imaging kernel as any
 * host would and, for each file, loads it PLAYS times at 96 dpi (fltInfo on the open
 * file, a bitmap of the size it reports, fltLoad with a callback that copies each row
 * into the host's own picture), timing each load from the file's opening to the last row.
 * Requests come on standard input as metafilter_play takes them, "PLAYS<TAB>FILE" a line,
 * and it stays up until the input ends; one line a request:
 *   ok WIDTH HEIGHT MS1 MS2 ...      (milliseconds of each load, the first one cold)
 *   fail RESULT
 * bench/vs_gdi.py --agree runs it beside metafilter_play over the same files. */
#include <filter_api.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct Picture {
    unsigned char* pixels;
    size_t rowBytes;
    int32_t height;
};

static int32_t KeepRow(ImageInfo* info, KernelBitmap* bitmap, uint8_t* row, uint32_t flags, int32_t index,
                       int32_t count, uintptr_t user) {
    struct Picture* picture = (struct Picture*)user;
    (void)info, (void)bitmap, (void)flags;
    for (int32_t k = 0; k < count; ++k)
        if (index + k >= 0 && index + k < picture->height)
            memcpy(picture->pixels + (size_t)(index + k) * picture->rowBytes, row + (size_t)k * picture->rowBytes,
                   picture->rowBytes);
    return RESULT_SUCCESS;
}

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* One load as a host makes it; the result code, and the size in *width, *height. */
static int32_t LoadOnce(const char* path, int32_t* width, int32_t* height) {
    ImageInfo info;
    InfoRequest infoRequest;
    LoadRequest loadRequest;
    KernelBitmap target;
    struct Picture picture;
    int32_t file, result;
    memset(&info, 0, sizeof info);
    memset(&infoRequest, 0, sizeof infoRequest);
    file = KernelOpenFile(path, KERNEL_OPEN_READONLY | KERNEL_OPEN_BINARY, KERNEL_PERMISSION_READ);
    if (file < 0) return RESULT_READ_ERROR;
    infoRequest.fileHandle = file;
    infoRequest.imageInfo = &info;
    infoRequest.resolutionOverride = 96;
    result = fltInfo(&infoRequest);
    KernelCloseFile(file);
    if (result != RESULT_SUCCESS) return result;
    if (info.width <= 0 || info.height <= 0) return RESULT_BAD_FORMAT;
    picture.rowBytes = (size_t)info.width * 3;
    picture.height = info.height;
    picture.pixels = malloc(picture.rowBytes * (size_t)info.height);
    if (picture.pixels == NULL) return RESULT_FAILURE;
    memset(&target, 0, sizeof target);
    KernelInitBitmap(&target, info.width, info.height, 24);
    memset(&loadRequest, 0, sizeof loadRequest);
    loadRequest.fileName = path;
    loadRequest.bitmap = &target;
    loadRequest.rowCallback = KeepRow;
    loadRequest.userData = (uintptr_t)&picture;
    loadRequest.imageInfo = &info;
    loadRequest.resolutionOverride = 96;
    result = fltLoad(&loadRequest);
    KernelFreeBitmap(&target);
    free(picture.pixels);
    *width = info.width;
    *height = info.height;
    return result;
}

int main(void) {
    char request[8192];
    while (fgets(request, sizeof request, stdin) != NULL) {
        char* tab = strchr(request, '\t');
        size_t end = strlen(request);
        while (end > 0 && (request[end - 1] == '\n' || request[end - 1] == '\r')) request[--end] = '\0';
        int plays = tab != NULL ? atoi(request) : 0;
        if (plays < 1) plays = 1;
        if (plays > 1000) plays = 1000;
        if (tab == NULL) {
            printf("fail bad-request\n");
            fflush(stdout);
            continue;
        }
        const char* path = tab + 1;
        int32_t width = 0, height = 0, result = RESULT_SUCCESS;
        char line[16384];
        size_t used = 0;
        line[0] = '\0';
        for (int p = 0; p < plays && result == RESULT_SUCCESS; ++p) {
            const double start = Now();
            result = LoadOnce(path, &width, &height);
            const double ms = Now() - start;
            if (used + 32 < sizeof line) used += (size_t)snprintf(line + used, sizeof line - used, " %f", ms);
        }
        if (result == RESULT_SUCCESS) printf("ok %d %d%s\n", width, height, line);
        else printf("fail %d\n", (int)result);
        fflush(stdout);
    }
    return 0;
}
