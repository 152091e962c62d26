// Bitmap services. Storage is laid out like a bottom-up DIB: rows of bytesPerLine bytes
// (a multiple of 4), the first row in storage being the picture's bottom row. rowOrder
// only decides how KernelGetBitmapRow numbers rows: with 2 row 0 is the first row in
// storage, otherwise row 0 is the top row.
#include <cstring>

#include "kernel_api.h"
#include "kernel_host_api.h"
#include "windows_api.h"
#include "kernel_accounting.h"
#include "kernel_storage.h"
#include "input_limits.h"

namespace {

using imgkernel::Live;

// A raster larger than this is refused: it could not be held by a 32-bit host anyway.
constexpr int64_t kMaxStorage = mf_limits::kMaxBitmapStorage;

bool SupportedDepth(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: return true;
        default: return false;
    }
}

bool Initialised(const KernelBitmap* bitmap) {
    return bitmap != nullptr && bitmap->signature == KERNEL_BITMAP_SIGNATURE;
}

bool Allocated(const KernelBitmap* bitmap) {
    return Initialised(bitmap) && bitmap->storageKind == KERNEL_STORAGE_HEAP && imgkernel::OwnsPixels(bitmap->pixels);
}

void ReleaseStorage(KernelBitmap* bitmap) {
    if (imgkernel::FreePixels(bitmap->pixels)) imgkernel::CountLive(Live::Bitmaps, -1);
    bitmap->pixels = nullptr;
    bitmap->palette = nullptr;
    bitmap->storageKind = 0;
    bitmap->sizeInBytes = 0;
    bitmap->accessCount = 0;
}

// The host's replacement for the fill colour on this thread (KernelReplaceFillColour).
thread_local bool t_replaceFill = false;
thread_local uint32_t t_fillColour = 0;

// One row of the colour in the bitmap's depth; the row's padding stays zero.
void FillRow(uint8_t* row, int32_t width, int32_t bitsPerPixel, uint32_t colour) {
    uint8_t r = static_cast<uint8_t>(colour >> 16);
    uint8_t g = static_cast<uint8_t>(colour >> 8);
    uint8_t b = static_cast<uint8_t>(colour);
    switch (bitsPerPixel) {
        case 24:
        case 32: {
            size_t step = static_cast<size_t>(bitsPerPixel / 8);
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* p = row + static_cast<size_t>(x) * step;
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
            break;
        }
        case 16: {
            // 5-5-5, as a 16-bit DIB without bit fields stores it.
            uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            for (int32_t x = 0; x < width; ++x) {
                row[2 * x] = static_cast<uint8_t>(v);
                row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            }
            break;
        }
        default: {
            // Palette depths take the colour as an index.
            int32_t perByte = 8 / bitsPerPixel;
            uint32_t index = colour & ((1u << bitsPerPixel) - 1);
            for (int32_t x = 0; x < width; ++x) {
                int shift = 8 - bitsPerPixel * (x % perByte + 1);
                row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (index << shift));
            }
            break;
        }
    }
}

}  // namespace

