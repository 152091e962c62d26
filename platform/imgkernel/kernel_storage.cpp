// Pixel storage registry. Heap blocks on POSIX; on Windows a page-file section mapped
// once for the kernel, so that a DIB section on the same section draws into these bytes.
#include "kernel_storage.h"

#include <atomic>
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
    size_t kept;    // bytes of a heap block that may be kept for the next raster, else 0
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

// Frees of any storage so far: every row a host reads asks OwnsPixels of the same storage
// again, so each thread remembers the last storage it found until something is freed.
std::atomic<uint64_t> g_frees{0};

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

// Rasters of a middling size come from the heap, where freeing one at its top hands the
// pages back at once (glibc trims a free top over 128 KB), so the next load of the same
// size faulted them all in again: 0.33 ms for an empty 400 x 400 picture against 0.04 for
// a mapped 420 x 420 one. So the last such block a thread frees is kept too, for its
// next raster of about that size.
constexpr size_t kKeptHeapBlock = size_t{64} << 10;

struct SpareHeapBlock {
    uint8_t* pixels = nullptr;
    size_t size = 0;
    SpareHeapBlock() = default;
    SpareHeapBlock(const SpareHeapBlock&) = delete;
    SpareHeapBlock& operator=(const SpareHeapBlock&) = delete;
    ~SpareHeapBlock() { std::free(pixels); }
};

SpareHeapBlock& SpareHeap() {
    thread_local SpareHeapBlock spare;
    return spare;
}

uint8_t* HeapPixels(size_t size, size_t* kept) {
    *kept = 0;
    if (size < kKeptHeapBlock || size >= kLargePixels)
        return static_cast<uint8_t*>(std::calloc(size > 0 ? size : 1, 1));
    SpareHeapBlock& spare = SpareHeap();
    if (spare.pixels != nullptr && spare.size >= size && spare.size / 2 <= size) {
        uint8_t* p = spare.pixels;
        *kept = spare.size;
        spare.pixels = nullptr;
        spare.size = 0;
        std::memset(p, 0, size);
        return p;
    }
    auto* p = static_cast<uint8_t*>(std::calloc(size, 1));
    if (p != nullptr) *kept = size;
    return p;
}

void FreeHeapPixels(uint8_t* pixels, size_t kept) {
    if (kept == 0) {
        std::free(pixels);
        return;
    }
    SpareHeapBlock& spare = SpareHeap();
    std::free(spare.pixels);
    spare.pixels = pixels;
    spare.size = kept;
}

uint8_t* MapPixels(size_t size, size_t* mapped, size_t* kept) {
    *mapped = 0;
    *kept = 0;
    if (size < kLargePixels || !mfsupport::kMapLargeBlocks) return HeapPixels(size, kept);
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
        FreeHeapPixels(pixels, storage.kept);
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
    uint8_t* pixels = MapPixels(size, &storage.mapped, &storage.kept);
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
        g_frees.fetch_add(1, std::memory_order_release);
    }
    UnmapPixels(pixels, storage);
    std::free(storage.palette);
    return true;
}

bool OwnsPixels(const uint8_t* pixels) noexcept {
    if (pixels == nullptr) return false;
    thread_local const uint8_t* t_found = nullptr;
    thread_local uint64_t t_foundAt = 0;
    const uint64_t frees = g_frees.load(std::memory_order_acquire);
    if (pixels == t_found && frees == t_foundAt) return true;
    StorageMap& map = Stores();
    std::lock_guard<std::mutex> lock(map.mutex);
    if (map.live.count(pixels) == 0) return false;
    t_found = pixels;
    t_foundAt = g_frees.load(std::memory_order_relaxed);
    return true;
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
