#include "save/wmf_writer.h"

#include <string.h>

#include "little_endian.h"
#include "save/file_write.h"
#include "save/image_rows.h"
#include "save/record_types.h"

namespace {

constexpr int32_t kPlaceableBytes = 22;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int32_t kMetaHeaderBytes = 18;
constexpr uint32_t kMetaHeaderWords = kMetaHeaderBytes / 2;
constexpr int32_t kStretchHeadBytes = 68;  // META_STRETCHDIB up to its colour table
constexpr int32_t kInfoHeaderBytes = 40;
constexpr uint32_t kPaletteVersion = 0x0300;

// The standard header's totals; the header itself is written first with the starting
// values and again with the final ones.
struct WmfTotals {
    uint32_t sizeWords;  // mtSize: the METAHEADER and every record
    uint32_t objects;    // mtNoObjects
    uint32_t maxRecord;  // mtMaxRecord
};

// Takes words, not bytes. The placeable header is never added, since mtSize starts at the standard
// header.
void AddRecord(WmfTotals* totals, uint32_t rdSize) noexcept {
    totals->sizeWords += rdSize;
    if (rdSize > totals->maxRecord) totals->maxRecord = rdSize;
}

uint32_t PixelBytes(const KernelBitmap* d) noexcept {
    return static_cast<uint32_t>(d->bytesPerLine) * static_cast<uint32_t>(d->height);
}

uint32_t ColorCount(const KernelBitmap* d) noexcept { return static_cast<uint32_t>(d->colorCount); }

// rdSize of META_STRETCHDIB, in words, for the whole record with its rows.
uint32_t StretchRecordWords(const KernelBitmap* d) noexcept {
    // The 34 is the 68-byte head in words, and each colour adds two words. A 10 x 10 image at 24
    // bits has 32-byte rows: 16 x 10 + 0 + 34 = 194 words, or 388 bytes. The halving needs an even
    // row length, which whole 32-bit words give.
    return static_cast<uint32_t>(d->bytesPerLine / 2) * static_cast<uint32_t>(d->height) + 2 * ColorCount(d) + 34;
}

// A 32-bit field written as its low 16 bits and a zero high half.
void StoreLowHalf(uint8_t* at, int32_t value) noexcept {
    le::StoreU16(at, static_cast<uint32_t>(value));
    le::StoreU16(at + 2, 0);
}

const uint8_t* HostEntry(const uint8_t* palette, uint32_t k) noexcept {
    return palette + SAVE_PALETTE_ENTRIES_OFFSET + 4 * static_cast<size_t>(k);
}

void ComposePlaceable(uint8_t* p, const KernelBitmap* d) noexcept {
    memset(p, 0, kPlaceableBytes);
    le::StoreU32(p + 0, kPlaceableKey);
    le::StoreU16(p + 10, static_cast<uint32_t>(d->width));  // BoundingBox right, bottom
    le::StoreU16(p + 12, static_cast<uint32_t>(d->height));
    le::StoreU16(p + 14, static_cast<uint32_t>(d->xResolution));  // Inch: one unit per pixel
    uint16_t checksum = 0;
    // XOR of the ten words ahead of the checksum field, so it has to run after every other field
    // is stored.
    for (int at = 0; at < 20; at += 2) checksum ^= le::U16(p, kPlaceableBytes, at);
    le::StoreU16(p + 20, checksum);
}

void ComposeMetaHeader(uint8_t* h, const WmfTotals& totals) noexcept {
    le::StoreU16(h + 0, 1);  // mtType: in memory
    le::StoreU16(h + 2, kMetaHeaderWords);
    le::StoreU16(h + 4, 0x0300);
    le::StoreU32(h + 6, totals.sizeWords);
    le::StoreU16(h + 10, totals.objects);
    le::StoreU32(h + 12, totals.maxRecord);
    le::StoreU16(h + 16, 0);
}

// A record of parameter words, composed in the record buffer and written in one piece.
bool WriteWordRecord(int32_t file, uint8_t* buffer, uint16_t function, const uint16_t* words, uint32_t count,
                     WmfTotals* totals) noexcept {
    // Two words of size and one of function precede the parameters: a window extent with two
    // parameters is 5 words, or 10 bytes.
    const uint32_t rdSize = 3 + count;
    le::StoreU32(buffer + 0, rdSize);
    le::StoreU16(buffer + 4, function);
    // With a count of 0 the words are not touched, so callers may pass nullptr.
    for (uint32_t i = 0; i < count; ++i) le::StoreU16(buffer + 6 + 2 * i, words[i]);
    if (!WriteFileExactly(file, buffer, static_cast<int32_t>(2 * rdSize))) return false;
    AddRecord(totals, rdSize);
    return true;
}

bool WriteMappingRecords(int32_t file, const KernelBitmap* d, uint8_t* buffer, WmfTotals* totals) noexcept {
    const uint16_t mapMode[] = {MM_ANISOTROPIC};
    const uint16_t windowOrg[] = {0, 0};  // y, x
    // WMF parameters run in the reverse order of the GDI call, hence height before width. The
    // extent equals the placeable bounding box, so one logical unit is one pixel.
    const uint16_t windowExt[] = {static_cast<uint16_t>(d->height), static_cast<uint16_t>(d->width)};
    return WriteWordRecord(file, buffer, META_SETMAPMODE, mapMode, 1, totals) &&
           WriteWordRecord(file, buffer, META_SETWINDOWORG, windowOrg, 2, totals) &&
           WriteWordRecord(file, buffer, META_SETWINDOWEXT, windowExt, 2, totals);
}

// META_CREATEPALETTE with the host's entries as PALETTEENTRY (red, green, blue, 0), then
// META_SELECTPALETTE of that object and META_REALIZEPALETTE.
bool WritePaletteRecords(int32_t file, const KernelBitmap* d, const uint8_t* palette, uint8_t* buffer,
                         WmfTotals* totals) noexcept {
    const uint32_t colors = ColorCount(d);
    // Three words of size and function, one of version, one of count, then two for each colour.
    // 256 colours take 517 words, or 1034 bytes, which fits the record buffer.
    const uint32_t rdSize = 2 * colors + 5;
    le::StoreU32(buffer + 0, rdSize);
    le::StoreU16(buffer + 4, META_CREATEPALETTE);
    le::StoreU16(buffer + 6, kPaletteVersion);
    le::StoreU16(buffer + 8, colors);
    for (uint32_t k = 0; k < colors; ++k) {
        const uint8_t* entry = HostEntry(palette, k);
        uint8_t* out = buffer + 10 + 4 * k;
        // The host's entries are blue, green, red; PALETTEENTRY wants red first, so the outer two
        // change places.
        out[0] = entry[2];
        out[1] = entry[1];
        out[2] = entry[0];
        out[3] = 0;
    }
    if (!WriteFileExactly(file, buffer, static_cast<int32_t>(2 * rdSize))) return false;
    AddRecord(totals, rdSize);
    totals->objects += 1;

    // Playback gives a new object the lowest free index, and this is the first object in the file.
    const uint16_t objectIndex[] = {0};  // the palette just created
    return WriteWordRecord(file, buffer, META_SELECTPALETTE, objectIndex, 1, totals) &&
           WriteWordRecord(file, buffer, META_REALIZEPALETTE, nullptr, 0, totals);
}

// META_STRETCHDIB up to its rows: parameters, BITMAPINFOHEADER and colour table.
bool WriteStretchHead(int32_t file, const KernelBitmap* d, const uint8_t* palette, uint8_t* r) noexcept {
    const uint32_t colors = ColorCount(d);
    // The buffer still holds the previous record. Clearing it supplies the zero source and
    // destination origins and the header fields that are not stored below.
    memset(r, 0, kStretchHeadBytes);
    // Counts rows that are not in the file yet, so WriteImageRows must add exactly bytesPerLine x
    // height bytes after this head.
    le::StoreU32(r + 0, StretchRecordWords(d));
    le::StoreU16(r + 4, META_STRETCHDIB);
    // The 32-bit raster operation goes out as two words, low half first.
    le::StoreU16(r + 6, SRCCOPY & 0xFFFF);
    le::StoreU16(r + 8, SRCCOPY >> 16);
    le::StoreU16(r + 10, DIB_RGB_COLORS);
    le::StoreU16(r + 12, static_cast<uint32_t>(d->height));  // source height, width, y, x
    le::StoreU16(r + 14, static_cast<uint32_t>(d->width));
    le::StoreU16(r + 20, static_cast<uint32_t>(d->height));  // destination height, width, y, x
    le::StoreU16(r + 22, static_cast<uint32_t>(d->width));

    uint8_t* info = r + 28;
    le::StoreU32(info + 0, kInfoHeaderBytes);
    StoreLowHalf(info + 4, d->width);
    StoreLowHalf(info + 8, d->height);  // positive: bottom-up rows
    le::StoreU16(info + 12, 1);
    le::StoreU16(info + 14, static_cast<uint32_t>(d->bitsPerPixel));
    le::StoreU32(info + 16, BI_RGB);
    le::StoreU32(info + 20, PixelBytes(d));
    StoreLowHalf(info + 32, d->colorCount);
    StoreLowHalf(info + 36, d->colorCount);
    // Unlike the palette record, the colour table keeps the host's blue, green, red order; only
    // the fourth byte is forced to zero.
    for (uint32_t k = 0; k < colors; ++k) {
        const uint8_t* entry = HostEntry(palette, k);
        uint8_t* out = r + kStretchHeadBytes + 4 * k;
        out[0] = entry[0];
        out[1] = entry[1];
        out[2] = entry[2];
        out[3] = 0;
    }
    return WriteFileExactly(file, r, static_cast<int32_t>(kStretchHeadBytes + 4 * colors));
}

}  // namespace

