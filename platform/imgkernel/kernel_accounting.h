// The kernel's own bookkeeping behind kernel_test.h: live counts and armed failures.
#ifndef METAFILTER_IMGKERNEL_ACCOUNTING_H
#define METAFILTER_IMGKERNEL_ACCOUNTING_H

#include <cstdint>

#include "kernel_test.h"

namespace imgkernel {

enum class Live { Files, MemoryBlocks, Bitmaps, DCs, Count };

void CountLive(Live what, int delta) noexcept;

// Counts one call of the service; true when this is the call that must fail.
bool CallFails(KernelTestService service) noexcept;

void NoteRead(int32_t count) noexcept;
void NoteOpen(int32_t openFlags, int32_t permission) noexcept;

}  // namespace imgkernel

#endif
