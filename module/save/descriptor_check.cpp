#include "save/descriptor_check.h"

#include "save/save_sizes.h"

namespace {

// Bytes each file holds besides the pixel rows and colour tables.
constexpr uint64_t kEmfFixedBytes = 100 + 12 + 4 * 16 + 80 + 40;
constexpr uint64_t kWmfFixedBytes = 166;

// WMF coordinates are signed 16-bit, the placeable header's Inch unsigned 16-bit.
constexpr int32_t kWmfMaxCoordinate = 32767;
constexpr int32_t kWmfMaxInch = 65535;

bool IsDibBitCount(int32_t bits) noexcept {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Every size a file declares is a 32-bit byte count; the whole file must be countable.
uint64_t FileBytes(const SaveRequest* request, const KernelBitmap* d, int32_t formatCode) noexcept {
    const uint64_t pixelBytes = static_cast<uint64_t>(static_cast<uint32_t>(d->bytesPerLine)) *
                                static_cast<uint32_t>(d->height);
    const uint64_t colors = static_cast<uint32_t>(d->colorCount);
    if (formatCode == FORMAT_EMF)
        return kEmfFixedBytes + 4 * colors + pixelBytes + EmfEndRecordSize(request->bitsPerPixel);
    return kWmfFixedBytes + 8 * colors + pixelBytes;
}

int32_t CheckDescriptorValues(const SaveRequest* request, const KernelBitmap* d, int32_t formatCode) noexcept {
    // A picture without pixels would load back as nothing: refused, not written.
    if (d->width <= 0 || d->height <= 0) return RESULT_UNSUPPORTED_IMAGE;
    if (!IsDibBitCount(d->bitsPerPixel)) return RESULT_UNSUPPORTED_IMAGE;
    // The writers declare the DIB's size from bytesPerLine, so it has to be the row length
    // a reader will assume.
    if (d->bytesPerLine < 0 || static_cast<uint64_t>(d->bytesPerLine) != DibRowLength(d->width, d->bitsPerPixel))
        return RESULT_UNSUPPORTED_IMAGE;
    // More colours would overflow the record buffer: the WMF bitmap head holds 256 at most.
    if (d->colorCount < 0 || d->colorCount > SAVE_MAX_COLOR_COUNT) return RESULT_UNSUPPORTED_IMAGE;
    if (FileBytes(request, d, formatCode) > UINT32_MAX) return RESULT_UNSUPPORTED_IMAGE;
    if (formatCode == FORMAT_WMF) {
        if (d->width > kWmfMaxCoordinate || d->height > kWmfMaxCoordinate) return RESULT_UNSUPPORTED_IMAGE;
        if (d->xResolution < 0 || d->xResolution > kWmfMaxInch) return RESULT_UNSUPPORTED_IMAGE;
    }
    return RESULT_SUCCESS;
}

}  // namespace

int32_t CheckSaveDescriptor(const SaveRequest* request, const SaveState* state, int32_t formatCode) noexcept {
    const KernelBitmap* d = state->descriptor;
    // The row loop reads the source bitmap; everything else comes from the descriptor.
    if (request->bitmap == nullptr || d == nullptr) return RESULT_FAILURE;
    const int32_t values = CheckDescriptorValues(request, d, formatCode);
    if (values != RESULT_SUCCESS) return values;
    if (d->height > 0 && state->rowBuffer == nullptr) return RESULT_FAILURE;
    const bool emfEndPalette = formatCode == FORMAT_EMF && EmfEndPaletteEntries(request->bitsPerPixel) != 0;
    if ((d->colorCount > 0 || emfEndPalette) && state->palette == nullptr) return RESULT_FAILURE;
    return RESULT_SUCCESS;
}
