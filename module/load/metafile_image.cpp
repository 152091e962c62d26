// Reads a metafile whole into a GHND block and makes a GDI metafile of it.
#include "load/metafile_image.h"

#include <string.h>

#include "filter_api.h"
#include "kernel_api.h"
#include "load/mapmode_repair.h"

namespace {

// Room for the trailing zero word that some files carry after their data.
constexpr uint32_t kTrailingWordSize = 2;

// The probe that accepts the file fills the image's geometry; the WMF probe's failure is
// the one that counts when neither does.
int32_t ProbeFile(int32_t file, int32_t resolutionOverride, MetafileImage* image, int32_t* dataOffset,
                  uint32_t* dataLength) noexcept {
    if (ProbeEmfHeader(file, &image->emf) == RESULT_SUCCESS) {
        image->kind = METAFILE_KIND_EMF;
        *dataOffset = image->emf.dataOffset;
        *dataLength = image->emf.dataLength;
        return RESULT_SUCCESS;
    }
    int32_t result = ProbeWmfHeader(file, resolutionOverride, &image->wmf);
    if (result != RESULT_SUCCESS) return result;
    image->kind = METAFILE_KIND_WMF;
    *dataOffset = image->wmf.dataOffset;
    *dataLength = image->wmf.dataLength;
    return RESULT_SUCCESS;
}

// Reads the data into `block` in chunks of at most METAFILE_READ_CHUNK bytes. On success
// *length is the count of bytes taken in: the data length, less a forgiven shortfall.
bool ReadData(int32_t file, const MetafileImage& image, int32_t dataOffset, uint8_t* block, uint32_t* length) noexcept {
    uint32_t remaining = *length;
    uint8_t* write = block;
    while (remaining != 0) {
        int32_t ask = static_cast<int32_t>(remaining < METAFILE_READ_CHUNK ? remaining : METAFILE_READ_CHUNK);
        int32_t got = KernelReadFile(file, write, ask);
        if (got <= 0) {
            if (!IsForgivenShortfall(image.kind, remaining, *length, dataOffset)) return false;
            *length -= remaining;
            return true;
        }
        // A kernel never delivers more than asked; if one did, the extra is not counted.
        if (got > ask) got = ask;
        write += got;
        remaining -= static_cast<uint32_t>(got);
    }
    return true;
}

// Takes in two zero bytes that directly follow the data (block + *length).
void ReadTrailingWord(int32_t file, uint8_t* block, uint32_t* length) noexcept {
    uint8_t* at = block + *length;
    if (KernelReadFile(file, at, kTrailingWordSize) == static_cast<int32_t>(kTrailingWordSize) && at[0] == 0 &&
        at[1] == 0) {
        *length += kTrailingWordSize;
    }
}

}  // namespace

bool IsForgivenShortfall(MetafileKind kind, uint32_t remaining, uint32_t dataLength, int32_t dataOffset) noexcept {
    if (kind != METAFILE_KIND_WMF) return false;
    uint32_t offset = static_cast<uint32_t>(dataOffset);
    uint32_t half = dataLength / 2;
    return remaining == offset || remaining == 1 || remaining == half || remaining == offset + half;
}

int32_t ReadMetafileImage(const char* fileName, int32_t resolutionOverride, MetafileImage* image) noexcept {
    if (image == nullptr) return RESULT_FAILURE;
    memset(image, 0, sizeof *image);

    // A handle that did not open is left to the probes, which fail on it.
    int32_t file = KernelOpenFile(fileName, KERNEL_OPEN_BINARY | KERNEL_OPEN_READONLY, KERNEL_PERMISSION_READ);
    int32_t dataOffset = 0;
    uint32_t length = 0;
    int32_t result = ProbeFile(file, resolutionOverride, image, &dataOffset, &length);
    if (result != RESULT_SUCCESS) {
        KernelCloseFile(file);
        return result;
    }
    KernelSeekFile(file, dataOffset, KERNEL_SEEK_START);

    // The block must hold the data and the trailing word in 32 bits, as on Windows.
    if (length > UINT32_MAX - kTrailingWordSize) {
        KernelCloseFile(file);
        return RESULT_FAILURE;
    }
    HGLOBAL bytes = GlobalAlloc(GHND, static_cast<SIZE_T>(length) + kTrailingWordSize);
    if (bytes == nullptr) {
        KernelCloseFile(file);
        return RESULT_FAILURE;
    }
    uint8_t* block = static_cast<uint8_t*>(GlobalLock(bytes));
    if (block == nullptr) {
        KernelCloseFile(file);
        GlobalFree(bytes);
        return RESULT_FAILURE;
    }
    block[length] = 0;
    block[length + 1] = 0;

    if (!ReadData(file, *image, dataOffset, block, &length)) {
        KernelCloseFile(file);
        GlobalUnlock(bytes);
        GlobalFree(bytes);
        return RESULT_BAD_FORMAT;
    }
    ReadTrailingWord(file, block, &length);
    KernelCloseFile(file);

    if (image->kind == METAFILE_KIND_WMF && (image->wmf.flags & WMF_FLAG_TEXT_MAPMODE) != 0) {
        RepairTextMapModes(block, length);
    }

    if (image->kind == METAFILE_KIND_EMF) {
        image->enhMetafile = SetEnhMetaFileBits(length, block);
    } else {
        image->metafile = SetMetaFileBitsEx(length, block);
    }
    GlobalUnlock(bytes);
    if (image->enhMetafile == nullptr && image->metafile == nullptr) {
        GlobalFree(bytes);
        return RESULT_BAD_FORMAT;
    }
    image->bytes = bytes;
    return RESULT_SUCCESS;
}
