// PlayMetaFile: walks the records of a WMF and plays each through its handler.
//
// A record whose size is below the 3-word head or runs past the bytes ends playback, as
// does META_EOF. Each handler checks its own parameter count before reading; a record too
// short for its handler is skipped. Objects the records create are deleted, and the DC's
// own pen, brush, font and palette selected back, when playback ends.
#include <array>

#include "gdi_diagnostics.h"
#include "playback_budget.h"
#include "playback_stats.h"
#include "wmf/wmf_file.h"
#include "wmf/wmf_playback.h"

namespace gdi::wmf {
namespace {

constexpr uint16_t kMetaEof = 0x0000;

const HandlerEntry* const kGroups[] = {kStateHandlers, kDrawHandlers, kObjectHandlers, kBitmapHandlers, kTextHandlers};

const HandlerEntry* Find(uint16_t function) {
    for (const HandlerEntry* group : kGroups)
        for (const HandlerEntry* e = group; e->name != nullptr; ++e)
            if (e->function == function) return e;
    // GDI matches on the low byte, which is unique among the record types.
    for (const HandlerEntry* group : kGroups)
        for (const HandlerEntry* e = group; e->name != nullptr; ++e)
            if ((e->function & 0xFF) == (function & 0xFF)) return e;
    return nullptr;
}

// Records from `pos` up to META_EOF or the first malformed one: those a spent budget
// leaves unplayed.
uint32_t RecordsLeft(const std::vector<uint8_t>& b, size_t pos) {
    uint32_t n = 0;
    while (pos + 6 <= b.size()) {
        uint32_t sizeWords = le::U32(b.data(), b.size(), pos);
        uint16_t function = le::U16(b.data(), b.size(), pos + 4);
        if (function == kMetaEof || sizeWords < 3 || sizeWords > (b.size() - pos) / 2) break;
        ++n;
        pos += static_cast<size_t>(sizeWords) * 2;
    }
    return n;
}

}  // namespace

void AddObject(Playback& p, HGDIOBJ object) {
    for (HGDIOBJ& slot : p.objects) {
        if (slot == nullptr) {
            slot = object;
            return;
        }
    }
    if (object != nullptr) DeleteObject(object);
}

HGDIOBJ ObjectAt(const Playback& p, uint16_t index) { return index < p.objects.size() ? p.objects[index] : nullptr; }

}  // namespace gdi::wmf

using namespace gdi;
using namespace gdi::wmf;

extern "C" {

BOOL WINAPI PlayMetaFile(HDC hdc, HMETAFILE hmf) {
    auto dc = LookupDc(hdc);
    auto file = LookupWmf(hmf);
    if (!dc || !file) return FALSE;
    BeginPlaybackStats(false);
    PlaybackBudget budget(SurfaceBytes(dc->surface), file->bytes.size());
    Playback p{hdc, dc.get(), {}};
    try {
        p.objects.assign(file->objectCount, nullptr);
    } catch (...) {
        return FALSE;
    }
    HGDIOBJ pen = dc->state.penHandle, brush = dc->state.brushHandle, font = dc->state.fontHandle;
    HPALETTE palette = dc->state.paletteHandle;

    const std::vector<uint8_t>& b = file->bytes;
    size_t pos = kWmfHeaderBytes;
    BOOL complete = FALSE;
    while (pos + 6 <= b.size()) {
        uint32_t sizeWords = le::U32(b.data(), b.size(), pos);
        uint16_t function = le::U16(b.data(), b.size(), pos + 4);
        if (function == kMetaEof) {
            complete = TRUE;
            break;
        }
        if (sizeWords < 3 || sizeWords > (b.size() - pos) / 2) {
            CountRecord(function, RecordOutcome::Malformed);
            break;
        }
        Record rec{function, &b[pos + 6], static_cast<size_t>(sizeWords) * 2 - 6, sizeWords,
                   b.size() - pos - static_cast<size_t>(sizeWords) * 2};
        const HandlerEntry* entry = Find(function);
        RecordOutcome outcome = RecordOutcome::Skipped;
        if (entry != nullptr && entry->handler != nullptr) {
            Result r = Result::Unsupported;
            try {
                r = entry->handler(p, rec);
            } catch (...) {
                r = Result::Malformed;
            }
            outcome = r == Result::Played      ? RecordOutcome::Handled
                      : r == Result::Malformed ? RecordOutcome::Malformed
                                               : RecordOutcome::Skipped;
        }
        CountRecord(function, outcome);
        pos += static_cast<size_t>(sizeWords) * 2;
        if (BudgetSpent()) {
            CountStopped(1 + RecordsLeft(b, pos));
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            break;
        }
    }
    if (pos + 6 > b.size() && !BudgetSpent()) complete = TRUE;  // the bytes ended at a record boundary

    SelectObject(hdc, pen);
    SelectObject(hdc, brush);
    SelectObject(hdc, font);
    SelectPalette(hdc, palette, FALSE);
    for (HGDIOBJ object : p.objects)
        if (object != nullptr) DeleteObject(object);
    return complete;
}

}  // extern "C"

namespace gdi::wmf {

const char* RecordName(uint16_t function) {
    const HandlerEntry* e = Find(function);
    return e ? e->name : nullptr;
}

}  // namespace gdi::wmf
