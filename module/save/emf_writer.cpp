#include "save/emf_writer.h"

#include <string.h>

#include "little_endian.h"
#include "save/emf_device.h"
#include "save/file_write.h"
#include "save/image_rows.h"
#include "save/record_types.h"
#include "save/save_sizes.h"

namespace {

constexpr int32_t kHeaderBytes = 100;
constexpr int32_t kStretchHeadBytes = 80;  // EMR_STRETCHDIBITS up to its BITMAPINFOHEADER
constexpr int32_t kInfoHeaderBytes = 40;
constexpr int32_t kEndHeadBytes = 16;  // EMR_EOF up to its palette entries

// Header fields patched at the rewrite.
constexpr int kHeaderBytesAt = 48;
constexpr int kHeaderRecordsAt = 52;
constexpr int kHeaderHandlesAt = 56;

// One per mapping record and one for the stretched DIB record; the writer makes no graphics
// objects and nothing reads the field back, but it stays an honest count of the records
// that could use handles.
constexpr uint32_t kFinalHandles = 6;

struct EmfTotals {
    uint32_t bytes;
    uint32_t records;
};

void AddRecord(EmfTotals* totals, uint32_t size) noexcept {
    totals->bytes += size;
    totals->records += 1;
}

uint32_t PixelBytes(const KernelBitmap* d) noexcept {
    return static_cast<uint32_t>(d->bytesPerLine) * static_cast<uint32_t>(d->height);
}

uint32_t InfoBytes(const KernelBitmap* d) noexcept {
    return kInfoHeaderBytes + 4 * static_cast<uint32_t>(d->colorCount);
}

// One side of the frame: pixels x hundredths of a millimetre per pixel; false when it
// leaves the header's signed 32-bit fields.
bool ScaleToFrame(int32_t pixels, int64_t pixelSize, int32_t* frame) noexcept {
    if (pixelSize < INT32_MIN || pixelSize > INT32_MAX) return false;
    const int64_t extent = pixels * pixelSize;  // both within 32 bits: no overflow
    if (extent < INT32_MIN || extent > INT32_MAX) return false;
    *frame = static_cast<int32_t>(extent);
    return true;
}

// The header with its first-write totals: nBytes 100, nRecords 1, nHandles 0.
void ComposeHeader(uint8_t* h, const KernelBitmap* d, const EmfDeviceMeasures& device, int32_t frameRight,
                   int32_t frameBottom) noexcept {
    memset(h, 0, kHeaderBytes);
    le::StoreU32(h + 0, EMR_HEADER);
    le::StoreU32(h + 4, kHeaderBytes);
    le::StoreI32(h + 16, d->width);  // rclBounds ends at W and H themselves
    le::StoreI32(h + 20, d->height);
    le::StoreI32(h + 32, frameRight);
    le::StoreI32(h + 36, frameBottom);
    le::StoreU32(h + 40, ENHMETA_SIGNATURE);
    le::StoreU32(h + 44, 0x00010000);
    le::StoreU32(h + kHeaderBytesAt, kHeaderBytes);
    le::StoreU32(h + kHeaderRecordsAt, 1);
    le::StoreI32(h + 72, device.horzRes);
    le::StoreI32(h + 76, device.vertRes);
    le::StoreI32(h + 80, device.horzSize);
    le::StoreI32(h + 84, device.vertSize);
}

bool WriteMappingRecords(int32_t file, const KernelBitmap* d, uint8_t* buffer, EmfTotals* totals) noexcept {
    struct MappingRecord {
        uint32_t type;
        uint32_t size;
        int32_t first;
        int32_t second;
    };
    const MappingRecord records[] = {
        {EMR_SETMAPMODE, 12, MM_ANISOTROPIC, 0},         {EMR_SETVIEWPORTORGEX, 16, 0, 0},
        {EMR_SETVIEWPORTEXTEX, 16, d->width, d->height}, {EMR_SETWINDOWORGEX, 16, 0, 0},
        {EMR_SETWINDOWEXTEX, 16, d->width, d->height},
    };
    for (const MappingRecord& record : records) {
        le::StoreU32(buffer + 0, record.type);
        le::StoreU32(buffer + 4, record.size);
        le::StoreI32(buffer + 8, record.first);
        if (record.size == 16) le::StoreI32(buffer + 12, record.second);
        if (!WriteFileExactly(file, buffer, static_cast<int32_t>(record.size))) return false;
        AddRecord(totals, record.size);
    }
    return true;
}

bool WriteStretchHead(int32_t file, const KernelBitmap* d, uint8_t* r) noexcept {
    const uint32_t info = InfoBytes(d);
    const uint32_t pixels = PixelBytes(d);
    memset(r, 0, kStretchHeadBytes);
    le::StoreU32(r + 0, EMR_STRETCHDIBITS);
    le::StoreU32(r + 4, kStretchHeadBytes + info + pixels);
    le::StoreI32(r + 16, d->width);  // rclBounds, as in the header
    le::StoreI32(r + 20, d->height);
    le::StoreI32(r + 40, d->width);  // cxSrc, cySrc
    le::StoreI32(r + 44, d->height);
    le::StoreU32(r + 48, kStretchHeadBytes);  // offBmiSrc
    le::StoreU32(r + 52, info);
    le::StoreU32(r + 56, kStretchHeadBytes + info);  // offBitsSrc
    le::StoreU32(r + 60, pixels);
    le::StoreU32(r + 64, DIB_RGB_COLORS);
    le::StoreU32(r + 68, SRCCOPY);
    le::StoreI32(r + 72, d->width);  // cxDest, cyDest
    le::StoreI32(r + 76, d->height);
    return WriteFileExactly(file, r, kStretchHeadBytes);
}

// BITMAPINFOHEADER and the colour table, the host's entries copied as they are.
void ComposeBitmapInfo(uint8_t* info, const KernelBitmap* d, const uint8_t* palette) noexcept {
    memset(info, 0, kInfoHeaderBytes);
    le::StoreU32(info + 0, kInfoHeaderBytes);
    le::StoreI32(info + 4, d->width);
    le::StoreI32(info + 8, d->height);  // positive: bottom-up rows
    le::StoreU16(info + 12, 1);
    le::StoreU16(info + 14, static_cast<uint32_t>(d->bitsPerPixel));
    le::StoreU32(info + 16, BI_RGB);
    le::StoreU32(info + 20, PixelBytes(d));
    le::StoreU32(info + 32, static_cast<uint32_t>(d->colorCount));
    le::StoreU32(info + 36, static_cast<uint32_t>(d->colorCount));
    if (d->colorCount > 0)
        memcpy(info + kInfoHeaderBytes, palette + SAVE_PALETTE_ENTRIES_OFFSET, 4 * static_cast<size_t>(d->colorCount));
}

// Allocates, writes and frees the bitmap information, then has the rows written.
int32_t WriteBitmapInfoAndRows(const SaveRequest* request, SaveState* state) noexcept {
    const KernelBitmap* d = state->descriptor;
    const int32_t infoBytes = static_cast<int32_t>(InfoBytes(d));
    uint8_t* info = static_cast<uint8_t*>(KernelAllocMemory(infoBytes));
    if (info == nullptr) return RESULT_FAILURE;
    ComposeBitmapInfo(info, d, state->palette);
    int32_t result = RESULT_WRITE_ERROR;
    if (WriteFileExactly(state->file, info, infoBytes)) result = WriteImageRows(request, state);
    KernelFreeMemory(info);
    return result;
}

// EMR_EOF: above 8 bits per pixel 20 bytes; otherwise the head, one entry for every pixel
// value and nSizeLast, in three writes. The host's block holds only the descriptor's
// colours: those are copied, the rest of the entries are zeros.
bool WriteEnd(int32_t file, int32_t bitsPerPixel, const KernelBitmap* d, const uint8_t* palette, uint8_t* r) noexcept {
    const uint32_t entries = EmfEndPaletteEntries(bitsPerPixel);
    const uint32_t size = EmfEndRecordSize(bitsPerPixel);
    le::StoreU32(r + 0, EMR_EOF);
    le::StoreU32(r + 4, size);
    le::StoreU32(r + 8, entries);
    le::StoreU32(r + 12, entries == 0 ? 0 : kEndHeadBytes);
    if (entries == 0) {
        le::StoreU32(r + 16, size);
        return WriteFileExactly(file, r, 20);
    }
    uint8_t* table = r + kEndHeadBytes;
    const uint32_t colors = static_cast<uint32_t>(d->colorCount);
    const uint32_t copied = colors < entries ? colors : entries;
    memset(table, 0, 4 * static_cast<size_t>(entries));
    if (copied != 0) memcpy(table, palette + SAVE_PALETTE_ENTRIES_OFFSET, 4 * static_cast<size_t>(copied));
    uint8_t* last = table + 4 * static_cast<size_t>(entries);
    le::StoreU32(last, size);
    return WriteFileExactly(file, r, kEndHeadBytes) &&
           WriteFileExactly(file, table, static_cast<int32_t>(4 * entries)) && WriteFileExactly(file, last, 4);
}

}  // namespace