int32_t WriteWmfFile(const SaveRequest* request, SaveState* state) noexcept {
    const KernelBitmap* d = state->descriptor;
    const int32_t file = state->file;
    uint8_t* buffer = state->recordBuffer;

    uint8_t placeable[kPlaceableBytes];
    ComposePlaceable(placeable, d);
    if (!WriteFileExactly(file, placeable, kPlaceableBytes)) return RESULT_WRITE_ERROR;

    // Kept here while the file is written, rewritten with its totals last.
    WmfTotals totals = {kMetaHeaderWords, 0, 0};
    uint8_t header[kMetaHeaderBytes];
    ComposeMetaHeader(header, totals);
    const int32_t headerPosition = KernelSeekFile(file, 0, KERNEL_SEEK_CURRENT);
    if (headerPosition < 0) return RESULT_WRITE_ERROR;  // the header is written again at the end
    if (!WriteFileExactly(file, header, kMetaHeaderBytes)) return RESULT_WRITE_ERROR;

    if (!WriteMappingRecords(file, d, buffer, &totals)) return RESULT_WRITE_ERROR;
    if (d->colorCount != 0 && !WritePaletteRecords(file, d, state->palette, buffer, &totals)) return RESULT_WRITE_ERROR;
    if (!WriteStretchHead(file, d, state->palette, buffer)) return RESULT_WRITE_ERROR;
    const int32_t rows = WriteImageRows(request, state);
    if (rows != RESULT_SUCCESS) return rows;
    AddRecord(&totals, StretchRecordWords(d));
    if (!WriteWordRecord(file, buffer, META_EOF, nullptr, 0, &totals)) return RESULT_WRITE_ERROR;

    KernelSeekFile(file, headerPosition, KERNEL_SEEK_START);
    ComposeMetaHeader(header, totals);
    if (!WriteFileExactly(file, header, kMetaHeaderBytes)) return RESULT_WRITE_ERROR;
    return RESULT_SUCCESS;
}
