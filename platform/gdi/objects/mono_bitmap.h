// Monochrome device-dependent bitmaps (rows top-down, each padded to a 16-bit word) as
// the packed DIBs the pattern brushes take.
#ifndef METAFILTER_GDI_OBJECTS_MONO_BITMAP_H
#define METAFILTER_GDI_OBJECTS_MONO_BITMAP_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gdi {

// A top-down 1-bit DIB of the rows, dword-aligned, with a black and white colour table;
// rowBytes is the stride of the given rows. Empty when the size is not positive or the
// rows do not fit in `bytes`.
std::vector<uint8_t> DibFromMonoRows(int width, int height, size_t rowBytes, const uint8_t* rows, size_t bytes);

}  // namespace gdi

#endif
