// PlayMetaFile: walks the records of a WMF and plays each through its handler.
//
// A record whose size is below the 3-word head or runs past the bytes ends playback, as
// does META_EOF. Each handler checks its own parameter count before reading; a record too
// short for its handler is skipped. Objects the records create are deleted, and the DC's
// own pen, brush, font and palette selected back, when playback ends.
#include "gdi_diagnostics.h"
#include "playback_budget.h"
#include "playback_stats.h"
#include "wmf/wmf_file.h"
#include "wmf/wmf_playback.h"

namespace gdi::wmf {
namespace {

constexpr uint16_t kMetaEof = 0x0000;

const HandlerEntry* const kGroups[] = {kStateHandlers, kDrawHandlers, kObjectHandlers, kBitmapHandlers, kTextHandlers};

// GDI matches a function on its low byte, which is unique among the record types.
const HandlerEntry* Find(uint16_t function) {
    static const Handlers::Index index(kGroups);
    return index.Find(function, true);
}

// Records are framed by their size in words and their function; META_EOF ends the
// records whatever its size, and a size below the 3-word head or past the bytes is
// malformed.
struct Framing {
    static constexpr size_t kHeadBytes = 6;
    static constexpr bool kCountsEnd = false;
    Playback& p;
    const uint8_t* end;  // of the metafile's bytes

    RecordHead Head(const std::vector<uint8_t>& b, size_t pos) const {
        uint32_t sizeWords = le::U32(b.data(), b.size(), pos);
        uint16_t function = le::U16(b.data(), b.size(), pos + 4);
        if (function == kMetaEof) return {RecordHead::End, function, 0};
        if (sizeWords < 3 || sizeWords > (b.size() - pos) / 2) return {RecordHead::Malformed, function, 0};
        return {RecordHead::Playable, function, static_cast<size_t>(sizeWords) * 2};
    }
    RecordOutcome Play(const RecordHead& head, const uint8_t* at) const {
        Record rec{static_cast<uint16_t>(head.type), at + 6, head.bytes - 6, static_cast<uint32_t>(head.bytes / 2),
                   static_cast<size_t>(end - (at + head.bytes))};
        return RunHandler(Find(rec.function), p, rec);
    }
};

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
    PlaybackBudget budget(SurfacePixels(dc->surface), file->bytes.size());
    Playback p{hdc, dc.get(), {}};
    try {
        p.objects.assign(file->objectCount, nullptr);
    } catch (...) {
        return FALSE;
    }
    HGDIOBJ pen = dc->state.penHandle, brush = dc->state.brushHandle, font = dc->state.fontHandle;
    HPALETTE palette = dc->state.paletteHandle;

    Framing framing{p, file->bytes.data() + file->bytes.size()};
    LoopEnd end = PlayRecords(file->bytes, kWmfHeaderBytes, framing);
    // Records that end at the end of the bytes, without META_EOF, are a whole metafile.
    BOOL complete = end == LoopEnd::EndRecord || end == LoopEnd::BytesEnded;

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
