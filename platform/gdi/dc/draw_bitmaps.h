// DIB blits with the sizes of the caller's buffers known, for the players: nothing is
// read outside info[0..infoBytes) and bits[0..bitsBytes).
#ifndef METAFILTER_GDI_DC_DRAW_BITMAPS_H
#define METAFILTER_GDI_DC_DRAW_BITMAPS_H

#include <cstddef>
#include <cstdint>

#include "dc/dc.h"

namespace gdi {

// Whether a ROP3 reads the source.
bool RopUsesSource(DWORD rop) noexcept;

// StretchDIBits: destination in logical units, source in DIB pixels. Returns the rows
// drawn, 0 on failure. `asBitmap` shrinks the rows as a bitmap selected into a DC is
// shrunk (counted from its top row), for the blits that play a DIB through one.
int StretchDibChecked(Dc& dc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc, int hSrc,
                      const uint8_t* info, size_t infoBytes, const uint8_t* bits, size_t bitsBytes, UINT usage,
                      DWORD rop, bool asBitmap = false) noexcept;

// SetDIBitsToDevice: the bits hold `lines` rows starting at `startScan`.
int SetDibToDeviceChecked(Dc& dc, int xDst, int yDst, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                          const uint8_t* info, size_t infoBytes, const uint8_t* bits, size_t bitsBytes,
                          UINT usage) noexcept;

}  // namespace gdi

#endif
