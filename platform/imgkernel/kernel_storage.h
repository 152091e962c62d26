// Pixel storage of bitmaps: zeroed blocks the kernel knows by address, so that a
// descriptor holding a stray pointer is never freed or drawn into. On Windows the storage
// is a section that a DIB section can share (see kernel_dc_win32.cpp).
#ifndef METAFILTER_IMGKERNEL_STORAGE_H
#define METAFILTER_IMGKERNEL_STORAGE_H

#include <cstddef>
#include <cstdint>

#include "kernel_api.h"
#include "windows_api.h"

namespace imgkernel {

// Zeroed pixels of the given size (a zero size still gives a distinct block) and, when
// paletteEntries is not 0, a zeroed palette; null when either is not to be had.
uint8_t* AllocatePixels(size_t size, int32_t paletteEntries, RGBQUAD** palette) noexcept;

// Frees pixels from AllocatePixels with their palette; false (and nothing done) for any
// other pointer.
bool FreePixels(uint8_t* pixels) noexcept;

bool OwnsPixels(const uint8_t* pixels) noexcept;

#ifdef _WIN32
HANDLE PixelSection(const uint8_t* pixels) noexcept;
#endif

}  // namespace imgkernel

#endif
