#include "large_block.h"

#include <cstdint>
#include <cstdlib>

#include "huge_pages.h"

namespace mfhost {

namespace {

constexpr size_t kLargeBlock = size_t{512} << 10;
using mfsupport::kHugePage;

bool Mapped(size_t bytes) {
#ifdef _WIN32
    (void)bytes;
    return false;
#else
    return mfsupport::kMapLargeBlocks && bytes >= kLargeBlock && bytes <= SIZE_MAX - 2 * kHugePage;
#endif
}

}  // namespace

void* AllocateLargeBlock(size_t bytes) noexcept {
    if (!Mapped(bytes)) return std::malloc(bytes > 0 ? bytes : 1);
#ifndef _WIN32
    return mfsupport::MapHugePageAligned(bytes);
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
    munmap(block, mfsupport::HugePageRounded(bytes));
#endif
}

}  // namespace mfhost
