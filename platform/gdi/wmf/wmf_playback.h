// What the WMF handlers share: the record being played, bounds-checked readers of its
// parameter words, and the playback's object table.
#ifndef METAFILTER_GDI_WMF_WMF_PLAYBACK_H
#define METAFILTER_GDI_WMF_WMF_PLAYBACK_H

#include <cstddef>
#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "dc/dc.h"
#include "little_endian.h"
#include "record_loop.h"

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
    // Whether the record has at least `words` parameter words (NEED).
    bool Holds(size_t words) const { return Words() >= words; }
    uint16_t U16(size_t word) const { return le::U16(params, paramBytes, 2 * word); }
    int16_t I16(size_t word) const { return static_cast<int16_t>(U16(word)); }
    uint32_t U32(size_t word) const { return U16(word) | (static_cast<uint32_t>(U16(word + 1)) << 16); }

    // The parameters of a plain handler (Fields), one per type given in the order of the
    // call's arguments: int16_t and uint16_t take a word, uint32_t two. They are stored
    // last argument first.
    template <typename... Fields>
    static constexpr size_t FieldsSize() {
        return (WordsOf<Fields>() + ... + 0);
    }
    template <typename... Fields>
    std::tuple<Fields...> ReadFields() const {
        return ReadFieldsAt<Fields...>(std::index_sequence_for<Fields...>{});
    }

private:
    template <typename T>
    static constexpr size_t WordsOf() {
        static_assert(std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>);
        return sizeof(T) / 2;
    }
    template <typename T>
    T Field(size_t word) const {
        if constexpr (std::is_same_v<T, int16_t>) return I16(word);
        else if constexpr (std::is_same_v<T, uint16_t>) return U16(word);
        else return U32(word);
    }
    // Argument i lies after the words of the arguments that follow it.
    template <typename... Fields, size_t... I>
    std::tuple<Fields...> ReadFieldsAt(std::index_sequence<I...>) const {
        constexpr std::array<size_t, sizeof...(Fields)> words{WordsOf<Fields>()...};
        constexpr auto wordAt = [](size_t i, const std::array<size_t, sizeof...(Fields)>& w) {
            size_t at = 0;
            for (size_t j = i + 1; j < w.size(); ++j) at += w[j];
            return at;
        };
        return {Field<Fields>(wordAt(I, words))...};
    }
};

struct Playback {
    HDC hdc;
    Dc* dc;
    // Slots of the metafile's object table; null for a free slot.
    std::vector<HGDIOBJ> objects;
};

using Handlers = HandlerTable<Playback, Record>;
using HandlerEntry = Handlers::Entry;

// A handler that passes the record's parameters to one DC call: Fields<Rectangle,
// int16_t, int16_t, int16_t, int16_t>.
template <auto Call, typename... Types>
inline constexpr Handlers::Handler Fields = &Handlers::CallWithFields<Call, Types...>;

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