int32_t WriteEmfFile(const SaveRequest* request, SaveState* state) noexcept {
    const KernelBitmap* d = state->descriptor;
    const int32_t file = state->file;

    const EmfDeviceMeasures device = ReadEmfDeviceMeasures(request->bitmap);
    int32_t frameRight = 0;
    int32_t frameBottom = 0;
    if (!ScaleToFrame(d->width, EmfPixelSize(device.horzSize, device.horzRes), &frameRight) ||
        !ScaleToFrame(d->height, EmfPixelSize(device.vertSize, device.vertRes), &frameBottom))
        return RESULT_UNSUPPORTED_IMAGE;

    // Kept here while the file is written, rewritten with its totals last.
    uint8_t header[kHeaderBytes];
    ComposeHeader(header, d, device, frameRight, frameBottom);
    const int32_t headerPosition = KernelSeekFile(file, 0, KERNEL_SEEK_CURRENT);
    if (headerPosition < 0) return RESULT_WRITE_ERROR;  // the header is written again at the end
    if (!WriteFileExactly(file, header, kHeaderBytes)) return RESULT_WRITE_ERROR;
    EmfTotals totals = {kHeaderBytes, 1};

    if (!WriteMappingRecords(file, d, state->recordBuffer, &totals)) return RESULT_WRITE_ERROR;
    if (!WriteStretchHead(file, d, state->recordBuffer)) return RESULT_WRITE_ERROR;
    const int32_t rows = WriteBitmapInfoAndRows(request, state);
    if (rows != RESULT_SUCCESS) return rows;
    AddRecord(&totals, kStretchHeadBytes + InfoBytes(d) + PixelBytes(d));

    if (!WriteEnd(file, request->bitsPerPixel, d, state->palette, state->recordBuffer)) return RESULT_WRITE_ERROR;
    AddRecord(&totals, EmfEndRecordSize(request->bitsPerPixel));

    KernelSeekFile(file, headerPosition, KERNEL_SEEK_START);
    le::StoreU32(header + kHeaderBytesAt, totals.bytes);
    le::StoreU32(header + kHeaderRecordsAt, totals.records);
    le::StoreU16(header + kHeaderHandlesAt, kFinalHandles);
    if (!WriteFileExactly(file, header, kHeaderBytes)) return RESULT_WRITE_ERROR;
    return RESULT_SUCCESS;
}
