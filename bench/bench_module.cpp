/*
 * Drives the module through its request structures as a host would. Load passes a target and
 * TakeRow, which reads from each row and keeps nothing of it. Save passes a SaveSource as user
 * data, from which BeginSave and SaveRow serve the descriptor, the palette and the rows. What the
 * callbacks point to belongs to Load or to the SaveSource and has to live until the call returns.
 */
#include "bench_module.h"

#include <cstring>

namespace mfbench {

namespace {

int32_t TakeRow(ImageInfo*, KernelBitmap* bitmap, uint8_t* row, uint32_t, int32_t, int32_t, uintptr_t sink) {
    // Read the row as a copying host would; the sum keeps the reads from being dropped.
    const int32_t bytes = bitmap->width * 3;
    uint32_t sum = 0;
    // One byte in 64 is enough to touch each cache line of the usual size; a 1024-pixel row takes
    // 48 reads.
    for (int32_t k = 0; k < bytes; k += 64) sum += row[k];
    *reinterpret_cast<uint32_t*>(sink) += sum;
    return RESULT_SUCCESS;
}

int32_t BeginSave(KernelBitmap*, KernelBitmap** descriptor, int32_t, uint32_t*, uint8_t** rowBuffer, int32_t, uintptr_t,
                  uintptr_t host, uint8_t** palette) {
    // The pointers handed out stay owned by the SaveSource, so EndSave has nothing to release.
    auto* s = reinterpret_cast<SaveSource*>(host);
    *descriptor = &s->descriptor;
    *rowBuffer = s->rowBuffer.data();
    *palette = s->palette.data();
    return RESULT_SUCCESS;
}

int32_t SaveRow(KernelBitmap*, KernelBitmap* descriptor, uint8_t* rowBuffer, int32_t rowIndex, int32_t, uint32_t,
                uintptr_t, uintptr_t host, uint8_t*) {
    auto* s = reinterpret_cast<SaveSource*>(host);
    const size_t bytes = static_cast<size_t>(descriptor->bytesPerLine);
    std::memcpy(rowBuffer, s->pixels.data() + static_cast<size_t>(rowIndex) * bytes, bytes);
    return RESULT_SUCCESS;
}

int32_t EndSave(KernelBitmap*, KernelBitmap**, uint32_t*, uint8_t**, uint8_t**) { return RESULT_SUCCESS; }

}  // namespace

int32_t Load(const std::string& path, int32_t dpi, int32_t width, int32_t height) {
    ImageInfo info{};
    // Only the size is set: pixels arrive through the callback, so the target gets no storage
    // here.
    KernelBitmap target{};
    target.width = width;
    target.height = height;
    uint32_t sink = 0;
    LoadRequest request{};
    request.fileName = path.c_str();
    request.bitmap = &target;
    request.rowCallback = TakeRow;
    request.userData = reinterpret_cast<uintptr_t>(&sink);
    request.imageInfo = &info;
    request.resolutionOverride = dpi;
    return fltLoad(&request);
}

SaveSource::SaveSource(int32_t width, int32_t height, int32_t bitsPerPixel) : palette(8 + 4 * 256) {
    // The save asks the source's device for its measures and reads its row order; a small
    // bitmap serves, whatever the size of the rows.
    KernelInitBitmap(&source, 16, 16, 24);
    KernelAllocateBitmap(&source, KERNEL_STORAGE_HEAP);
    source.rowOrder = KERNEL_ROWORDER_BOTTOM_UP;
    // Set after the 16 x 16 allocation, so it no longer describes the memory; the destructor puts
    // 16 back before freeing.
    source.height = height;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.bitsPerPixel = bitsPerPixel;
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 15 bytes and take 16.
    descriptor.bytesPerLine = (width * bitsPerPixel + 31) / 32 * 4;
    descriptor.colorCount = bitsPerPixel == 8 ? 256 : 0;
    descriptor.xResolution = 96;
    descriptor.yResolution = 96;
    const size_t row = static_cast<size_t>(descriptor.bytesPerLine);
    pixels.resize(row * static_cast<size_t>(height));
    // k / row is the row number. Without it, rows of 12288 bytes would all be alike, as 7 x 12288
    // is a multiple of 256.
    for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<uint8_t>(k * 7 + k / row);
    rowBuffer.resize(row);
    for (int k = 0; k < 256; ++k) {
        uint8_t* e = palette.data() + 8 + 4 * k;
        e[0] = static_cast<uint8_t>(k);
        e[1] = static_cast<uint8_t>(255 - k);
        e[2] = static_cast<uint8_t>(k * 3);
        e[3] = 0;
    }
}

SaveSource::~SaveSource() {
    source.height = 16;
    KernelFreeBitmap(&source);
}

int32_t Save(SaveSource& s, const std::string& path, int32_t formatCode) {
    SaveRequest request{};
    request.fileName = path.c_str();
    request.bitmap = &s.source;
    request.bitsPerPixel = s.descriptor.bitsPerPixel;
    request.formatCode = formatCode;
    request.userData2 = reinterpret_cast<uintptr_t>(&s);
    request.beginCallback = BeginSave;
    request.rowCallback = SaveRow;
    request.endCallback = EndSave;
    return fltSave(&request);
}

}  // namespace mfbench
