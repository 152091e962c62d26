// Saving a raster: the host hands fltSave a source bitmap, and through SaveBeginCallback a
// save descriptor, a row buffer and the host palette (8 bytes of the host's, then RGBQUAD
// entries), answers SaveRowCallback with DIB rows (blue, green, red for 24 bits, palette
// indices for 8) and releases everything in SaveEndCallback.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "filter_layout.h"
#include "filter_host.h"
#include "file_bytes.h"
#include "output_file.h"
#include "output_path.h"
#include "pixel_order.h"
#include "raster_palette.h"
#include "result_text.h"

namespace mfhost {

namespace {

// 8-bit saves copy 256 palette entries into the EMF's end record, so there are always 256.
constexpr int32_t kPaletteEntries = 256;
// Palette entry i starts at byte 8 + 4 * i, and the whole block takes 8 + 4 * 256 = 1032 bytes.
constexpr int32_t kPaletteHeaderBytes = 8;

// State of one save, shared by the three callbacks. BeginSave and SupplyRow reach it through
// userData1, EndSave through the SourceBlock around the source bitmap. The descriptor, row buffer
// and palette belong to the session from BeginSave until ReleaseSupply.
struct SaveSession {
    const Raster* raster = nullptr;
    const IndexedImage* indexed = nullptr;  // 8 bits per pixel only
    KernelBitmap* source = nullptr;
    int32_t bitsPerPixel = 0;
    KernelBitmap* descriptor = nullptr;
    uint8_t* rowBuffer = nullptr;
    uint8_t* palette = nullptr;
    int32_t beginCalls = 0;
    int32_t endCalls = 0;
    // Counts the rows served so far and so is also the position, from the bottom, of the next row
    // due.
    int32_t rowsAnswered = 0;
    // Once this is set, SavePicture reports a failure even if the module returns success.
    std::string problem;
};

// Clearing the pointers lets EndSave and SavePicture both call this without freeing a block twice.
void ReleaseSupply(SaveSession& s) {
    KernelFreeMemory(s.descriptor);
    KernelFreeMemory(s.rowBuffer);
    KernelFreeMemory(s.palette);
    s.descriptor = nullptr;
    s.rowBuffer = nullptr;
    s.palette = nullptr;
}

// Checks the call, then allocates and fills the three blocks the module works with. The module's
// own pointers are written only at the very end, so a refused or failed begin hands nothing out.
int32_t BeginSave(KernelBitmap* source, KernelBitmap** descriptor, int32_t bitsPerPixel, uint32_t* flags,
                  uint8_t** rowBuffer, int32_t rowCount, uintptr_t userData1, uintptr_t, uint8_t** palette) noexcept {
    auto& s = *reinterpret_cast<SaveSession*>(userData1);
    ++s.beginCalls;
    if (source != s.source || descriptor == nullptr || rowBuffer == nullptr || palette == nullptr || flags == nullptr ||
        bitsPerPixel != s.bitsPerPixel || rowCount != 1 || s.beginCalls != 1) {
        s.problem = "begin callback called with unexpected arguments";
        return 0;
    }
    if (bitsPerPixel == 24 && (*flags & SAVE_FLAG_24BPP) == 0) {
        s.problem = "begin callback called without the 24-bit flag";
        return 0;
    }
    const Raster& raster = *s.raster;
    // The number of colours really used, which can be below 256 although the palette block has
    // room for all of them.
    const int32_t colorCount = bitsPerPixel == 8 ? static_cast<int32_t>(s.indexed->palette.size()) : 0;
    const int64_t bytesPerLine = DibRowLength(raster.width, bitsPerPixel);
    s.descriptor = static_cast<KernelBitmap*>(KernelAllocMemory(KERNEL_BITMAP_BLOCK_SIZE));
    s.rowBuffer = static_cast<uint8_t*>(KernelAllocMemory(static_cast<int32_t>(bytesPerLine)));
    const int32_t paletteBytes = kPaletteHeaderBytes + 4 * kPaletteEntries;
    s.palette = static_cast<uint8_t*>(KernelAllocMemory(paletteBytes));
    if (s.descriptor == nullptr || s.rowBuffer == nullptr || s.palette == nullptr) {
        // One or two of the three allocations may have succeeded, so whatever was obtained is
        // given back here.
        ReleaseSupply(s);
        return RESULT_FAILURE;
    }
    std::memset(s.descriptor, 0, KERNEL_BITMAP_BLOCK_SIZE);
    KernelInitBitmap(s.descriptor, raster.width, raster.height, bitsPerPixel);
    s.descriptor->bytesPerLine = static_cast<int32_t>(bytesPerLine);  // must be the DIB row length
    s.descriptor->colorCount = colorCount;
    // SupplyRow checks row numbers against the source's order, so the descriptor has to state the
    // same one.
    s.descriptor->rowOrder = source->rowOrder;
    s.descriptor->xResolution = raster.xResolution;
    s.descriptor->yResolution = raster.yResolution;
    std::memset(s.rowBuffer, 0, static_cast<size_t>(bytesPerLine));
    // Entries from colorCount up, and the fourth byte of each entry, keep the zero written here.
    std::memset(s.palette, 0, static_cast<size_t>(paletteBytes));
    std::memcpy(s.palette, "MFPL", 4);  // the host's own bytes; the module skips them
    if (bitsPerPixel == 8) {
        for (int32_t i = 0; i < colorCount; ++i) {
            uint8_t* entry = s.palette + kPaletteHeaderBytes + 4 * i;
            const Rgb& c = s.indexed->palette[static_cast<size_t>(i)];
            entry[0] = c.blue;
            entry[1] = c.green;
            entry[2] = c.red;
        }
    }
    *descriptor = s.descriptor;
    *rowBuffer = s.rowBuffer;
    *palette = s.palette;
    return RESULT_SUCCESS;
}

// Fills the row buffer with one row of the raster. Rows must be asked for from the bottom of the
// picture upwards, without gaps or repeats; anything else stops the save with a problem text.
int32_t SupplyRow(KernelBitmap* source, KernelBitmap* descriptor, uint8_t* rowBuffer, int32_t rowIndex,
                  int32_t rowCount, uint32_t, uintptr_t userData1, uintptr_t, uint8_t* palette) noexcept {
    auto& s = *reinterpret_cast<SaveSession*>(userData1);
    const Raster& raster = *s.raster;
    if (source != s.source || descriptor != s.descriptor || rowBuffer != s.rowBuffer || palette != s.palette ||
        rowCount != 1) {
        s.problem = "row callback called with unexpected arguments";
        return HOST_RESULT_STOPPED;
    }
    // The k-th row asked for is the k-th from the bottom, numbered by the source's row order.
    const int32_t k = s.rowsAnswered;
    // For a height of 3, a bottom-up source expects indices 0, 1, 2 and a top-down one 2, 1, 0.
    const int32_t expected = source->rowOrder == KERNEL_ROWORDER_BOTTOM_UP ? k : source->height - 1 - k;
    // The test on k refuses a further request once the rows have all been served.
    if (k >= raster.height || rowIndex != expected) {
        s.problem = "row " + std::to_string(rowIndex) + " asked for as row " + std::to_string(k) + " of " +
                    std::to_string(raster.height);
        return HOST_RESULT_STOPPED;
    }
    // The raster is stored top row first, so a bottom-up index is turned over: with height 3, row
    // 0 is read from y = 2.
    const int32_t y = source->rowOrder == KERNEL_ROWORDER_BOTTOM_UP ? raster.height - 1 - rowIndex : rowIndex;
    // DIB rows are padded to a multiple of four bytes. At 24 bits a width of 3 fills 9 of 12
    // bytes, and clearing first keeps old data out of the other 3.
    std::memset(rowBuffer, 0, static_cast<size_t>(descriptor->bytesPerLine));
    if (s.bitsPerPixel == 24) {
        CopySwappingRedBlue(rowBuffer, PixelAt(raster, 0, y), raster.width);
    } else {
        // The indices are packed at one byte per pixel with no padding between rows, so row y
        // begins at y * width.
        std::memcpy(rowBuffer, s.indexed->indices.data() + static_cast<size_t>(y) * static_cast<size_t>(raster.width),
                    static_cast<size_t>(raster.width));
    }
    ++s.rowsAnswered;
    return RESULT_SUCCESS;
}

// The kernel stores a bitmap like a bottom-up DIB: its first row is the picture's bottom row.
void CopyIntoStorage(const Raster& raster, KernelBitmap& bitmap) {
    for (int32_t y = 0; y < raster.height; ++y) {
        // For height 3, raster row 0 goes to storage row 2. The step is the bitmap's own
        // bytesPerLine, which can exceed 3 * width because of padding.
        uint8_t* dst = bitmap.pixels +
                       static_cast<size_t>(raster.height - 1 - y) * static_cast<size_t>(bitmap.bytesPerLine);
        CopySwappingRedBlue(dst, PixelAt(raster, 0, y), raster.width);
    }
}

// A temporary file of the system's temporary folder, removed when it goes.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    bool Create(std::string& error) {
#ifdef _WIN32
        error = "no temporary file on this system";
        return false;
#else
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/metafilter-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        close(fd);
        path_ = name;
        return true;
#endif
    }
    const std::string& path() const { return path_; }
    bool CopyTo(const std::string& target, std::string& error) const {
        std::vector<uint8_t> bytes;
        return ReadWholeFile(path_, UINT32_MAX, bytes, error) &&
               WriteOutputFile(target, bytes.data(), bytes.size(), error);
    }

private:
    std::string path_;
};

