// Recognises an EMF by its header record and describes the picture it was recorded as.
#ifndef METAFILTER_PROBE_EMF_PROBE_H
#define METAFILTER_PROBE_EMF_PROBE_H

#include <cstdint>

struct EmfGeometry {
    int32_t pixelWidth;   // picture width in reference-device pixels, never negative
    int32_t pixelHeight;  // picture height in reference-device pixels, never negative
    int32_t xResolution;  // reference device, dots per inch, never 0
    int32_t yResolution;
    int32_t dataOffset;   // where the metafile starts in the file
    uint32_t dataLength;  // nBytes of the header
};

// Reads the header through the kernel file services and leaves the position at the end of
// the header record (nSize). RESULT_SUCCESS, RESULT_READ_ERROR or RESULT_BAD_FORMAT; after
// a failure only dataOffset has been written.
int32_t ProbeEmfHeader(int32_t file, EmfGeometry* geometry) noexcept;

// The reference device's dots per inch from its pixel and millimetre counts, computed in
// IEEE double exactly as the recording system does: (pixels / millimetres) * 25.4,
// truncated, low 32 bits; 0 when the quotient is not finite. Sign preserved.
int32_t EmfDeviceResolution(int32_t pixels, int32_t millimeters) noexcept;

#endif
