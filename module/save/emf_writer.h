// Writes the image of one save as an EMF: header, five mapping records that make one
// logical unit one pixel, one stretched DIB record with every row, and the end record.
#ifndef METAFILTER_SAVE_EMF_WRITER_H
#define METAFILTER_SAVE_EMF_WRITER_H

#include <stdint.h>

#include "filter_api.h"
#include "save/save_state.h"

// The driver has checked the descriptor (CheckSaveDescriptor). Needs the state's file,
// descriptor, palette, row buffer and record buffer. Returns RESULT_SUCCESS,
// RESULT_WRITE_ERROR, the value that stopped the rows, RESULT_FAILURE (no memory for the
// bitmap information) or RESULT_UNSUPPORTED_IMAGE (a frame beyond 32 bits). Frees what it
// allocates; the driver owns the file and the record buffer.
int32_t WriteEmfFile(const SaveRequest* request, SaveState* state) noexcept;

#endif