// SaveEndCallback gets no user value, so the source bitmap is the first member of a block
// that also points to the session.
struct SourceBlock {
    KernelBitmap bitmap;
    SaveSession* session;
};
// EndSave casts the bitmap's address back to the block, which the language allows only for the
// first member of a standard-layout type.
static_assert(std::is_standard_layout_v<SourceBlock>, "the bitmap's address is the block's");

// Counts the call, compares the blocks with those handed out and releases them. Without a source
// there is no way to the session, so nothing can be counted or freed.
int32_t EndSave(KernelBitmap* source, KernelBitmap** descriptor, uint32_t* flags, uint8_t** rowBuffer,
                uint8_t** palette) noexcept {
    if (source == nullptr) return 0;
    SaveSession& s = *reinterpret_cast<SourceBlock*>(source)->session;
    ++s.endCalls;
    if (descriptor == nullptr || rowBuffer == nullptr || palette == nullptr || flags == nullptr) {
        // An earlier problem is kept, since it is closer to the cause.
        if (s.problem.empty()) s.problem = "end callback called with unexpected arguments";
    } else if (*descriptor != s.descriptor || *rowBuffer != s.rowBuffer || *palette != s.palette) {
        if (s.problem.empty()) s.problem = "end callback given other blocks than begin handed out";
    }
    // Frees the session's own pointers rather than the ones passed in, so a mismatch cannot make
    // the host free a foreign block.
    ReleaseSupply(s);
    if (descriptor != nullptr) *descriptor = nullptr;
    if (rowBuffer != nullptr) *rowBuffer = nullptr;
    if (palette != nullptr) *palette = nullptr;
    return RESULT_SUCCESS;
}

