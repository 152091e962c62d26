// Per-thread counts of what the last metafile playback did with each record type.
#ifndef METAFILTER_GDI_PLAYBACK_STATS_H
#define METAFILTER_GDI_PLAYBACK_STATS_H

#include <cstdint>
#include <string>

namespace gdi {

enum class RecordOutcome { Handled, Skipped, Malformed };

// Starts a fresh report for a playback on this thread.
void BeginPlaybackStats(bool enhanced) noexcept;
void CountRecord(uint32_t type, RecordOutcome outcome) noexcept;
// A face the playback's text asked for, the family that drew it, and how it was found
// (GDI_FONT_*).
void NoteFontUse(const std::string& face, const std::string& family, uint32_t match) noexcept;
// The records a spent budget left unplayed, the one that spent it included.
void CountStopped(uint32_t records) noexcept;

}  // namespace gdi

#endif
