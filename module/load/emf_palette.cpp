/*
 * Turns an EMF's own palette into a GDI logical palette and reports a bit depth derived from the
 * entry count. The count is asked for first, sizes a temporary kernel block and later picks the
 * depth, so the depth is still written when reading the entries or CreatePalette fails.
 */
#include "windows_api.h"
#include "load/emf_palette.h"

#include <stddef.h>

#include "kernel_api.h"

int32_t EmfPaletteBitsPerPixel(UINT count) noexcept {
    switch (count) {
        case 2: return 1;
        case 4: return 2;
        case 16: return 4;
        case 256: return 8;
        case 0x1000000: return 24;
        default: return 32;
    }
}

HPALETTE BuildEmfPalette(HENHMETAFILE metafile, LoadRequest* request) noexcept {
    UINT count = GetEnhMetaFilePaletteEntries(metafile, 0, nullptr);
    HPALETTE palette = nullptr;
    // Unsigned, so that GDI_ERROR builds no palette.
    if (count - 1u < 255u) {
        // The entries start at palPalEntry, so 16 of them take 4 + 16 * 4 = 68 bytes.
        size_t size = offsetof(LOGPALETTE, palPalEntry) + count * sizeof(PALETTEENTRY);
        LOGPALETTE* logPalette = static_cast<LOGPALETTE*>(KernelAllocMemory(static_cast<int32_t>(size)));
        if (logPalette == nullptr) {
            OutputDebugStringA("Unable to allocate memory for LOGPALETTE\r\n");
            return nullptr;
        }
        logPalette->palVersion = 0x300;
        logPalette->palNumEntries = static_cast<WORD>(count);
        if (GetEnhMetaFilePaletteEntries(metafile, count, logPalette->palPalEntry) == count) {
            palette = CreatePalette(logPalette);
        } else {
            OutputDebugStringA("GetEnhMetaFilePaletteEntries failed\r\n");
        }
        // CreatePalette copies the entries, so the block can go whatever the outcome.
        KernelFreeMemory(logPalette);
    }
    if (request != nullptr && request->imageInfo != nullptr) {
        request->imageInfo->bitsPerPixel = EmfPaletteBitsPerPixel(count);
    }
    return palette;
}
