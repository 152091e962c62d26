/* Prints the sizes and member offsets of the shared records as this compiler lays them
 * out, so the Python host's ctypes mirror can be checked against them. */
#include <stddef.h>
#include <stdio.h>

#include "filter_api.h"

#define MEMBER(type, member) printf("%s.%s %zu\n", #type, #member, offsetof(type, member))
#define SIZE(type) printf("%s %zu\n", #type, sizeof(type))

int main(void) {
    SIZE(ImageInfo);
    MEMBER(ImageInfo, width);
    MEMBER(ImageInfo, compression);
    MEMBER(ImageInfo, rowOrder);
    MEMBER(ImageInfo, xResolution);
    SIZE(KernelBitmap);
    MEMBER(KernelBitmap, bytesPerLine);
    MEMBER(KernelBitmap, rowOrder);
    MEMBER(KernelBitmap, xResolution);
    MEMBER(KernelBitmap, pixels);
    MEMBER(KernelBitmap, palette);
    SIZE(InfoRequest);
    MEMBER(InfoRequest, fileHandle);
    MEMBER(InfoRequest, imageInfo);
    MEMBER(InfoRequest, resolutionOverride);
    SIZE(LoadRequest);
    MEMBER(LoadRequest, bitmap);
    MEMBER(LoadRequest, rowCallback);
    MEMBER(LoadRequest, userData);
    MEMBER(LoadRequest, imageInfo);
    MEMBER(LoadRequest, resolutionOverride);
    SIZE(SaveRequest);
    MEMBER(SaveRequest, bitsPerPixel);
    MEMBER(SaveRequest, formatCode);
    MEMBER(SaveRequest, flags);
    MEMBER(SaveRequest, userData1);
    MEMBER(SaveRequest, userData2);
    MEMBER(SaveRequest, beginCallback);
    MEMBER(SaveRequest, endCallback);
    MEMBER(SaveRequest, rowCallback);
    return 0;
}
