// PlayEnhMetaFile: maps the picture frame onto the output rectangle and plays the
// records in a state of their own.
//
// The frame (0.01 mm) is turned into reference-device pixels with the header's device
// size in pixels and millimetres, then scaled onto the rectangle, which is in the DC's
// logical units. Records run with a default DC state whose fixed map modes measure the
// reference device; the DC's clip at the start becomes the meta region that no record
// can leave. Afterwards the DC's own state comes back whole, and every object the
// records created is deleted. A record whose size is not a multiple of 4, is below 8
// bytes or runs past the metafile ends playback; EMR_EOF ends it too.
#include <algorithm>

#include "dc/mapping.h"
#include "emf/emf_file.h"
#include "emf/emf_playback.h"
#include "objects/stock_objects.h"
#include "playback_budget.h"
#include "playback_stats.h"

namespace gdi::emf {
namespace {

constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrHeader = 1;

const HandlerEntry* const kGroups[] = {kStateHandlers,  kDrawHandlers,       kObjectHandlers,
                                       kBitmapHandlers, kMaskedBlitHandlers, kTextHandlers};

const HandlerEntry* Find(uint32_t type) {
    static const Handlers::Index index(kGroups);
    return index.Find(type, false);
}

// Records are framed by their type and size; one whose size is not a multiple of 4, is
// below 8 bytes or runs past the metafile is malformed (checked before EMR_EOF is).
struct Framing {
    static constexpr size_t kHeadBytes = 8;
    static constexpr bool kCountsEnd = true;
    Playback& p;

    RecordHead Head(const std::vector<uint8_t>& b, size_t pos) const {
        uint32_t type = le::U32(b.data(), b.size(), pos), size = le::U32(b.data(), b.size(), pos + 4);
        if (size < 8 || size % 4 != 0 || size > b.size() - pos) return {RecordHead::Malformed, type, size};
        if (type == kEmrEof) return {RecordHead::End, type, size};
        return {RecordHead::Playable, type, size};
    }
    RecordOutcome Play(const RecordHead& head, const uint8_t* at) const {
        if (head.type == kEmrHeader) return RecordOutcome::Handled;
        return RunHandler(Find(head.type), p, Record{head.type, at, head.bytes});
    }
};

// Frame → rectangle, in device pixels of the output.
Matrix PlaybackMatrix(const EmfFile& f, const RECT& rect, const Matrix& logicalToDevice) {
    const ENHMETAHEADER& h = f.header;
    double pxPerMmX =
        h.szlMillimeters.cx > 0 && h.szlDevice.cx > 0 ? static_cast<double>(h.szlDevice.cx) / h.szlMillimeters.cx : 1;
    double pxPerMmY =
        h.szlMillimeters.cy > 0 && h.szlDevice.cy > 0 ? static_cast<double>(h.szlDevice.cy) / h.szlMillimeters.cy : 1;
    double left = h.rclFrame.left * pxPerMmX / 100.0, top = h.rclFrame.top * pxPerMmY / 100.0;
    double width = (static_cast<double>(h.rclFrame.right) - h.rclFrame.left) * pxPerMmX / 100.0;
    double height = (static_cast<double>(h.rclFrame.bottom) - h.rclFrame.top) * pxPerMmY / 100.0;
    double sx = width != 0 ? (rect.right - rect.left) / width : 1;
    double sy = height != 0 ? (rect.bottom - rect.top) / height : 1;
    Matrix toRect{sx, 0, 0, sy, rect.left - left * sx, rect.top - top * sy};
    return Compose(toRect, logicalToDevice);
}

}  // namespace

void StoreObject(Playback& p, uint32_t index, HGDIOBJ object) {
    if (index == 0 || index >= p.objects.size()) {
        if (object) DeleteObject(object);
        return;
    }
    if (p.objects[index] != nullptr) DeleteObject(p.objects[index]);
    p.objects[index] = object;
}

HGDIOBJ ObjectAt(const Playback& p, uint32_t index) {
    if (index & ENHMETA_STOCK_OBJECT) return StockObject(static_cast<int>(index & 0x7FFFFFFF));
    if (index == 0 || index >= p.objects.size()) return nullptr;
    return p.objects[index];
}

const char* RecordName(uint32_t type) {
    const HandlerEntry* e = Find(type);
    return e ? e->name : nullptr;
}

}  // namespace gdi::emf

using namespace gdi;
using namespace gdi::emf;

extern "C" BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect) {
    auto dc = LookupDc(hdc);
    auto file = LookupEmf(hmf);
    if (!dc || !file || lprect == nullptr) return FALSE;
    BeginPlaybackStats(true);
    PlaybackBudget budget(SurfacePixels(dc->surface), file->bytes.size());

    DcState outer;
    std::vector<DcState> outerStack;
    size_t outerFloor = dc->restoreFloor;
    Playback p{hdc, dc.get(), {}, Matrix::Identity()};
    try {
        outer = dc->state;
        outerStack = dc->saved;
        p.objects.assign(std::max<size_t>(file->header.nHandles, 1), nullptr);
    } catch (...) {
        return FALSE;
    }

    // A fresh state for the records, keeping the palette the caller selected.
    p.base = PlaybackMatrix(*file, *lprect, DeviceMatrix(outer));
    SharedValue<Region> meta = dc->effectiveClip;
    ResetDcState(*dc);
    dc->saved = outerStack;
    dc->restoreFloor = dc->saved.size();
    DcState& s = dc->state;
    s.mapping.SetBase(p.base);
    s.paletteHandle = outer.paletteHandle;
    s.palette = outer.palette;
    s.metaRegion = meta;
    s.mapping.SetGraphicsMode(GM_ADVANCED);  // EMF world transforms always apply
    // The fixed map modes measure the DC played into, not the metafile's reference
    // device: GDI sizes a MM_LOMETRIC millimetre by the output's own measures and only
    // then maps the reference device onto the rectangle (ResetDcState set them).
    UpdateEffectiveClip(*dc);

    Framing framing{p};
    BOOL complete = PlayRecords(file->bytes, 0, framing) == LoopEnd::EndRecord;

    dc->state = std::move(outer);
    dc->saved = std::move(outerStack);
    dc->restoreFloor = outerFloor;
    UpdateEffectiveClip(*dc);
    for (HGDIOBJ object : p.objects)
        if (object != nullptr) DeleteObject(object);
    return complete;
}
