// Pixel storage registry. Heap blocks on POSIX; on Windows a page-file section mapped
// once for the kernel, so that a DIB section on the same section draws into these bytes.
#include "kernel_storage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "huge_pages.h"

namespace imgkernel {
namespace {

struct Storage {
    RGBQUAD* palette;
#ifdef _WIN32
    HANDLE section;
#else
    size_t mapped;  // bytes of a mapping of its own, 0 for a heap block
#endif
};

struct StorageMap {
    std::mutex mutex;
    std::unordered_map<const uint8_t*, Storage> live;
};

StorageMap& Stores() {
    static StorageMap map;
    return map;
}

#ifdef _WIN32
uint8_t* MapPixels(size_t size, HANDLE* section) {
    unsigned long long bytes = size > 0 ? size : 1;
    *section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(bytes >> 32),
                                  static_cast<DWORD>(bytes), nullptr);
    if (*section == nullptr) return nullptr;
    void* view = MapViewOfFile(*section, FILE_MAP_ALL_ACCESS, 0, 0, static_cast<SIZE_T>(bytes));
    if (view == nullptr) {
        CloseHandle(*section);
        return nullptr;
    }
    return static_cast<uint8_t*>(view);  // page-file sections start zeroed
}
void UnmapPixels(uint8_t* pixels, const Storage& storage) {
    UnmapViewOfFile(pixels);
    CloseHandle(storage.section);
}
#else
// Rasters from half a megabyte up get a mapping of their own, aligned and rounded up to
// whole 2 MB so that the system can hold it in huge pages where it allows them: filling
// fresh 4 KB pages costs a fault each (about 2 us where measured, more than the filling),
// a huge page one per 2 MB. The last one a thread freed (up to kKeptMapping) is kept by
// that thread for its next load of about its size, which then costs no page faults at
// all, so each worker of a batch reuses its own instead of all sharing one; it is cleared
// to zero first, as fresh pages (and calloc's) are.
constexpr size_t kLargePixels = size_t{512} << 10;
constexpr size_t kKeptMapping = size_t{64} << 20;
using mfsupport::kHugePage;

struct SpareMapping {
    uint8_t* pixels = nullptr;
    size_t mapped = 0;
    SpareMapping() = default;
    SpareMapping(const SpareMapping&) = delete;
    SpareMapping& operator=(const SpareMapping&) = delete;
    ~SpareMapping() {
        if (pixels != nullptr) munmap(pixels, mapped);
    }
};

SpareMapping& Spare() {
    thread_local SpareMapping spare;
    return spare;
}

uint8_t* MapPixels(size_t size, size_t* mapped) {
    *mapped = 0;
    if (size < kLargePixels || !mfsupport::kMapLargeBlocks)
        return static_cast<uint8_t*>(std::calloc(size > 0 ? size : 1, 1));
    SpareMapping& spare = Spare();
    if (spare.pixels != nullptr && spare.mapped >= size && spare.mapped / 2 <= size + kHugePage) {
        uint8_t* p = spare.pixels;
        *mapped = spare.mapped;
        spare.pixels = nullptr;
        spare.mapped = 0;
        std::memset(p, 0, size);
        return p;
    }
    auto* p = static_cast<uint8_t*>(mfsupport::MapHugePageAligned(size));
    if (p != nullptr) *mapped = mfsupport::HugePageRounded(size);
    return p;
}

void UnmapPixels(uint8_t* pixels, const Storage& storage) {
    if (storage.mapped == 0) {
        std::free(pixels);
        return;
    }
    if (storage.mapped > kKeptMapping) {
        munmap(pixels, storage.mapped);
        return;
    }
    SpareMapping& spare = Spare();
    uint8_t* drop = pixels;
    size_t dropSize = storage.mapped;
    std::swap(drop, spare.pixels);
    std::swap(dropSize, spare.mapped);
    if (drop != nullptr) munmap(drop, dropSize);
}
#endif

}  // namespace

uint8_t* AllocatePixels(size_t size, int32_t paletteEntries, RGBQUAD** palette) noexcept {
    Storage storage{};
    if (paletteEntries > 0) {
        storage.palette = static_cast<RGBQUAD*>(std::calloc(static_cast<size_t>(paletteEntries), sizeof(RGBQUAD)));
        if (storage.palette == nullptr) return nullptr;
    }
#ifdef _WIN32
    uint8_t* pixels = MapPixels(size, &storage.section);
#else
    uint8_t* pixels = MapPixels(size, &storage.mapped);
#endif
    if (pixels == nullptr) {
        std::free(storage.palette);
        return nullptr;
    }
    StorageMap& map = Stores();
    std::lock_guard<std::mutex> lock(map.mutex);
    try {
        map.live.emplace(pixels, storage);
    } catch (...) {
        UnmapPixels(pixels, storage);
        std::free(storage.palette);
        return nullptr;
    }
    if (palette != nullptr) *palette = storage.palette;
    return pixels;
}

bool FreePixels(uint8_t* pixels) noexcept {
    if (pixels == nullptr) return false;
    Storage storage{};
    {
        StorageMap& map = Stores();
        std::lock_guard<std::mutex> lock(map.mutex);
        auto it = map.live.find(pixels);
        if (it == map.live.end()) return false;
        storage = it->second;
        map.live.erase(it);
    }
    UnmapPixels(pixels, storage);
    std::free(storage.palette);
    return true;
}

bool OwnsPixels(const uint8_t* pixels) noexcept {
    if (pixels == nullptr) return false;
    StorageMap& map = Stores();
    std::lock_guard<std::mutex> lock(map.mutex);
    return map.live.count(pixels) != 0;
}

#ifdef _WIN32
HANDLE PixelSection(const uint8_t* pixels) noexcept {
    StorageMap& map = Stores();
    std::lock_guard<std::mutex> lock(map.mutex);
    auto it = map.live.find(pixels);
    return it == map.live.end() ? nullptr : it->second.section;
}
#endif

}  // namespace imgkernel
