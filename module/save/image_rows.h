// The row loop both writers share: asks the host for each row, bottom row of the picture
// first, and writes it straight from the host's row buffer to the file.
#ifndef METAFILTER_SAVE_IMAGE_ROWS_H
#define METAFILTER_SAVE_IMAGE_ROWS_H

#include <stdint.h>

#include "filter_api.h"
#include "save/save_state.h"

// RESULT_SUCCESS when every row was written (or there was none), RESULT_WRITE_ERROR after a
// short write, or the first result of SaveRowCallback other than 1. Also left in
// state->result.
int32_t WriteImageRows(const SaveRequest* request, SaveState* state) noexcept;

#endif
