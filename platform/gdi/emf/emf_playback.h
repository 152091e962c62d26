// What the EMF handlers share: the record being played with bounds-checked readers, and
// the playback's object table and transform.
#ifndef METAFILTER_GDI_EMF_EMF_PLAYBACK_H
#define METAFILTER_GDI_EMF_EMF_PLAYBACK_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "dc/dc.h"
#include "little_endian.h"
#include "record_loop.h"

namespace gdi::emf {

struct Record {
    uint32_t type;
    const uint8_t* data;  // the whole record, head included
    size_t size;          // nSize, checked against the metafile

    bool Has(size_t offset, size_t bytes) const { return le::Fits(size, offset, bytes); }
    // Whether the record is at least `bytes` long (NEED).
    bool Holds(size_t bytes) const { return size >= bytes; }
    uint32_t U32(size_t offset) const { return le::U32(data, size, offset); }
    int32_t I32(size_t offset) const { return le::I32(data, size, offset); }
    int16_t I16(size_t offset) const { return le::I16(data, size, offset); }
    uint16_t U16(size_t offset) const { return le::U16(data, size, offset); }
    // By copy rather than std::bit_cast, which the browser build's C++ library lacks.
    float F32(size_t offset) const {
        const uint32_t bits = U32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A sub-range given by an (offset, size) pair of the record, when it lies inside.
    bool Range(size_t offField, size_t sizeField, const uint8_t** at, size_t* bytes) const {
        if (!Has(offField, 4) || !Has(sizeField, 4)) return false;
        uint32_t off = U32(offField), n = U32(sizeField);
        if (!Has(off, n)) return false;
        *at = data + off;
        *bytes = n;
        return true;
    }

    // The 32-bit fields from offset 8 on, one per type given (int32_t, uint32_t or float),
    // for the plain handlers (Fields).
    template <typename... Fields>
    static constexpr size_t FieldsSize() {
        return 8 + 4 * sizeof...(Fields);
    }
    template <typename... Fields>
    std::tuple<Fields...> ReadFields() const {
        return ReadFieldsAt<Fields...>(std::index_sequence_for<Fields...>{});
    }

private:
    template <typename T>
    T Field(size_t offset) const {
        static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, float>);
        if constexpr (std::is_same_v<T, int32_t>) return I32(offset);
        else if constexpr (std::is_same_v<T, uint32_t>) return U32(offset);
        else return F32(offset);
    }
    template <typename... Fields, size_t... I>
    std::tuple<Fields...> ReadFieldsAt(std::index_sequence<I...>) const {
        return {Field<Fields>(8 + 4 * I)...};
    }
};

struct Playback {
    HDC hdc;
    Dc* dc;
    std::vector<HGDIOBJ> objects;  // index 0 is reserved for the metafile itself
    Matrix base;                   // reference device pixels → output device pixels
};

using Handlers = HandlerTable<Playback, Record>;
using HandlerEntry = Handlers::Entry;

// A handler that passes the record's fields to one DC call: Fields<Ellipse, int32_t,
// int32_t, int32_t, int32_t>.
template <auto Call, typename... Types>
inline constexpr Handlers::Handler Fields = &Handlers::CallWithFields<Call, Types...>;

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
