// What the last load on this thread did not draw, as the engine's diagnostics tell it:
// records played, skipped (no handler) and malformed (refused by the bounds checks) by
// type, and the fonts its text asked for and got. The module plays on the thread that
// calls fltLoad, and our platform library keeps these per thread, so a host reads them
// right after the load on the same thread; nothing passes through the module's three
// functions. Against real Windows there is no such report (available is false).
#ifndef METAFILTER_HOST_PLAYBACK_REPORT_H
#define METAFILTER_HOST_PLAYBACK_REPORT_H

#include <cstdint>
#include <string>
#include <vector>

namespace mfhost {

struct RecordTally {
    std::string name;  // "EMR_POLYGON16", or "record 0x1234" for a type without a name
    uint32_t type = 0;
    uint32_t played = 0;
    uint32_t skipped = 0;
    uint32_t malformed = 0;
};

struct FontUse {
    std::string face;    // as the metafile asked for it ("" for the default font)
    std::string family;  // what drew it; empty when nothing could
    std::string match;   // "named", "substitute", "closest" or "missing"
};

struct PlaybackReport {
    bool available = false;
    std::vector<RecordTally> records;  // by record type
    std::vector<FontUse> fonts;
    // The playback budgets that stopped the playback ("memory", "work"), and how many
    // records were left unplayed then (the one that spent the budget included).
    std::vector<std::string> budgetsHit;
    uint32_t recordsStopped = 0;
    uint32_t Played() const;
    uint32_t Skipped() const;
    uint32_t Malformed() const;
};

// The report of the last playback on the calling thread.
PlaybackReport LastPlaybackReport();

}  // namespace mfhost

#endif
