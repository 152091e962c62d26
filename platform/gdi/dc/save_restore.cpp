// SaveDC and RestoreDC: a stack of states, sharing unchanged regions and paths.
#include "dc/dc.h"
#include "objects/handle_table.h"
#include "input_limits.h"

using namespace gdi;

namespace {

// Keeps a runaway SaveDC loop in a metafile from growing the stack without end.
constexpr size_t kMaxSavedStates = mf_limits::kMaxSavedStates;

// A saved state selects its objects again by handle: one deleted since the save cannot be
// selected, and the object the DC holds now stays, as GDI restores.
template <typename Handle, typename Object>
void KeepIfDeleted(Handle& savedHandle, Object& saved, Handle current, const Object& currentObject, ObjectKind kind) {
    if (savedHandle == nullptr || KindOf(reinterpret_cast<uintptr_t>(savedHandle)) == kind) return;
    savedHandle = current;
    saved = currentObject;
}

}  // namespace

extern "C" {

int WINAPI SaveDC(HDC hdc) {
    auto dc = LookupDc(hdc);
    // The regions and the path are shared with the saved copy: the state's own fields are
    // what a save costs until one of them changes.
    if (!dc || dc->saved.size() >= kMaxSavedStates || !ReserveBytes(sizeof(DcState))) return 0;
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
    DcState& back = dc->saved[static_cast<size_t>(level - 1)];
    const DcState& now = dc->state;
    KeepIfDeleted(back.penHandle, back.pen, now.penHandle, now.pen, ObjectKind::Pen);
    KeepIfDeleted(back.brushHandle, back.brush, now.brushHandle, now.brush, ObjectKind::Brush);
    KeepIfDeleted(back.fontHandle, back.font, now.fontHandle, now.font, ObjectKind::Font);
    dc->state = std::move(back);
    dc->saved.resize(static_cast<size_t>(level - 1));
    UpdateEffectiveClip(*dc);
    return TRUE;
}

}  // extern "C"
