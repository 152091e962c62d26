// The small kernel32/user32 functions the module calls, with Windows' documented results.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "platform_test.h"
#include "windows_api.h"
#include "input_limits.h"

namespace {

// Matches what a 32-bit process could ever obtain; guards against absurd requests.
constexpr SIZE_T kMaxGlobalBlock = mf_limits::kMaxGlobalBlock;

// The handle GlobalAlloc gives out is the address of this header, while the caller's bytes sit in
// a separate allocation. A handle is therefore never usable as the memory itself, even for a
// GMEM_FIXED block: the address comes from GlobalLock.
struct GlobalBlock {
    uint32_t magic;
    UINT flags;
    SIZE_T size;
    int lockCount;
    unsigned char* data;
};
constexpr uint32_t kGlobalMagic = 0x474C424Bu;

// Goes up only once a header and its data both exist, and down in GlobalFree, so a test can
// compare the count before and after a run to find leaks.
std::atomic<int> g_liveGlobalBlocks{0};
thread_local DWORD t_lastError = 0;

std::mutex& DebugMutex() {
    static std::mutex m;
    return m;
}
std::string& DebugText() {
    static std::string s;
    return s;
}

// Gives null for a null handle or a header without the magic, and each caller turns that into its
// own failure result. The magic is read through the handle, so a non-null handle has to point at
// readable memory.
GlobalBlock* BlockFromHandle(HGLOBAL h) {
    auto* b = static_cast<GlobalBlock*>(h);
    if (b == nullptr || b->magic != kGlobalMagic) return nullptr;
    return b;
}

}  // namespace

extern "C" {

// Multiplies in 64 bits, where the product of two ints fits, and rounds by adding half the divisor
// before dividing. For 7 * 1 / 2 that is (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    int64_t product = static_cast<int64_t>(nNumber) * nNumerator;
    int64_t d = nDenominator;
    // Round half away from zero on the magnitudes, then restore the sign.
    bool negative = (product < 0) != (d < 0);
    // Adding 1 before negating and again afterwards keeps the signed negation in range: -5 becomes
    // -(-4) + 1 = 5.
    uint64_t p = product < 0 ? static_cast<uint64_t>(-(product + 1)) + 1 : static_cast<uint64_t>(product);
    uint64_t q = d < 0 ? static_cast<uint64_t>(-d) : static_cast<uint64_t>(d);
    uint64_t result = (p + q / 2) / q;
    // Only magnitudes up to INT32_MAX count as fitting, for either sign, as on the
    // reference platform: a quotient of exactly INT32_MIN gives -1 as well.
    if (result > static_cast<uint64_t>(INT32_MAX)) return -1;
    return negative ? -static_cast<int>(result) : static_cast<int>(result);
}

LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
    if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
    // The + 1 takes the terminator along, so the destination needs strlen + 1 bytes; memmove
    // allows the two strings to overlap.
    std::memmove(lpString1, lpString2, std::strlen(lpString2) + 1);
    return lpString1;
}

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (lprc == nullptr) return FALSE;
    lprc->left = xLeft;
    lprc->top = yTop;
    lprc->right = xRight;
    lprc->bottom = yBottom;
    return TRUE;
}

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    // The fault check comes first, so a request that is too large still counts as one of the calls
    // PlatformTestFailNth counts down.
    if (PlatformTestShouldFail("GlobalAlloc") || dwBytes > kMaxGlobalBlock) {
        t_lastError = 8;  // ERROR_NOT_ENOUGH_MEMORY
        return nullptr;
    }
    auto* block = new (std::nothrow) GlobalBlock{kGlobalMagic, uFlags, dwBytes, 0, nullptr};
    if (block == nullptr) return nullptr;
    // A zero-byte request still gets storage so that a lock yields a distinct pointer.
    SIZE_T allocSize = dwBytes ? dwBytes : 1;
    block->data =
        static_cast<unsigned char*>((uFlags & GMEM_ZEROINIT) ? std::calloc(allocSize, 1) : std::malloc(allocSize));
    if (block->data == nullptr) {
        delete block;
        t_lastError = 8;
        return nullptr;
    }
    g_liveGlobalBlocks.fetch_add(1);
    return block;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
    GlobalBlock* b = BlockFromHandle(hMem);
    // A bad handle ends the test before the fault check, so such a call does not use up an armed
    // countdown.
    if (b == nullptr || PlatformTestShouldFail("GlobalLock")) {
        t_lastError = 6;  // ERROR_INVALID_HANDLE
        return nullptr;
    }
    // Only moveable blocks count their locks; a fixed block stays at 0, and unlocking it returns
    // FALSE.
    if (b->flags & GMEM_MOVEABLE) b->lockCount++;
    return b->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
    GlobalBlock* b = BlockFromHandle(hMem);
    if (b == nullptr) {
        t_lastError = 6;
        return FALSE;
    }
    if (b->lockCount > 0) b->lockCount--;
    // FALSE also means that the last lock is gone, so the error code tells the cases apart: 0
    // here, 6 for a bad handle. After two locks the first unlock returns TRUE and the second
    // FALSE.
    t_lastError = 0;
    return b->lockCount > 0 ? TRUE : FALSE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
    GlobalBlock* b = BlockFromHandle(hMem);
    if (b == nullptr) return hMem;
    b->magic = 0;
    std::free(b->data);
    delete b;
    g_liveGlobalBlocks.fetch_sub(1);
    return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
    GlobalBlock* b = BlockFromHandle(hMem);
    // This is the size that was asked for: a zero-byte block reports 0 although one byte was
    // allocated, the same answer as for a bad handle.
    return b ? b->size : 0;
}

void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
    if (lpOutputString == nullptr) return;
    std::lock_guard<std::mutex> lock(DebugMutex());
    DebugText() += lpOutputString;
    if (std::getenv("METAFILTER_DEBUG_OUTPUT") != nullptr) std::fputs(lpOutputString, stderr);
}

DWORD WINAPI GetLastError(void) { return t_lastError; }
void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
    if (lpFileName == nullptr || std::remove(lpFileName) != 0) {
        t_lastError = ERROR_FILE_NOT_FOUND;
        return FALSE;
    }
    return TRUE;
}


int PlatformTestLiveGlobalBlocks(void) { return g_liveGlobalBlocks.load(); }

// Returns the full length whatever was copied, so a call with a null buffer measures the text.
// With 10 characters stored and a capacity of 4, it copies 3, adds the terminator and returns 10.
size_t PlatformTestDebugOutput(char* buffer, size_t capacity) {
    std::lock_guard<std::mutex> lock(DebugMutex());
    const std::string& text = DebugText();
    if (buffer != nullptr && capacity > 0) {
        size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return text.size();
}

void PlatformTestClearDebugOutput(void) {
    std::lock_guard<std::mutex> lock(DebugMutex());
    DebugText().clear();
}

}  // extern "C"