// The save itself, to a file the module may write as it does (a regular one).
Outcome SaveToFile(const FilterModule& module, const Raster& raster, const std::string& path, int32_t formatCode,
                   int32_t bitsPerPixel);

}  // namespace

Outcome SavePicture(const FilterModule& module, const Raster& raster, const std::string& path, int32_t formatCode,
                    int32_t bitsPerPixel) {
    if (module.save == nullptr) return {HOST_RESULT_NO_MODULE, {}};
    const std::string size = std::to_string(raster.width) + " x " + std::to_string(raster.height) + " pixels";
    if (raster.width <= 0 || raster.height <= 0) return {HOST_RESULT_EMPTY_PICTURE, size};
    if (!RasterSizeAllowed(raster.width, raster.height) || DibRowLength(raster.width, 24) * raster.height > 0x7FFFFFFF)
        return {HOST_RESULT_TOO_LARGE, size};
    if (raster.pixels.size() != static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height) * 3)
        return {HOST_RESULT_EMPTY_PICTURE, "pixels missing"};

    // The module cannot say why a path is no place for a file (a folder, a socket); this can.
    mfsupport::OutputPlan plan;
    std::string reason;
    if (!mfsupport::PlanOutput(path, plan, reason)) return {RESULT_CREATE_ERROR, reason};
    if (plan.replace) return SaveToFile(module, raster, path, formatCode, bitsPerPixel);
    // A FIFO or a device cannot take a file written as the module writes one (its header
    // is written again at the end, with the totals), so it gets a copy of a complete file
    // made in the temporary folder.
    StagedFile staged;
    if (!staged.Create(reason)) return {RESULT_CREATE_ERROR, reason};
    const Outcome outcome = SaveToFile(module, raster, staged.path(), formatCode, bitsPerPixel);
    if (!outcome.ok()) return outcome;
    if (!staged.CopyTo(path, reason)) return {RESULT_WRITE_ERROR, reason};
    return {};
}

