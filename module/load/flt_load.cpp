// fltLoad: read the metafile, play it into a white 24-bit scratch bitmap, hand the rows on.
#include <string.h>

#include "windows_api.h"
#include "filter_api.h"
#include "filter_layout.h"
#include "kernel_api.h"
#include "load/emf_palette.h"
#include "load/metafile_image.h"
#include "load/playback.h"
#include "load/row_delivery.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kScratchBitsPerPixel = 24;
constexpr int32_t kLayoutCode = 1;

// What a failure before playback gives back: the block first, then the metafile.
void DiscardImage(MetafileImage* image) noexcept {
    GlobalFree(image->bytes);
    if (image->kind == METAFILE_KIND_EMF) {
        DeleteEnhMetaFile(image->enhMetafile);
    } else {
        DeleteMetaFile(image->metafile);
    }
}

void DeletePalette(HPALETTE palette) noexcept {
    if (palette != nullptr) DeleteObject(palette);
}

// An EMF is drawn at the size the host gave its target; a WMF at the probe's pixel size.
void ScratchSize(const MetafileImage& image, const KernelBitmap* target, int32_t* width, int32_t* height) noexcept {
    if (image.kind == METAFILE_KIND_EMF) {
        *width = target->width;
        *height = target->height;
    } else {
        *width = image.wmf.pixelWidth;
        *height = image.wmf.pixelHeight;
    }
}

// The resolution recorded on the target bitmap. A placeable WMF whose size came from a
// viewport extent or a fixed map mode was not scaled to the request, so it keeps the
// resolution its header states.
int32_t LoadResolution(const MetafileImage& image, int32_t requested) noexcept {
    if (image.kind == METAFILE_KIND_EMF) return requested != 0 ? requested : image.emf.xResolution;
    uint32_t flags = image.wmf.flags;
    bool unscaled = (flags & WMF_FLAG_PLACEABLE) != 0 &&
                    (flags & (WMF_FLAG_FIXED_MAPMODE | WMF_FLAG_VIEWPORT_EXT)) != 0;
    if (requested == 0 || unscaled) return image.wmf.unitsPerInch;
    return requested;
}

// True when no pixel of the scratch bitmap differs from its white fill.
bool StillWhite(KernelBitmap* scratch) noexcept {
    if (scratch->pixels == nullptr) return true;
    const size_t rowBytes = static_cast<size_t>(scratch->width) * 3;
    for (int32_t y = 0; y < scratch->height; ++y) {
        const uint8_t* row = scratch->pixels + static_cast<size_t>(y) * static_cast<size_t>(scratch->bytesPerLine);
        for (size_t i = 0; i < rowBytes; ++i)
            if (row[i] != 0xFF) return false;
    }
    return true;
}

}  // namespace

extern "C" MF_EXPORT int32_t fltLoad(LoadRequest* request) {
    if (request == nullptr || request->bitmap == nullptr || request->rowCallback == nullptr) {
        return RESULT_FAILURE;
    }
    KernelBitmap* target = request->bitmap;

    MetafileImage image;
    int32_t result = ReadMetafileImage(request->fileName, request->resolutionOverride, &image);
    if (result != RESULT_SUCCESS) return result;

    KernelBitmap* scratch = static_cast<KernelBitmap*>(KernelAllocMemory(KERNEL_BITMAP_BLOCK_SIZE));
    if (scratch == nullptr) {
        DiscardImage(&image);
        return RESULT_BAD_FORMAT;
    }
    memset(scratch, 0, KERNEL_BITMAP_BLOCK_SIZE);

    HPALETTE palette = nullptr;
    if (image.kind == METAFILE_KIND_EMF) palette = BuildEmfPalette(image.enhMetafile, request);

    int32_t width = 0;
    int32_t height = 0;
    ScratchSize(image, target, &width, &height);
    // The kernel's own codes (a bad size is -2) are not the host's: no raster is no resource.
    bool initialised = KernelInitBitmap(scratch, width, height, kScratchBitsPerPixel) == RESULT_SUCCESS;
    target->layoutCode = kLayoutCode;
    scratch->layoutCode = target->layoutCode;
    if (!initialised || KernelAllocateBitmap(scratch, KERNEL_STORAGE_HEAP) != RESULT_SUCCESS) {
        KernelFreeMemory(scratch);
        DiscardImage(&image);
        DeletePalette(palette);
        return RESULT_FAILURE;
    }

    int32_t resolution = LoadResolution(image, request->resolutionOverride);
    target->xResolution = resolution;
    target->yResolution = resolution;

    KernelFillBitmap(scratch, kWhite);
    HDC dc = KernelCreateBitmapDC(scratch);
    if (dc == nullptr) {
        KernelFreeBitmap(scratch);
        KernelFreeMemory(scratch);
        DiscardImage(&image);
        DeletePalette(palette);
        return RESULT_FAILURE;
    }

    SetUpPlaybackDC(dc, image, width, height);
    bool stopped = PlayMetafileImage(dc, image, palette, width, height);

    // Only the scratch bitmap and one row buffer are held while the rows go out.
    if (image.kind == METAFILE_KIND_EMF) {
        DeleteEnhMetaFile(image.enhMetafile);
    } else {
        DeleteMetaFile(image.metafile);
    }
    GlobalFree(image.bytes);
    KernelDeleteBitmapDC(dc);

    // A playback the budget stopped still gives what it drew; one that drew nothing gives
    // no picture but a failure the host can tell from a blank one.
    if (stopped && StillWhite(scratch)) {
        KernelFreeBitmap(scratch);
        KernelFreeMemory(scratch);
        return RESULT_FAILURE;
    }
    return DeliverRows(scratch, height, request);
}