extern "C" {

int32_t KernelInitBitmap(KernelBitmap* bitmap, int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (bitmap == nullptr) return KERNEL_ERROR_BAD_ARGUMENT;
    // Re-initialising a bitmap that still holds kernel storage must not leak it.
    if (Initialised(bitmap)) ReleaseStorage(bitmap);
    std::memset(bitmap, 0, sizeof(*bitmap));
    if (width < 0 || height < 0 || !SupportedDepth(bitsPerPixel)) return KERNEL_ERROR_BAD_ARGUMENT;
    int64_t bytesPerLine = (static_cast<int64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    if (bytesPerLine > INT32_MAX) return KERNEL_ERROR_BAD_ARGUMENT;
    bitmap->signature = KERNEL_BITMAP_SIGNATURE;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = bitsPerPixel;
    bitmap->bytesPerLine = static_cast<int32_t>(bytesPerLine);
    bitmap->colorCount = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    bitmap->rowOrder = KERNEL_ROWORDER_BOTTOM_UP;
    return 1;
}

int32_t KernelAllocateBitmap(KernelBitmap* bitmap, int32_t storageKind) {
    if (imgkernel::CallFails(KERNEL_TEST_ALLOCATE_BITMAP)) return KERNEL_ERROR_NO_MEMORY;
    if (!Initialised(bitmap) || storageKind != KERNEL_STORAGE_HEAP) return KERNEL_ERROR_BAD_ARGUMENT;
    ReleaseStorage(bitmap);
    int64_t size = static_cast<int64_t>(bitmap->bytesPerLine) * bitmap->height;
    if (bitmap->width < 0 || bitmap->height < 0 || bitmap->bytesPerLine < 0 || size > kMaxStorage)
        return KERNEL_ERROR_NO_MEMORY;
    int32_t entries = bitmap->bitsPerPixel <= 8 ? bitmap->colorCount : 0;
    if (entries < 0 || entries > 256) return KERNEL_ERROR_BAD_ARGUMENT;
    RGBQUAD* palette = nullptr;
    uint8_t* pixels = imgkernel::AllocatePixels(static_cast<size_t>(size), entries, &palette);
    if (pixels == nullptr) return KERNEL_ERROR_NO_MEMORY;
    bitmap->pixels = pixels;
    bitmap->palette = palette;
    bitmap->storageKind = KERNEL_STORAGE_HEAP;
    bitmap->sizeInBytes = static_cast<uint32_t>(size);
    bitmap->accessCount = 0;
    imgkernel::CountLive(Live::Bitmaps, 1);
    return 1;
}

int32_t KernelFillBitmap(KernelBitmap* bitmap, uint32_t colour) {
    if (!Allocated(bitmap) || !SupportedDepth(bitmap->bitsPerPixel)) return KERNEL_ERROR_BAD_ARGUMENT;
    if (bitmap->height == 0 || bitmap->bytesPerLine == 0) return 1;
    size_t stride = static_cast<size_t>(bitmap->bytesPerLine);
    uint8_t* first = bitmap->pixels;
    std::memset(first, 0, stride);
    FillRow(first, bitmap->width, bitmap->bitsPerPixel, t_replaceFill ? t_fillColour : colour);
    for (int32_t y = 1; y < bitmap->height; ++y) std::memcpy(first + stride * static_cast<size_t>(y), first, stride);
    return 1;
}

void KernelReplaceFillColour(int32_t replace, uint32_t colour) {
    t_replaceFill = replace != 0;
    t_fillColour = colour & 0xFFFFFFu;
}

int32_t KernelAccessBitmap(KernelBitmap* bitmap) {
    if (!Allocated(bitmap)) return KERNEL_ERROR_BAD_ARGUMENT;
    ++bitmap->accessCount;
    return 1;
}

int32_t KernelReleaseBitmap(KernelBitmap* bitmap) {
    if (!Allocated(bitmap) || bitmap->accessCount <= 0) return KERNEL_ERROR_BAD_ARGUMENT;
    --bitmap->accessCount;
    return 1;
}

int32_t KernelGetBitmapRow(KernelBitmap* bitmap, void* buffer, int32_t row, int32_t count) {
    if (!Allocated(bitmap) || buffer == nullptr || count < 0 || row < 0 || row >= bitmap->height)
        return KERNEL_ERROR_BAD_ARGUMENT;
    int32_t storageRow = bitmap->rowOrder == KERNEL_ROWORDER_BOTTOM_UP ? row : bitmap->height - 1 - row;
    int32_t n = count < bitmap->bytesPerLine ? count : bitmap->bytesPerLine;
    std::memcpy(buffer, bitmap->pixels + static_cast<size_t>(storageRow) * static_cast<size_t>(bitmap->bytesPerLine),
                static_cast<size_t>(n));
    return n;
}

void KernelFreeBitmap(KernelBitmap* bitmap) {
    if (!Initialised(bitmap)) return;
    // Pixels the kernel did not hand out are the owner's; leave the descriptor alone then.
    if (!imgkernel::OwnsPixels(bitmap->pixels)) return;
    ReleaseStorage(bitmap);
}

}  // extern "C"
