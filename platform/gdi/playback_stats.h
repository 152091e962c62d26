// Per-thread counts of what the last metafile playback did with each record type.
#ifndef METAFILTER_GDI_PLAYBACK_STATS_H
#define METAFILTER_GDI_PLAYBACK_STATS_H

#include <cstdint>

namespace gdi {

enum class RecordOutcome { Handled, Skipped, Malformed };

// Starts a fresh report for a playback on this thread.
void BeginPlaybackStats(bool enhanced) noexcept;
void CountRecord(uint32_t type, RecordOutcome outcome) noexcept;

}  // namespace gdi

#endif
