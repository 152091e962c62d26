// What the EMF handlers share: the record being played with bounds-checked readers, and
// the playback's object table and transform.
#ifndef METAFILTER_GDI_EMF_EMF_PLAYBACK_H
#define METAFILTER_GDI_EMF_EMF_PLAYBACK_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dc/dc.h"
#include "little_endian.h"

namespace gdi::emf {

struct Record {
    uint32_t type;
    const uint8_t* data;  // the whole record, head included
    size_t size;          // nSize, checked against the metafile

    bool Has(size_t offset, size_t bytes) const { return le::Fits(size, offset, bytes); }
    uint32_t U32(size_t offset) const { return le::U32(data, size, offset); }
    int32_t I32(size_t offset) const { return le::I32(data, size, offset); }
    int16_t I16(size_t offset) const { return le::I16(data, size, offset); }
    uint16_t U16(size_t offset) const { return le::U16(data, size, offset); }
    float F32(size_t offset) const { return std::bit_cast<float>(U32(offset)); }
    // A sub-range given by an (offset, size) pair of the record, when it lies inside.
    bool Range(size_t offField, size_t sizeField, const uint8_t** at, size_t* bytes) const {
        if (!Has(offField, 4) || !Has(sizeField, 4)) return false;
        uint32_t off = U32(offField), n = U32(sizeField);
        if (!Has(off, n)) return false;
        *at = data + off;
        *bytes = n;
        return true;
    }
};

struct Playback {
    HDC hdc;
    Dc* dc;
    std::vector<HGDIOBJ> objects;  // index 0 is reserved for the metafile itself
    Matrix base;                   // reference device pixels → output device pixels
};

enum class Result { Played, Malformed, Unsupported };

using Handler = Result (*)(Playback&, const Record&);

struct HandlerEntry {
    uint32_t type;
    const char* name;
    Handler handler;  // null: known record that is not played
};

// Stores a created object at its index (deleting what was there); out-of-range indexes
// delete the object.
void StoreObject(Playback& p, uint32_t index, HGDIOBJ object);
// The object an index names: a stock object with bit 31 set, else a table entry or null.
HGDIOBJ ObjectAt(const Playback& p, uint32_t index);

extern const HandlerEntry kStateHandlers[];
extern const HandlerEntry kDrawHandlers[];
extern const HandlerEntry kObjectHandlers[];
extern const HandlerEntry kBitmapHandlers[];
extern const HandlerEntry kMaskedBlitHandlers[];
extern const HandlerEntry kTextHandlers[];

const char* RecordName(uint32_t type);

}  // namespace gdi::emf

#endif
