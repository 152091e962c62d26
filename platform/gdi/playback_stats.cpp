#include "playback_stats.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "gdi_diagnostics.h"
#include "playback_budget.h"
#include "vector/vector_capture.h"

namespace gdi {
namespace {

// Counted at every record, so the common types go straight to a slot by their low byte
// (every EMF type, and the WMF functions, which differ in it); another type that falls on
// a taken slot goes to the map.
constexpr size_t kDirectSlots = 256;

bool Empty(const GdiRecordCount& c) { return (c.handled | c.skipped | c.malformed) == 0; }

struct Report {
    bool enhanced = false;
    uint32_t stopped = 0;
    GdiRecordCount direct[kDirectSlots] = {};
    std::map<uint32_t, GdiRecordCount> counts;
    std::vector<std::tuple<std::string, std::string, uint32_t>> fonts;  // a few per file
};

// Taking the array by reference keeps its size known to sizeof. If the cut would fall on the
// second byte of a two-byte character, n steps back one and the whole character is dropped.
void CopyName(char (&to)[GDI_FONT_NAME_SIZE], const std::string& from) {
    size_t n = std::min(from.size(), sizeof to - 1);
    // Cut at a character boundary, not inside a UTF-8 sequence.
    while (n > 0 && n < from.size() && (static_cast<unsigned char>(from[n]) & 0xC0) == 0x80) --n;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

Report& ThisThread() {
    thread_local Report report;
    return report;
}

}  // namespace

void BeginPlaybackStats(bool enhanced) noexcept {
    Report& r = ThisThread();
    r.enhanced = enhanced;
    r.stopped = 0;
    std::memset(r.direct, 0, sizeof r.direct);
    r.counts.clear();
    r.fonts.clear();
}

void NoteFontUse(const std::string& face, const std::string& family, uint32_t match) noexcept {
    try {
        auto& fonts = ThisThread().fonts;
        auto use = std::make_tuple(face, family, match);
        // Only an exact repeat of all three values is dropped, so one face found in two ways gives
        // two entries.
        if (std::find(fonts.begin(), fonts.end(), use) == fonts.end()) fonts.push_back(std::move(use));
    } catch (...) {
        // As for the counts.
    }
}

void CountRecord(uint32_t type, RecordOutcome outcome) noexcept {
    Report& r = ThisThread();
    vector::AttributeIslands(type, r.enhanced);
    GdiRecordCount* c = &r.direct[type % kDirectSlots];
    if (!Empty(*c) && c->recordType != type) {
        try {
            c = &r.counts[type];
        } catch (...) {
            return;  // a lost count is only a lost statistic
        }
    }
    c->recordType = type;
    if (outcome == RecordOutcome::Handled) c->handled++;
    if (outcome == RecordOutcome::Skipped) c->skipped++;
    if (outcome == RecordOutcome::Malformed) c->malformed++;
}

// The counts of both kinds of slot, sorted by record type.
std::vector<GdiRecordCount> SortedCounts(const Report& r) {
    std::vector<GdiRecordCount> all;
    all.reserve(kDirectSlots + r.counts.size());
    for (const GdiRecordCount& c : r.direct)
        if (!Empty(c)) all.push_back(c);
    for (const auto& entry : r.counts) all.push_back(entry.second);
    std::sort(all.begin(), all.end(),
              [](const GdiRecordCount& a, const GdiRecordCount& b) { return a.recordType < b.recordType; });
    return all;
}

// Replaces the earlier value instead of adding to it.
void CountStopped(uint32_t records) noexcept { ThisThread().stopped = records; }

}  // namespace gdi

extern "C" BOOL GdiLastPlaybackBudget(GdiBudgetReport* report) {
    if (report == nullptr) return FALSE;
    const gdi::BudgetCounters c = gdi::CurrentBudget();
    report->bytesReserved = c.bytesReserved > c.peakBytes ? c.bytesReserved : c.peakBytes;
    report->bytesLimit = c.bytesLimit;
    report->work = c.work;
    report->workLimit = c.workLimit;
    report->recordsStopped = gdi::ThisThread().stopped;
    return TRUE;
}

extern "C" size_t GdiLastPlaybackCounts(GdiRecordCount* counts, size_t capacity, BOOL* enhanced) {
    const auto& r = gdi::ThisThread();
    if (enhanced) *enhanced = r.enhanced ? TRUE : FALSE;
    try {
        const std::vector<GdiRecordCount> all = gdi::SortedCounts(r);
        for (size_t i = 0; counts != nullptr && i < all.size() && i < capacity; ++i) counts[i] = all[i];
        return all.size();
    } catch (...) {
        return 0;  // as for a lost count
    }
}

// Follows the same size convention as the counts; names too long for their fields arrive
// shortened.
extern "C" size_t GdiLastPlaybackFonts(GdiFontUse* uses, size_t capacity) {
    const auto& fonts = gdi::ThisThread().fonts;
    for (size_t i = 0; uses != nullptr && i < fonts.size() && i < capacity; ++i) {
        gdi::CopyName(uses[i].face, std::get<0>(fonts[i]));
        gdi::CopyName(uses[i].family, std::get<1>(fonts[i]));
        uses[i].match = std::get<2>(fonts[i]);
    }
    return fonts.size();
}
