/*
 * Opens the output file, and later closes it, deleting it unless it is to be kept.
 */
#include "save/save_target.h"

#include "kernel_api.h"
#include "windows_api.h"

bool OpenSaveTarget(const char* fileName, int32_t openFlags, int32_t permission, SaveTarget* target) noexcept {
    target->fileName = fileName;
    target->file = KernelOpenFile(fileName, openFlags, permission);
    return target->file >= 0;  // 0 is a valid handle
}

void CloseSaveTarget(SaveTarget* target, bool keep) noexcept {
    if (target->file < 0) return;
    // Closed before the deletion, because Windows normally refuses to delete an open file.
    KernelCloseFile(target->file);
    target->file = -1;
    if (!keep) DeleteFileA(target->fileName);
}
