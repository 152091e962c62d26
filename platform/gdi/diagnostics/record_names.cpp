// Names of record types for the playback diagnostics.
#include "emf/emf_playback.h"
#include "gdi_diagnostics.h"
#include "wmf/wmf_playback.h"

extern "C" const char* GdiRecordName(BOOL enhanced, uint32_t recordType) {
    if (enhanced)
        return recordType == 1 ? "EMR_HEADER" : recordType == 14 ? "EMR_EOF" : gdi::emf::RecordName(recordType);
    // Larger values yield null before the cast to 16 bits, which would otherwise turn 0x10201 into
    // 0x0201 and name the wrong record.
    return recordType == 0       ? "META_EOF"
           : recordType > 0xFFFF ? nullptr
                                 : gdi::wmf::RecordName(static_cast<uint16_t>(recordType));
}
