#include "playback_stats.h"

#include <algorithm>
#include <map>

#include "gdi_diagnostics.h"

namespace gdi {
namespace {

struct Report {
    bool enhanced = false;
    std::map<uint32_t, GdiRecordCount> counts;
};

Report& ThisThread() {
    thread_local Report report;
    return report;
}

}  // namespace

void BeginPlaybackStats(bool enhanced) noexcept {
    Report& r = ThisThread();
    r.enhanced = enhanced;
    r.counts.clear();
}

void CountRecord(uint32_t type, RecordOutcome outcome) noexcept {
    try {
        GdiRecordCount& c = ThisThread().counts[type];
        c.recordType = type;
        if (outcome == RecordOutcome::Handled) c.handled++;
        if (outcome == RecordOutcome::Skipped) c.skipped++;
        if (outcome == RecordOutcome::Malformed) c.malformed++;
    } catch (...) {
        // A lost count is only a lost statistic.
    }
}

}  // namespace gdi

extern "C" size_t GdiTestLastPlaybackCounts(GdiRecordCount* counts, size_t capacity, BOOL* enhanced) {
    const auto& r = gdi::ThisThread();
    if (enhanced) *enhanced = r.enhanced ? TRUE : FALSE;
    size_t i = 0;
    for (const auto& entry : r.counts) {
        if (counts != nullptr && i < capacity) counts[i] = entry.second;
        ++i;
    }
    return r.counts.size();
}
