// fltSave: checks the request, has the host set up its rows, checks what it set up, and
// only then creates the file and hands over to the writer of the requested format.
// Whatever happens after SaveBeginCallback, SaveEndCallback is called once and the record
// buffer freed; a file is left under the asked name only when the whole of it was written.
#include "filter_api.h"
#include "filter_layout.h"
#include "save/descriptor_check.h"
#include "save/emf_writer.h"
#include "save/save_state.h"
#include "save/save_target.h"
#include "save/wmf_writer.h"

namespace {

constexpr int32_t kSaveOpenFlags = KERNEL_OPEN_READWRITE | KERNEL_OPEN_CREATE | KERNEL_OPEN_TRUNCATE |
                                   KERNEL_OPEN_BINARY;

bool HasCallbacks(const SaveRequest* request) noexcept {
    return request->beginCallback != nullptr && request->rowCallback != nullptr && request->endCallback != nullptr;
}

// Everything from the record buffer to the closed file; fltSave releases the buffer.
int32_t WriteFile(SaveRequest* request, SaveState* state) noexcept {
    state->recordBuffer = static_cast<uint8_t*>(KernelAllocMemory(SAVE_RECORD_BUFFER_SIZE));
    if (state->recordBuffer == nullptr) return RESULT_FAILURE;
    const int32_t check = CheckSaveDescriptor(request, state, request->formatCode);
    if (check != RESULT_SUCCESS) return check;

    SaveTarget target;
    if (!OpenSaveTarget(request->fileName, kSaveOpenFlags, KERNEL_PERMISSION_WRITE, &target))
        return RESULT_CREATE_ERROR;
    state->file = target.file;
    int32_t result = request->formatCode == FORMAT_EMF ? WriteEmfFile(request, state) : WriteWmfFile(request, state);
    if (!CloseSaveTarget(&target, result == RESULT_SUCCESS) && result == RESULT_SUCCESS) result = RESULT_WRITE_ERROR;
    state->file = -1;
    return result;
}

}  // namespace

extern "C" MF_EXPORT int32_t fltSave(SaveRequest* request) {
    if (request == nullptr) return RESULT_FAILURE;
    // The format is judged before the bit depth. Any other code would otherwise come back as
    // itself, and a code of 1 would read as success.
    if (request->formatCode != FORMAT_EMF && request->formatCode != FORMAT_WMF) return RESULT_UNSUPPORTED_FORMAT;
    if (request->bitsPerPixel != 8 && request->bitsPerPixel != 24) return RESULT_UNSUPPORTED_DEPTH;
    // Set before anything else can fail, and left set whatever the outcome.
    if (request->bitsPerPixel == 24) request->flags |= SAVE_FLAG_24BPP;
    if (!HasCallbacks(request)) return RESULT_FAILURE;
    if (request->fileName == nullptr) return RESULT_CREATE_ERROR;

    SaveState state = {};
    state.file = -1;
    int32_t result = request->beginCallback(request->bitmap, &state.descriptor, request->bitsPerPixel, &request->flags,
                                            &state.rowBuffer, 1, request->userData1, request->userData2,
                                            &state.palette);
    // Anything from 1 up means the host is ready; below 1 is its failure, passed on.
    if (result >= RESULT_SUCCESS) result = WriteFile(request, &state);

    request->endCallback(request->bitmap, &state.descriptor, &request->flags, &state.rowBuffer, &state.palette);
    if (state.recordBuffer != nullptr) KernelFreeMemory(state.recordBuffer);
    return result;
}