namespace {

Outcome SaveToFile(const FilterModule& module, const Raster& raster, const std::string& path, int32_t formatCode,
                   int32_t bitsPerPixel) {
    IndexedImage indexed;
    if (bitsPerPixel == 8 && !BuildExactPalette(raster, indexed))
        return {RESULT_UNSUPPORTED_DEPTH,
                "the image has more than 256 colours; 8 bits per pixel needs an exact palette"};

    SaveSession session;
    session.raster = &raster;
    session.indexed = &indexed;
    session.bitsPerPixel = bitsPerPixel;

    // The source bitmap stands for the image: it numbers the rows, and the EMF writer makes
    // a device context on it for the device measures, so it has storage.
    auto block = std::make_unique<SourceBlock>();
    block->bitmap = KernelBitmap{};
    block->session = &session;
    session.source = &block->bitmap;
    KernelInitBitmap(&block->bitmap, raster.width, raster.height, 24);
    const int32_t allocated = KernelAllocateBitmap(&block->bitmap, KERNEL_STORAGE_HEAP);
    if (allocated != RESULT_SUCCESS) return {allocated, "no storage for the source bitmap"};
    block->bitmap.xResolution = raster.xResolution;
    block->bitmap.yResolution = raster.yResolution;
    CopyIntoStorage(raster, block->bitmap);

    auto request = std::make_unique<SaveRequest>();
    request->fileName = path.c_str();
    request->bitmap = &block->bitmap;
    request->bitsPerPixel = bitsPerPixel;
    request->formatCode = formatCode;
    request->flags = 0;
    request->userData1 = reinterpret_cast<uintptr_t>(&session);
    request->beginCallback = BeginSave;
    request->rowCallback = SupplyRow;
    request->endCallback = EndSave;
    const int32_t result = module.save(request.get());

    if (session.beginCalls > 0 && session.endCalls != 1 && session.problem.empty())
        session.problem = "end callback called " + std::to_string(session.endCalls) + " times";
    ReleaseSupply(session);  // in case the module never called the end callback
    KernelFreeBitmap(&block->bitmap);

    if (!session.problem.empty()) return {result == RESULT_SUCCESS ? HOST_RESULT_STOPPED : result, session.problem};
    if (result == RESULT_SUCCESS && session.rowsAnswered != raster.height)
        return {HOST_RESULT_STOPPED, "only " + std::to_string(session.rowsAnswered) + " of " +
                                         std::to_string(raster.height) + " rows asked for"};
    return {result, {}};
}

}  // namespace

}  // namespace mfhost
