// SetEnhMetaFileBits and the queries on an EMF handle.
#include "emf/emf_file.h"

#include <algorithm>
#include <cstring>

#include "little_endian.h"
#include "objects/handle_table.h"
#include "platform_test.h"
#include "input_limits.h"

namespace gdi {
namespace {

// Keeps a private copy of a caller's EMF bytes behind a handle and answers queries about it.
// SetEnhMetaFileBits validates the input, then stores the bytes, a fixed-size header and the
// EMR_EOF palette together, so the queries read ready values without walking records again. Each
// query takes a shared pointer from LookupEmf, which keeps the data alive until the call returns.
// A null output buffer asks for the size or count alone.
constexpr size_t kMaxEmfBytes = mf_limits::kMaxMetafileBytes;
constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;

// The palette of the EMR_EOF record, found by walking the records.
std::vector<PALETTEENTRY> EofPalette(const std::vector<uint8_t>& b, uint32_t headerSize) {
    std::vector<PALETTEENTRY> out;
    size_t pos = headerSize;
    while (pos + 8 <= b.size()) {
        uint32_t type = le::U32(b.data(), b.size(), pos), size = le::U32(b.data(), b.size(), pos + 4);
        // A size of 0 would stop pos from advancing, so the walk ends at the first bad size and
        // the palette stays empty.
        if (size < 8 || size % 4 != 0 || size > b.size() - pos) break;
        if (type == kEmrEof) {
            if (size < 20) break;
            uint32_t count = le::U32(b.data(), b.size(), pos + 8), offset = le::U32(b.data(), b.size(), pos + 12);
            // Dividing the room avoids overflow in count * 4: size 1044 with offset 16 leaves 1028
            // bytes, room for 257 entries, so a count of 256 passes.
            if (count == 0 || offset < 16 || offset > size || (size - offset) / 4 < count) break;
            out.resize(count);
            std::memcpy(out.data(), &b[pos + offset], static_cast<size_t>(count) * 4);
            break;
        }
        pos += size;
    }
    return out;
}

}  // namespace

bool ValidateEmfBytes(const uint8_t* data, size_t size) noexcept {
    if (data == nullptr || size < kEmfMinHeaderBytes || size > kMaxEmfBytes) return false;
    uint32_t type = le::U32(data, size, 0), headerSize = le::U32(data, size, 4);
    // The 88-byte minimum checked above keeps these fixed offsets in range.
    uint32_t signature = le::U32(data, size, 40), totalBytes = le::U32(data, size, 48);
    if (type != kEmrHeader || signature != ENHMETA_SIGNATURE) return false;
    if (headerSize < kEmfMinHeaderBytes || headerSize % 4 != 0 || headerSize > size) return false;
    if (totalBytes < headerSize || totalBytes > size) return false;
    return true;
}

std::shared_ptr<const EmfFile> LookupEmf(HENHMETAFILE h) noexcept {
    return Lookup<const EmfFile>(h, ObjectKind::EnhMetafile);
}

}  // namespace gdi

using namespace gdi;

extern "C" {

HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT nSize, const BYTE* pb) {
    if (PlatformTestShouldFail("SetEnhMetaFileBits")) return nullptr;
    if (!ValidateEmfBytes(pb, nSize)) return nullptr;
    try {
        auto file = std::make_shared<EmfFile>();
        uint32_t total = le::U32(pb, nSize, 48);
        // Bytes past nBytes are dropped: 500 bytes passed with nBytes 400 store 400.
        file->bytes.assign(pb, pb + total);
        std::memset(&file->header, 0, sizeof file->header);
        // The stored header may be shorter or longer than the struct; an 88-byte one leaves the
        // later fields zero.
        std::memcpy(&file->header, pb, std::min<size_t>(sizeof file->header, le::U32(pb, nSize, 4)));
        file->palette = EofPalette(file->bytes, le::U32(pb, nSize, 4));
        return reinterpret_cast<HENHMETAFILE>(InsertObject(ObjectKind::EnhMetafile, std::move(file)));
    } catch (...) {
        // No exception may cross the C interface, so a failed allocation becomes a null handle.
        return nullptr;
    }
}

UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, BYTE* lpData) {
    auto file = LookupEmf(hEMF);
    if (!file) return 0;
    UINT size = static_cast<UINT>(file->bytes.size());
    if (lpData == nullptr) return size;
    // A short buffer gets nothing, whereas GetEnhMetaFileHeader copies the part that fits.
    if (nSize < size) return 0;
    std::memcpy(lpData, file->bytes.data(), size);
    return size;
}

UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, ENHMETAHEADER* lpEnhMetaHeader) {
    auto file = LookupEmf(hemf);
    if (!file) return 0;
    UINT stored = std::min<UINT>(file->header.nSize, sizeof(ENHMETAHEADER));
    if (lpEnhMetaHeader == nullptr) return stored;
    UINT n = std::min(nSize, stored);
    std::memcpy(lpEnhMetaHeader, &file->header, n);
    return n;
}

UINT WINAPI GetEnhMetaFilePaletteEntries(HENHMETAFILE hemf, UINT nNumEntries, LPPALETTEENTRY lpPaletteEntries) {
    auto file = LookupEmf(hemf);
    // Zero is a valid answer for a metafile with no palette, so a bad handle needs a distinct
    // value.
    if (!file) return GDI_ERROR;
    UINT count = static_cast<UINT>(file->palette.size());
    if (lpPaletteEntries == nullptr) return count;
    if (PlatformTestShouldFail("GetEnhMetaFilePaletteEntries")) return GDI_ERROR;
    UINT n = std::min(nNumEntries, count);
    std::copy_n(file->palette.begin(), n, lpPaletteEntries);
    return n;
}

BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE hmf) {
    return RemoveObject(reinterpret_cast<uintptr_t>(hmf), ObjectKind::EnhMetafile) ? TRUE : FALSE;
}

}  // extern "C"
