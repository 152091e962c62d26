// Recognises a WMF, with or without the placeable header, and describes its picture from
// the headers and the first records.
#ifndef METAFILTER_PROBE_WMF_PROBE_H
#define METAFILTER_PROBE_WMF_PROBE_H

#include <cstdint>

#define WMF_FLAG_TEXT_MAPMODE 1u  /* a META_SETMAPMODE selects MM_TEXT */
#define WMF_FLAG_FIXED_MAPMODE 2u /* a META_SETMAPMODE selects a fixed-scale mode */
#define WMF_FLAG_VIEWPORT_EXT 4u  /* a META_SETVIEWPORTEXT was seen */
#define WMF_FLAG_PLACEABLE 8u     /* the file starts with the placeable header */

struct WmfGeometry {
    int32_t originX;       // left edge in logical units
    int32_t originY;       // top edge in logical units
    int32_t logicalWidth;  // may be negative with a placeable header
    int32_t logicalHeight;
    int32_t pixelWidth;  // never negative
    int32_t pixelHeight;
    int32_t unitsPerInch;  // logical units per inch
    int32_t dataOffset;    // file position of the standard header: 22 or 0
    uint32_t dataLength;   // bytes of metafile data from dataOffset on
    uint32_t flags;        // WMF_FLAG_*
};

// Reads the headers and at most ten record heads through the kernel file services.
// resolution is the dots per inch the caller wants, 0 for none. RESULT_SUCCESS,
// RESULT_READ_ERROR or RESULT_BAD_FORMAT; the record is complete only on success.
int32_t ProbeWmfHeader(int32_t file, int32_t resolution, WmfGeometry* geometry) noexcept;

#endif
