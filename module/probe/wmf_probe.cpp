/*
 * Reads a metafile front to back through a single file position: an optional placeable header, the
 * standard header, then a handful of records. ProbeWmfHeader fills the geometry from the headers,
 * and ScanRecord adds to it from the records it recognises, moving the position to the next record
 * as it goes, so the order of reads and seeks matters. Sizes still 0 after the scan get defaults,
 * and the pixel size comes from the logical size unless a viewport extent supplied it.
 */
#include "probe/wmf_probe.h"

#include "filter_api.h"
#include "kernel_api.h"
#include "little_endian.h"
#include "probe/size_arith.h"
#include "wmf_size.h"

namespace {

constexpr int32_t kPlaceableBytes = 22;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int32_t kStandardHeaderBytes = 18;
constexpr uint16_t kHeaderWords = 9;
constexpr uint16_t kVersion300 = 0x0300;
constexpr uint16_t kVersion100 = 0x0100;
constexpr int32_t kRecordHeadBytes = 6;
constexpr int kMaxRecordHeads = 10;
constexpr int32_t kDefaultUnitsPerInch = 96;
constexpr int32_t kDefaultLogicalWidth = 640;
constexpr int32_t kDefaultLogicalHeight = 480;

constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kSetViewportExt = 0x020E;
constexpr uint16_t kSetMapMode = 0x0103;
constexpr int16_t kMapModeText = 1;
constexpr int16_t kMapModeIsotropic = 7;
constexpr int16_t kMapModeAnisotropic = 8;

// End stops the scan but keeps what was gathered; only BadFormat makes the probe fail.
enum class Scan { Next, End, BadFormat };

// One signed 16-bit parameter, as its magnitude; false unless exactly 2 bytes came.
bool ReadMagnitude(int32_t file, int32_t* value) noexcept {
    uint8_t word[2];
    if (KernelReadFile(file, word, 2) != 2) return false;
    // Widened to 32 bits before the sign is dropped, so -32768 becomes 32768 instead of
    // overflowing.
    int32_t v = le::I16(word, 0);
    *value = v < 0 ? -v : v;
    return true;
}

// Skips what is left of a record after `consumed` bytes of it were read. The distance is
// formed in 32 bits from the unsigned size, so a size smaller than what was read moves back.
void SkipRest(int32_t file, uint32_t rdSize, uint32_t consumed) noexcept {
    // rdSize counts 16-bit words. With 10 bytes consumed, a size of 5 gives 0 and no seek; a size
    // of 3 gives 6 - 10, which becomes -4.
    int32_t distance = static_cast<int32_t>(rdSize * 2u - consumed);
    if (distance != 0) KernelSeekFile(file, distance, KERNEL_SEEK_CURRENT);
}

uint32_t MapModeFlag(int16_t mode) noexcept {
    if (mode == kMapModeText) return WMF_FLAG_TEXT_MAPMODE;
    if (mode == kMapModeIsotropic || mode == kMapModeAnisotropic) return 0;
    return WMF_FLAG_FIXED_MAPMODE;
}

Scan ScanRecord(int32_t file, bool placeable, WmfGeometry* geometry) noexcept {
    uint8_t head[kRecordHeadBytes];
    int32_t got = KernelReadFile(file, head, kRecordHeadBytes);
    // Running out of file exactly between records is a normal end; a partial head or a failed read
    // is not.
    if (got == 0) return Scan::End;
    if (got != kRecordHeadBytes) return Scan::BadFormat;
    uint32_t rdSize = le::U32(head, 0);
    uint16_t rdFunction = le::U16(head, 4);
    // A size of 0 has to stop here: SkipRest would seek back the 6 bytes just read, and the same
    // head would be read again.
    if (rdFunction == 0 || rdSize == 0) return Scan::End;

    // With a placeable header the rectangle has already set the logical size, so this record is
    // merely skipped by the last branch.
    if (rdFunction == kSetWindowExt && !placeable) {
        // The record stores y before x, hence height first. The 10 bytes consumed are the 6-byte
        // head and two 2-byte parameters.
        if (!ReadMagnitude(file, &geometry->logicalHeight)) return Scan::BadFormat;
        if (!ReadMagnitude(file, &geometry->logicalWidth)) return Scan::BadFormat;
        SkipRest(file, rdSize, 10);
    } else if (rdFunction == kSetViewportExt) {
        if (!ReadMagnitude(file, &geometry->pixelHeight)) return Scan::BadFormat;
        if (!ReadMagnitude(file, &geometry->pixelWidth)) return Scan::BadFormat;
        SkipRest(file, rdSize, 10);
        geometry->flags |= WMF_FLAG_VIEWPORT_EXT;
    } else if (rdFunction == kSetMapMode) {
        uint8_t word[2];
        if (KernelReadFile(file, word, 2) != 2) return Scan::BadFormat;
        // Flags accumulate: a later map mode record adds its flag but does not clear one set
        // earlier.
        geometry->flags |= MapModeFlag(le::I16(word, 0));
        SkipRest(file, rdSize, 8);
    } else {
        SkipRest(file, rdSize, kRecordHeadBytes);
    }
    return Scan::Next;
}

}  // namespace

