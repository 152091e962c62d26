#include "large_block.h"

#include <cstdint>
#include <cstdlib>
#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace mfhost {

namespace {

constexpr size_t kLargeBlock = size_t{512} << 10;
constexpr size_t kHugePage = size_t{2} << 20;

bool Mapped(size_t bytes) {
#ifdef _WIN32
    (void)bytes;
    return false;
#else
    return bytes >= kLargeBlock && bytes <= SIZE_MAX - 2 * kHugePage;
#endif
}

size_t Rounded(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLargeBlock(size_t bytes) noexcept {
    if (!Mapped(bytes)) return std::malloc(bytes > 0 ? bytes : 1);
#ifndef _WIN32
    const size_t rounded = Rounded(bytes), reserved = rounded + kHugePage;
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
#else
    return nullptr;
#endif
}

void FreeLargeBlock(void* block, size_t bytes) noexcept {
    if (block == nullptr) return;
    if (!Mapped(bytes)) {
        std::free(block);
        return;
    }
#ifndef _WIN32
    munmap(block, Rounded(bytes));
#endif
}

}  // namespace mfhost
