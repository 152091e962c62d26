/* Handing the scratch bitmap to the host one row at a time. */
#ifndef METAFILTER_LOAD_ROW_DELIVERY_H
#define METAFILTER_LOAD_ROW_DELIVERY_H

#include <stdint.h>

#include "filter_api.h"

/* Calls request->rowCallback for rows 0 to height - 1 of `scratch` (none when height is
 * 0 or less) until one returns other than RESULT_SUCCESS, then frees the scratch
 * bitmap's storage and its descriptor block, whatever happened. Returns RESULT_SUCCESS,
 * the callback's stopping value, or RESULT_FAILURE when there was no row buffer. */
int32_t DeliverRows(KernelBitmap* scratch, int32_t height, const LoadRequest* request) noexcept;

#endif /* METAFILTER_LOAD_ROW_DELIVERY_H */
