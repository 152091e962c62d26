/*
 * Hands a bitmap to the host row by row through one reused buffer and consumes it, so the caller
 * must not use scratch after the call.
 */
#include "load/row_delivery.h"

namespace {

// With height 3, row 0 gets FIRST and row 2 gets LAST; a single row gets both.
uint32_t LoadRowFlags(int32_t row, int32_t height) noexcept {
    uint32_t flags = LOADROW_BASE;
    if (row == 0) flags |= LOADROW_FIRST;
    if (row == height - 1) flags |= LOADROW_LAST;
    return flags;
}

}  // namespace

int32_t DeliverRows(KernelBitmap* scratch, int32_t height, const LoadRequest* request) noexcept {
    int32_t result = RESULT_FAILURE;
    // One buffer serves every row.
    uint8_t* row = static_cast<uint8_t*>(KernelAllocMemory(scratch->bytesPerLine));
    if (row != nullptr) {
        // Set before the loop so that a bitmap without rows counts as delivered.
        result = RESULT_SUCCESS;
        KernelAccessBitmap(scratch);
        for (int32_t index = 0; index < height; ++index) {
            KernelGetBitmapRow(scratch, row, index, scratch->bytesPerLine);
            result = request->rowCallback(request->imageInfo, request->bitmap, row, LoadRowFlags(index, height), index,
                                          1, request->userData);
            if (result != RESULT_SUCCESS) break;
        }
        KernelReleaseBitmap(scratch);
        KernelFreeMemory(row);
    }
    // The storage goes before the descriptor block, which this call still needs.
    KernelFreeBitmap(scratch);
    KernelFreeMemory(scratch);
    return result;
}
