// What the WMF handlers share: the record being played, bounds-checked readers of its
// parameter words, and the playback's object table.
#ifndef METAFILTER_GDI_WMF_WMF_PLAYBACK_H
#define METAFILTER_GDI_WMF_WMF_PLAYBACK_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dc/dc.h"
#include "little_endian.h"

namespace gdi::wmf {

struct Record {
    uint16_t function;
    const uint8_t* params;  // parameter bytes, after the 6-byte record head
    size_t paramBytes;
    uint32_t sizeWords;         // rdSize as stored
    size_t followingBytes = 0;  // bytes of the metafile after the record

    // A parameter word that may lie past the record's end but inside the metafile, for
    // the records GDI reads beyond their size; false when it lies past the metafile.
    bool WordPastEnd(size_t word, uint16_t* out) const {
        if (word < Words()) {
            *out = U16(word);
            return true;
        }
        if (!le::Fits(paramBytes + followingBytes, 2 * word, 2)) return false;
        *out = le::U16(params, paramBytes + followingBytes, 2 * word);
        return true;
    }

    size_t Words() const { return paramBytes / 2; }
    uint16_t U16(size_t word) const { return le::U16(params, paramBytes, 2 * word); }
    int16_t I16(size_t word) const { return static_cast<int16_t>(U16(word)); }
    uint32_t U32(size_t word) const { return U16(word) | (static_cast<uint32_t>(U16(word + 1)) << 16); }
};

struct Playback {
    HDC hdc;
    Dc* dc;
    // Slots of the metafile's object table; null for a free slot.
    std::vector<HGDIOBJ> objects;
};

// Outcome of one handler: played, refused as malformed, or not supported.
enum class Result { Played, Malformed, Unsupported };

using Handler = Result (*)(Playback&, const Record&);

struct HandlerEntry {
    uint16_t function;
    const char* name;
    Handler handler;  // null: known record that is not played
};

// Stores a new object in the lowest free slot; an object that finds no slot is deleted.
void AddObject(Playback& p, HGDIOBJ object);
// The object in a slot, or null for an empty or out-of-range index.
HGDIOBJ ObjectAt(const Playback& p, uint16_t index);

// Handler tables of each group of records, ending with a {0, nullptr, nullptr} entry.
extern const HandlerEntry kStateHandlers[];
extern const HandlerEntry kDrawHandlers[];
extern const HandlerEntry kObjectHandlers[];
extern const HandlerEntry kBitmapHandlers[];
extern const HandlerEntry kTextHandlers[];

// The name of a record type, null when unknown.
const char* RecordName(uint16_t function);

}  // namespace gdi::wmf

#endif
