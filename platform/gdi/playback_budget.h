// The work and memory one metafile playback may spend, in proportion to its picture and
// its file rather than to numbers inside the file (the allowances are in input_limits.h).
//
// Bytes reserved count what regions, paths, saved DC states and palettes are made to
// hold; a buffer that lives only while one record plays (a decoded bitmap, a flood fill's
// marks) is checked against what is left instead (FitsBytes). Work counts pixels painted
// and decoded, rows scanned times edges, region rectangles combined, spans and pieces
// made. Both only grow during a playback. Once either passes its limit the budget is
// spent: every later reservation is refused, and the player stops after the record that
// spent it. Outside a playback nothing is counted and nothing refused.
#ifndef METAFILTER_GDI_PLAYBACK_BUDGET_H
#define METAFILTER_GDI_PLAYBACK_BUDGET_H

#include <cstdint>

namespace gdi {

struct BudgetCounters {
    uint64_t bytesReserved = 0;
    uint64_t work = 0;
    uint64_t bytesLimit = 0;
    uint64_t workLimit = 0;
    uint64_t peakBytes = 0;  // the most held at once: reserved plus one record's buffer
    bool spent = false;
};

// Holds the budget of one playback on this thread for its lifetime. A playback inside
// another (none today) shares the outer one.
class PlaybackBudget {
public:
    PlaybackBudget(uint64_t rasterPixels, uint64_t fileBytes) noexcept;
    ~PlaybackBudget();
    PlaybackBudget(const PlaybackBudget&) = delete;
    PlaybackBudget& operator=(const PlaybackBudget&) = delete;

private:
    bool outermost_;
};

// Counts `bytes` reserved; false when the budget is (or now becomes) spent.
bool ReserveBytes(uint64_t bytes) noexcept;
// Counts `units` of work; false when the budget is (or now becomes) spent.
bool ChargeWork(uint64_t units) noexcept;
// Whether a buffer of `bytes`, freed before the record ends, fits beside what is
// reserved; one that does not spends the budget. Nothing is counted.
bool FitsBytes(uint64_t bytes) noexcept;
// True once the current playback's budget is spent.
bool BudgetSpent() noexcept;

// The counters of the playback running on this thread, or of the last one that ran.
BudgetCounters CurrentBudget() noexcept;

// The factor METAFILTER_BUDGET sets (a positive number; 1 when unset or unusable).
double BudgetScale() noexcept;

}  // namespace gdi

#endif
