// Large pixel blocks in mappings of their own, rounded up to whole 2 MB huge pages and
// aligned to one, so the system can back them with huge pages where it allows: filling
// fresh 4 KB pages costs a fault each (about 2 us where measured). The mapping is POSIX only.
#pragma once

#include <cstddef>
#include <cstdint>
#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace mfsupport {

constexpr size_t kHugePage = size_t{2} << 20;

// Whether large blocks get mappings of their own. Not in the browser build: its mmap hands
// out a heap block that cannot be unmapped in part, so trimming one to an aligned start
// would leak it.
#ifdef __EMSCRIPTEN__
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif

// BYTES rounded up to whole huge pages; 0 when that would not fit in a size_t.
constexpr size_t HugePageRounded(size_t bytes) {
    return bytes > SIZE_MAX - 2 * kHugePage ? 0 : (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

#ifndef _WIN32
// A zeroed mapping of HugePageRounded(BYTES) bytes starting on a huge-page boundary, or
// null. Release it with munmap(block, HugePageRounded(BYTES)).
inline void* MapHugePageAligned(size_t bytes) noexcept {
    const size_t rounded = HugePageRounded(bytes);
    if (rounded == 0) return nullptr;
    // One huge page more than needed, so an aligned start lies inside; the ends are returned.
    const size_t reserved = rounded + kHugePage;
    void* p = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    if (aligned > start) munmap(p, aligned - start);
    const uintptr_t tail = aligned + rounded;
    if (start + reserved > tail) munmap(reinterpret_cast<void*>(tail), start + reserved - tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}
#endif

}  // namespace mfsupport
