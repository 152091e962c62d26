/*
 * Copies the engine's playback diagnostics into a report of plain strings and numbers. Records and
 * fonts are each sized by a call with a null buffer, then fetched by a second. Budgets come last,
 * and are reported only when records were stopped.
 */
#include "playback_report.h"

#include <cstdio>

#include "gdi_diagnostics.h"

namespace mfhost {

namespace {

// Any value other than the three cases reads as "missing".
const char* MatchName(uint32_t match) {
    switch (match) {
        case GDI_FONT_NAMED: return "named";
        case GDI_FONT_SUBSTITUTE: return "substitute";
        case GDI_FONT_CLOSEST: return "closest";
        default: return "missing";
    }
}

}  // namespace

PlaybackReport LastPlaybackReport() {
    PlaybackReport report;
    report.available = true;
    BOOL enhanced = FALSE;
    std::vector<GdiRecordCount> counts(GdiLastPlaybackCounts(nullptr, 0, &enhanced));
    counts.resize(GdiLastPlaybackCounts(counts.data(), counts.size(), &enhanced));
    for (const GdiRecordCount& c : counts) {
        RecordTally t;
        if (const char* name = GdiRecordName(enhanced, c.recordType)) {
            t.name = name;
        } else {
            // Prefix, eight hex digits and terminator take at most 18 bytes, so 32 cannot
            // truncate.
            char text[32];
            std::snprintf(text, sizeof text, "record 0x%X", c.recordType);
            t.name = text;
        }
        t.type = c.recordType;
        t.played = c.handled;
        t.skipped = c.skipped;
        t.malformed = c.malformed;
        report.records.push_back(std::move(t));
    }
    std::vector<GdiFontUse> fonts(GdiLastPlaybackFonts(nullptr, 0));
    fonts.resize(GdiLastPlaybackFonts(fonts.data(), fonts.size()));
    for (const GdiFontUse& f : fonts) report.fonts.push_back({f.face, f.family, MatchName(f.match)});
    GdiBudgetReport budget{};
    if (GdiLastPlaybackBudget(&budget) && budget.recordsStopped != 0) {
        // Usage exactly at the limit is not a hit: 100 of 100 is left out, 101 is listed.
        if (budget.bytesReserved > budget.bytesLimit) report.budgetsHit.push_back("memory");
        if (budget.work > budget.workLimit) report.budgetsHit.push_back("work");
        report.recordsStopped = budget.recordsStopped;
    }
    return report;
}

}  // namespace mfhost
