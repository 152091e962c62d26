#include "save/image_rows.h"

#include "save/file_write.h"

namespace {

// Rows are numbered as the source bitmap stores them; the file wants the picture's bottom
// row first. Read afresh for every row, as the host may change its bitmap between rows.
int32_t SourceRowIndex(const KernelBitmap* source, int32_t k) noexcept {
    if (source->rowOrder == KERNEL_ROWORDER_BOTTOM_UP) return k;
    // 64-bit so that a nonsense height wraps instead of overflowing.
    return static_cast<int32_t>(static_cast<int64_t>(source->height) - 1 - k);
}

}  // namespace

int32_t WriteImageRows(const SaveRequest* request, SaveState* state) noexcept {
    state->result = RESULT_SUCCESS;
    // The descriptor's height is read again before every row: it bounds the loop as it
    // stands at that moment.
    for (int32_t k = 0; k < state->descriptor->height; ++k) {
        const int32_t rowIndex = SourceRowIndex(request->bitmap, k);
        const int32_t r = request->rowCallback(request->bitmap, state->descriptor, state->rowBuffer, rowIndex, 1,
                                               request->flags, request->userData1, request->userData2, state->palette);
        if (r != RESULT_SUCCESS) {
            state->result = r;
            break;
        }
        const int32_t rowBytes = state->descriptor->bytesPerLine;
        if (!WriteFileExactly(state->file, state->rowBuffer, rowBytes)) {
            state->result = RESULT_WRITE_ERROR;
            break;
        }
    }
    return state->result;
}
