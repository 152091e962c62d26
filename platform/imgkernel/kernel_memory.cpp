// Memory blocks: zeroed heap blocks, tracked so that a stray or repeated free is ignored
// instead of corrupting the heap, and so that tests can see what is still live.
#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "kernel_api.h"
#include "kernel_accounting.h"
#include "input_limits.h"

namespace {

// What a 32-bit host could ever obtain in one block.
constexpr int32_t kMaxBlock = mf_limits::kMaxKernelBlock;

struct BlockSet {
    std::mutex mutex;
    std::unordered_set<void*> live;
};

BlockSet& Blocks() {
    static BlockSet set;
    return set;
}

}  // namespace

extern "C" {

void* KernelAllocMemory(int32_t size) {
    if (imgkernel::CallFails(KERNEL_TEST_ALLOC_MEMORY)) return nullptr;
    if (size < 0 || size > kMaxBlock) return nullptr;
    // A zero-byte request still gets a distinct block, to be freed like any other.
    void* block = std::calloc(size > 0 ? static_cast<size_t>(size) : 1, 1);
    if (block == nullptr) return nullptr;
    BlockSet& set = Blocks();
    {
        std::lock_guard<std::mutex> lock(set.mutex);
        try {
            set.live.insert(block);
        } catch (...) {
            std::free(block);
            return nullptr;
        }
    }
    imgkernel::CountLive(imgkernel::Live::MemoryBlocks, 1);
    return block;
}

void KernelFreeMemory(void* block) {
    if (block == nullptr) return;
    BlockSet& set = Blocks();
    {
        std::lock_guard<std::mutex> lock(set.mutex);
        if (set.live.erase(block) == 0) return;
    }
    std::free(block);
    imgkernel::CountLive(imgkernel::Live::MemoryBlocks, -1);
}

}  // extern "C"
