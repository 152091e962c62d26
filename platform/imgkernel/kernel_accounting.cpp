// Live counts and fault injection. Atomics only: every service may run on any thread.
#include "kernel_accounting.h"

#include <atomic>

namespace imgkernel {
namespace {

// Keeps process-wide atomic counters that the kernel services update and the extern "C" KernelTest
// functions read or reset. A service asks CallFails once on entry, which counts the call and uses
// up one step of an armed countdown. CountLive then runs only after a resource is really gained or
// given up.
constexpr int kLiveKinds = static_cast<int>(Live::Count);
constexpr int kServices = KERNEL_TEST_SERVICE_COUNT;

std::atomic<int> g_live[kLiveKinds];
std::atomic<int> g_calls[kServices];
// Calls left before the failing one; 0 means nothing is armed.
std::atomic<int> g_countdown[kServices];
std::atomic<int32_t> g_largestRead{0};
std::atomic<int32_t> g_lastOpenFlags{0};
std::atomic<int32_t> g_lastOpenPermission{0};

bool ValidService(KernelTestService service) { return service >= 0 && service < kServices; }

}  // namespace

// Live::Count is the array's size, not a kind, so it must not be passed.
void CountLive(Live what, int delta) noexcept { g_live[static_cast<int>(what)].fetch_add(delta); }

bool CallFails(KernelTestService service) noexcept {
    if (!ValidService(service)) return false;
    // Counted before the countdown is looked at, so a call made to fail is included.
    g_calls[service].fetch_add(1);
    int left = g_countdown[service].load();
    // Decrement only while armed, so that exactly one call sees the 1 -> 0 step.
    while (left > 0) {
        // A failed exchange reloads left and the loop tests it again. Armed with 3, successive
        // calls take 3, 2 and 1, and the third returns true.
        if (g_countdown[service].compare_exchange_weak(left, left - 1)) return left == 1;
    }
    return false;
}

void NoteRead(int32_t count) noexcept {
    int32_t seen = g_largestRead.load();
    // A lost race reloads seen, so a smaller count never overwrites a larger one.
    while (count > seen && !g_largestRead.compare_exchange_weak(seen, count)) {
    }
}

// KernelOpenFile calls this before its checks, so refused opens are recorded too.
void NoteOpen(int32_t openFlags, int32_t permission) noexcept {
    g_lastOpenFlags.store(openFlags);
    g_lastOpenPermission.store(permission);
}

}  // namespace imgkernel

using imgkernel::Live;

extern "C" {

void KernelTestFailNth(KernelTestService service, int n) {
    if (!imgkernel::ValidService(service)) return;
    imgkernel::g_countdown[service].store(n > 0 ? n : 0);
}

void KernelTestReset(void) {
    for (int i = 0; i < imgkernel::kServices; ++i) {
        imgkernel::g_countdown[i].store(0);
        imgkernel::g_calls[i].store(0);
    }
    // The last open's flags and permission survive a reset.
    imgkernel::g_largestRead.store(0);
}

int KernelTestOpenFiles(void) { return imgkernel::g_live[static_cast<int>(Live::Files)].load(); }
int KernelTestLiveMemoryBlocks(void) { return imgkernel::g_live[static_cast<int>(Live::MemoryBlocks)].load(); }
int KernelTestLiveBitmaps(void) { return imgkernel::g_live[static_cast<int>(Live::Bitmaps)].load(); }
int KernelTestLiveDCs(void) { return imgkernel::g_live[static_cast<int>(Live::DCs)].load(); }

int KernelTestCallCount(KernelTestService service) {
    return imgkernel::ValidService(service) ? imgkernel::g_calls[service].load() : 0;
}

int32_t KernelTestLargestRead(void) { return imgkernel::g_largestRead.load(); }

void KernelTestLastOpen(int32_t* openFlags, int32_t* permission) {
    // Either pointer may be null when the caller wants just one value.
    if (openFlags != nullptr) *openFlags = imgkernel::g_lastOpenFlags.load();
    if (permission != nullptr) *permission = imgkernel::g_lastOpenPermission.load();
}

}  // extern "C"
