// Memory for the large blocks a conversion fills once, such as the rows of a picture kept
// until a PNG can start: from half a megabyte up a mapping of its own, aligned and rounded
// up to whole 2 MB so that the system can hold it in huge pages where it allows them.
// Filling fresh 4 KB pages costs a fault each (about 2 us where measured, more than the
// filling); a huge page costs one per 2 MB. The last such block a thread frees is kept
// for its next one of about that size, which then costs no faults; a block comes with
// whatever bytes it holds, as from malloc.
#ifndef METAFILTER_HOST_LARGE_BLOCK_H
#define METAFILTER_HOST_LARGE_BLOCK_H

#include <cstddef>
#include <new>

namespace mfhost {

void* AllocateLargeBlock(size_t bytes) noexcept;  // nullptr when there is no memory
void FreeLargeBlock(void* block, size_t bytes) noexcept;  // BYTES as allocated

// For containers: std::vector<uint8_t, LargeBlockAllocator<uint8_t>>.
template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* p = AllocateLargeBlock(n * sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace mfhost

#endif
