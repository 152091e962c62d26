// Writes the image of one save as a placeable WMF: placeable header, standard header, three
// mapping records, three palette records when there is a colour table, one stretched DIB
// record with every row, and the end record.
#ifndef METAFILTER_SAVE_WMF_WRITER_H
#define METAFILTER_SAVE_WMF_WRITER_H

#include <stdint.h>

#include "filter_api.h"
#include "save/save_state.h"

// The driver has checked the descriptor (CheckSaveDescriptor). Needs the state's file,
// descriptor, palette, row buffer and record buffer. Returns RESULT_SUCCESS,
// RESULT_WRITE_ERROR or the value that stopped the rows. Allocates nothing; the driver owns the file and the record
// buffer.
int32_t WriteWmfFile(const SaveRequest* request, SaveState* state) noexcept;

#endif
