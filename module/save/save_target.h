// Where a save writes: the file asked for, created only once everything that can be
// checked has been, and removed again when the save fails after that, so that no failed
// save leaves a partial or empty file. The name is used as it is (a host may name a
// descriptor path or a device), so no temporary file is made beside it.
#ifndef METAFILTER_SAVE_SAVE_TARGET_H
#define METAFILTER_SAVE_SAVE_TARGET_H

#include <stdint.h>

struct SaveTarget {
    const char* fileName;
    int32_t file;  // open on fileName, or -1
};

// Creates (truncating) the file. False when it cannot be created; nothing is left then.
bool OpenSaveTarget(const char* fileName, int32_t openFlags, int32_t permission, SaveTarget* target) noexcept;

// Closes the file and, unless `keep`, removes it.
void CloseSaveTarget(SaveTarget* target, bool keep) noexcept;

#endif
