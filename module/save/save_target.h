// Where a save writes: created only once everything that can be checked has been. A
// regular file (or a new name) is written under a temporary name beside it and takes its
// name only when the whole file is written, so a failed save leaves no partial file and
// keeps an earlier one; a link is followed to the file it names. A FIFO, a device or a
// descriptor path of the host (/proc/self/fd/N) is written directly and never removed.
#ifndef METAFILTER_SAVE_SAVE_TARGET_H
#define METAFILTER_SAVE_SAVE_TARGET_H

#include <stdint.h>

#include "output_path.h"

struct SaveTarget {
    mfsupport::OutputPlan plan;
    int32_t file = -1;  // open on the plan's name, or -1
};

// Opens the file (truncating). False when it cannot be created; nothing is left then.
bool OpenSaveTarget(const char* fileName, int32_t openFlags, int32_t permission, SaveTarget* target) noexcept;

// Closes the file and, when `keep`, gives it the name asked for; otherwise removes what
// this save created. False when the file written could not take its name.
bool CloseSaveTarget(SaveTarget* target, bool keep) noexcept;

#endif
