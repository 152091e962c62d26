/* The in-memory fix-up of WMF records that select MM_TEXT: played into the anisotropic
 * mapping that frames the picture on the bitmap, MM_TEXT would reset it to one logical
 * unit per pixel. */
#ifndef METAFILTER_LOAD_MAPMODE_REPAIR_H
#define METAFILTER_LOAD_MAPMODE_REPAIR_H

#include <stdint.h>

/* Size of the standard WMF header (METAHEADER) that the records follow. */
#define WMF_STANDARD_HEADER_SIZE 18

/* Rewrites, in place, the first parameter of every META_SETMAPMODE record that selects
 * MM_TEXT to MM_ANISOTROPIC, walking all records after the standard header of `length`
 * bytes of WMF data. Stops at a record of size 0 or function 0; never touches a byte at
 * or past `length`. */
void RepairTextMapModes(uint8_t* data, uint32_t length) noexcept;

#endif /* METAFILTER_LOAD_MAPMODE_REPAIR_H */
