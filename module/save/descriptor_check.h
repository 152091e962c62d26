// Refuses, before a writer puts anything into the file, a save whose descriptor or host
// blocks the writer could not turn into a truthful file.
#ifndef METAFILTER_SAVE_DESCRIPTOR_CHECK_H
#define METAFILTER_SAVE_DESCRIPTOR_CHECK_H

#include <stdint.h>

#include "filter_api.h"
#include "save/save_state.h"

// RESULT_SUCCESS when the writer for formatCode (FORMAT_EMF or FORMAT_WMF) can write the
// image. RESULT_FAILURE when a block the writer must read is missing (source bitmap, save
// descriptor, row buffer, palette); RESULT_UNSUPPORTED_IMAGE when the descriptor describes
// something the format cannot hold.
int32_t CheckSaveDescriptor(const SaveRequest* request, const SaveState* state, int32_t formatCode) noexcept;

#endif
