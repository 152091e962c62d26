// SaveDC and RestoreDC: a stack of whole states.
#include "platform/gdi/dc/dc.h"

using namespace gdi;

namespace {

// Keeps a runaway SaveDC loop in a metafile from growing the stack without end.
constexpr size_t kMaxSavedStates = 1u << 16;

}  // namespace

extern "C" {

int WINAPI SaveDC(HDC hdc) {
    auto dc = LookupDc(hdc);
    if (!dc || dc->saved.size() >= kMaxSavedStates) return 0;
    try {
        dc->saved.push_back(dc->state);
    } catch (...) {
        return 0;
    }
    return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    auto dc = LookupDc(hdc);
    if (!dc || nSavedDC == 0) return FALSE;
    long long depth = static_cast<long long>(dc->saved.size());
    long long level = nSavedDC > 0 ? nSavedDC : depth + nSavedDC + 1;
    if (level < 1 || level > depth || level <= static_cast<long long>(dc->restoreFloor)) return FALSE;
    dc->state = std::move(dc->saved[static_cast<size_t>(level - 1)]);
    dc->saved.resize(static_cast<size_t>(level - 1));
    UpdateEffectiveClip(*dc);
    return TRUE;
}

}  // extern "C"
