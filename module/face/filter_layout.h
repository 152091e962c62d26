/* Byte offsets of the shared records on the 32-bit ABI. Included by every module and host
 * translation unit that uses them, so a 32-bit build cannot drift from the host's layout. */
#ifndef METAFILTER_FILTER_LAYOUT_H
#define METAFILTER_FILTER_LAYOUT_H

#include <stddef.h>

#include "filter_api.h"

#ifdef __cplusplus
#define MF_STATIC_ASSERT static_assert
#else
#define MF_STATIC_ASSERT _Static_assert
#endif

/* A mismatch stops the build and costs nothing at run time; the message is made from the
   stringised arguments, so it reads like "ImageInfo.width at 20". */
#define MF_AT(type, member, offset) \
    MF_STATIC_ASSERT(offsetof(type, member) == (offset), #type "." #member " at " #offset)

/* Fields without pointers before them sit at the same offsets on every ABI. */
MF_AT(ImageInfo, formatCode, 0);
/* formatCode's 4 bytes plus 16 reserved ones give 20; resizing a reserved array shifts the members
   after it and fails here. */
MF_AT(ImageInfo, width, 20);
MF_AT(ImageInfo, height, 24);
MF_AT(ImageInfo, bitsPerPixel, 28);
MF_AT(ImageInfo, sizeInBytes, 36);
MF_AT(ImageInfo, compression, 40);
/* compression starts at 40 and holds 20 bytes, hence 60. */
MF_AT(ImageInfo, rowOrder, 60);
MF_AT(ImageInfo, layoutCode, 64);
MF_AT(ImageInfo, xResolution, 76);
MF_AT(ImageInfo, yResolution, 80);
MF_AT(InfoRequest, fileHandle, 4);
/* This is a pointer, but 8 is already a multiple of 8, so a 64-bit build puts no padding before
   it. */
MF_AT(InfoRequest, imageInfo, 8);
MF_AT(KernelBitmap, width, 8);
MF_AT(KernelBitmap, height, 12);
MF_AT(KernelBitmap, bitsPerPixel, 16);
MF_AT(KernelBitmap, bytesPerLine, 20);
MF_AT(KernelBitmap, colorCount, 36);
MF_AT(KernelBitmap, rowOrder, 44);
MF_AT(KernelBitmap, layoutCode, 48);
MF_AT(KernelBitmap, xResolution, 68);
MF_AT(KernelBitmap, yResolution, 72);
/* fltLoad allocates and clears its scratch bitmap by the block size, not by sizeof, so a larger
   struct would run past that block. */
MF_STATIC_ASSERT(sizeof(KernelBitmap) <= KERNEL_BITMAP_BLOCK_SIZE, "KernelBitmap fits 136 bytes");

#if UINTPTR_MAX == 0xFFFFFFFFu
/* With a 4-byte imageInfo this is 12 + 1080 = 1092; an 8-byte pointer would move it to 1096. */
MF_AT(InfoRequest, resolutionOverride, 1092);
MF_AT(LoadRequest, fileName, 0);
MF_AT(LoadRequest, bitmap, 4);
MF_AT(LoadRequest, rowCallback, 8);
MF_AT(LoadRequest, userData, 12);
/* 16 + 1116 = 1132; the 4-byte pointer and 12 reserved bytes then put resolutionOverride at 1148. */
MF_AT(LoadRequest, imageInfo, 1132);
MF_AT(LoadRequest, resolutionOverride, 1148);
MF_AT(SaveRequest, fileName, 0);
MF_AT(SaveRequest, bitmap, 4);
MF_AT(SaveRequest, bitsPerPixel, 8);
MF_AT(SaveRequest, formatCode, 12);
MF_AT(SaveRequest, flags, 16);
MF_AT(SaveRequest, userData1, 20);
MF_AT(SaveRequest, userData2, 24);
MF_AT(SaveRequest, beginCallback, 1120);
MF_AT(SaveRequest, endCallback, 1124);
MF_AT(SaveRequest, rowCallback, 1128);

/* Every one of those members is a 32-bit slot there, pointers and user values included. */
#define MF_SLOT4(type, member) MF_STATIC_ASSERT(sizeof(((type*)0)->member) == 4, #type "." #member " is 4 bytes")
/* Offsets alone would miss a widened member that only reserved bytes follow, such as
   resolutionOverride. sizeof does not evaluate its operand, so the null pointer is not
   dereferenced. */
MF_SLOT4(InfoRequest, fileHandle);
MF_SLOT4(InfoRequest, imageInfo);
MF_SLOT4(InfoRequest, resolutionOverride);
MF_SLOT4(LoadRequest, fileName);
MF_SLOT4(LoadRequest, bitmap);
MF_SLOT4(LoadRequest, rowCallback);
MF_SLOT4(LoadRequest, userData);
MF_SLOT4(LoadRequest, imageInfo);
MF_SLOT4(LoadRequest, resolutionOverride);
MF_SLOT4(SaveRequest, fileName);
MF_SLOT4(SaveRequest, bitmap);
MF_SLOT4(SaveRequest, bitsPerPixel);
MF_SLOT4(SaveRequest, formatCode);
MF_SLOT4(SaveRequest, flags);
MF_SLOT4(SaveRequest, userData1);
MF_SLOT4(SaveRequest, userData2);
MF_SLOT4(SaveRequest, beginCallback);
MF_SLOT4(SaveRequest, endCallback);
MF_SLOT4(SaveRequest, rowCallback);
MF_SLOT4(ImageInfo, formatCode);
MF_SLOT4(ImageInfo, width);
MF_SLOT4(ImageInfo, height);
MF_SLOT4(ImageInfo, bitsPerPixel);
MF_SLOT4(ImageInfo, sizeInBytes);
MF_SLOT4(ImageInfo, rowOrder);
MF_SLOT4(ImageInfo, layoutCode);
MF_SLOT4(ImageInfo, xResolution);
MF_SLOT4(ImageInfo, yResolution);
/* An array needs its own check; the literal 20 catches a changed IMAGEINFO_COMPRESSION_SIZE. */
MF_STATIC_ASSERT(sizeof(((ImageInfo*)0)->compression) == 20, "ImageInfo.compression is 20 bytes");
MF_SLOT4(KernelBitmap, width);
MF_SLOT4(KernelBitmap, height);
MF_SLOT4(KernelBitmap, bitsPerPixel);
MF_SLOT4(KernelBitmap, bytesPerLine);
MF_SLOT4(KernelBitmap, colorCount);
MF_SLOT4(KernelBitmap, rowOrder);
MF_SLOT4(KernelBitmap, layoutCode);
MF_SLOT4(KernelBitmap, xResolution);
MF_SLOT4(KernelBitmap, yResolution);
#undef MF_SLOT4
#endif

#undef MF_AT

#endif /* METAFILTER_FILTER_LAYOUT_H */
