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

#ifndef _WIN32
// The last mapping a thread freed (up to kKeptMapping), kept for its next block of about
// that size: a batch's worker then fills the same pages file after file instead of having
// the system fault in and zero fresh ones for each.
constexpr size_t kKeptMapping = size_t{64} << 20;

struct SpareBlock {
    void* block = nullptr;
    size_t mapped = 0;
    SpareBlock() = default;
    SpareBlock(const SpareBlock&) = delete;
    SpareBlock& operator=(const SpareBlock&) = delete;
    ~SpareBlock() {
        if (block != nullptr) munmap(block, mapped);
    }
};

SpareBlock& Spare() {
    thread_local SpareBlock spare;
    return spare;
}
#endif

}  // namespace

void* AllocateLargeBlock(size_t bytes) noexcept {
    if (!Mapped(bytes)) return std::malloc(bytes > 0 ? bytes : 1);
#ifndef _WIN32
    const size_t rounded = mfsupport::HugePageRounded(bytes);
    SpareBlock& spare = Spare();
    if (spare.block != nullptr && spare.mapped >= rounded && spare.mapped / 2 <= rounded) {
        // Its pages past the size asked are returned, so the block is freed as any other.
        auto* block = static_cast<uint8_t*>(spare.block);
        if (spare.mapped > rounded) munmap(block + rounded, spare.mapped - rounded);
        spare.block = nullptr;
        spare.mapped = 0;
        return block;
    }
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
    const size_t rounded = mfsupport::HugePageRounded(bytes);
    if (rounded > kKeptMapping) {
        munmap(block, rounded);
        return;
    }
    SpareBlock& spare = Spare();
    if (spare.block != nullptr) munmap(spare.block, spare.mapped);
    spare.block = block;
    spare.mapped = rounded;
#endif
}

}  // namespace mfhost
