// What one save call carries from the driver to the writers and the row loop.
#ifndef METAFILTER_SAVE_SAVE_STATE_H
#define METAFILTER_SAVE_SAVE_STATE_H

#include <stdint.h>

#include "filter_api.h"

// The block in which the writers compose their records. The largest record composed in it,
// the head of the WMF stretched DIB with 256 colours, takes 1092 bytes.
#define SAVE_RECORD_BUFFER_SIZE 2048

// The host's palette: 8 bytes the module never reads, then RGBQUAD entries.
#define SAVE_PALETTE_ENTRIES_OFFSET 8

// Colour-table entries a save descriptor may declare.
#define SAVE_MAX_COLOR_COUNT 256

struct SaveState {
    int32_t file;              // the output file
    KernelBitmap* descriptor;  // the save descriptor, from SaveBeginCallback
    uint8_t* palette;          // the host palette, from SaveBeginCallback
    uint8_t* rowBuffer;        // the row buffer, from SaveBeginCallback
    uint8_t* recordBuffer;     // SAVE_RECORD_BUFFER_SIZE bytes
    int32_t result;            // outcome of the row phase
};

#endif
