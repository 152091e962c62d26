/*
 * Sums one tally field over the records on every call, so totals follow the list and are 0 when it
 * is empty.
 */
#include "playback_report.h"

namespace mfhost {

uint32_t PlaybackReport::Played() const {
    uint32_t n = 0;
    for (const RecordTally& t : records) n += t.played;
    return n;
}

uint32_t PlaybackReport::Skipped() const {
    uint32_t n = 0;
    for (const RecordTally& t : records) n += t.skipped;
    return n;
}

uint32_t PlaybackReport::Malformed() const {
    uint32_t n = 0;
    for (const RecordTally& t : records) n += t.malformed;
    return n;
}

}  // namespace mfhost