int32_t ProbeWmfHeader(int32_t file, int32_t resolution, WmfGeometry* geometry) noexcept {
    KernelSeekFile(file, 0, KERNEL_SEEK_START);
    uint8_t placeable[kPlaceableBytes];
    int32_t got = KernelReadFile(file, placeable, kPlaceableBytes);
    if (got < 0) return RESULT_READ_ERROR;
    bool hasPlaceable = got == kPlaceableBytes && le::U32(placeable, 0) == kPlaceableKey;
    // Without the key these bytes belong to the standard header, so step back by the count
    // actually read, which may be below 22 in a tiny file.
    if (!hasPlaceable && got != 0) KernelSeekFile(file, -got, KERNEL_SEEK_CURRENT);
    geometry->dataOffset = KernelSeekFile(file, 0, KERNEL_SEEK_CURRENT);

    uint8_t header[kStandardHeaderBytes];
    got = KernelReadFile(file, header, kStandardHeaderBytes);
    if (got < 0) return RESULT_READ_ERROR;
    if (got != kStandardHeaderBytes) return RESULT_BAD_FORMAT;
    uint16_t version = le::U16(header, 4);
    if (version != kVersion300 && version != kVersion100) return RESULT_BAD_FORMAT;
    if (le::U16(header, 2) != kHeaderWords) return RESULT_BAD_FORMAT;

    // Zero doubles as "not set" for the size tests after the scan, so these must be cleared before
    // any record is read.
    geometry->flags = 0;
    geometry->logicalWidth = 0;
    geometry->logicalHeight = 0;
    geometry->pixelWidth = 0;
    geometry->pixelHeight = 0;
    // The header gives the size in 16-bit words: 100 words make 200 bytes.
    geometry->dataLength = le::U32(header, 6) * 2u;

    if (hasPlaceable) {
        int32_t left = le::I16(placeable, 6);
        int32_t top = le::I16(placeable, 8);
        int32_t right = le::I16(placeable, 10);
        int32_t bottom = le::I16(placeable, 12);
        geometry->originX = left;
        geometry->originY = top;
        // Computed in 32 bits, so even 32767 - (-32768) = 65535 fits; the result is negative when
        // right is less than left.
        geometry->logicalWidth = right - left;
        geometry->logicalHeight = bottom - top;
        geometry->unitsPerInch = le::U16(placeable, 14);
        geometry->flags = WMF_FLAG_PLACEABLE;
    } else {
        geometry->originX = 0;
        geometry->originY = 0;
        geometry->unitsPerInch = kDefaultUnitsPerInch;
    }

    // Using up all ten heads is not an error; the geometry found so far stands.
    for (int heads = 0; heads < kMaxRecordHeads; ++heads) {
        Scan step = ScanRecord(file, hasPlaceable, geometry);
        if (step == Scan::BadFormat) return RESULT_BAD_FORMAT;
        if (step == Scan::End) break;
    }

    // Width alone decides: an extent of 0 by 300 becomes 640 by 480, replacing the height too.
    if (geometry->logicalWidth == 0) {
        geometry->logicalWidth = kDefaultLogicalWidth;
        geometry->logicalHeight = kDefaultLogicalHeight;
    }
    // A viewport extent decides the pixel size only when its x is not 0.
    if (geometry->pixelWidth == 0) {
        // An Inch of 0 cannot scale anything: it is taken like a request for no
        // particular resolution, which keeps the logical size.
        if ((geometry->flags & WMF_FLAG_FIXED_MAPMODE) != 0 || resolution == 0 || geometry->unitsPerInch == 0) {
            geometry->pixelWidth = geometry->logicalWidth;
            geometry->pixelHeight = geometry->logicalHeight;
        } else {
            geometry->pixelWidth = mfsupport::WmfScaleToResolution(geometry->logicalWidth, resolution, geometry->unitsPerInch);
            geometry->pixelHeight = mfsupport::WmfScaleToResolution(geometry->logicalHeight, resolution, geometry->unitsPerInch);
        }
    }
    geometry->pixelWidth = SizeMagnitude(geometry->pixelWidth);
    geometry->pixelHeight = SizeMagnitude(geometry->pixelHeight);
    return RESULT_SUCCESS;
}
