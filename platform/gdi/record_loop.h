// What the two metafile players share: a handler's outcome, the handler tables and their
// index, the checks and field adapters of the plain handlers, and the record loop with
// its outcome accounting and budget stop.
//
// Each format brings its own Record (bounds-checked readers of one record) and a framing
// policy that says where records start, how long they are and where the file ends; the
// loop around them is this one.
#ifndef METAFILTER_GDI_RECORD_LOOP_H
#define METAFILTER_GDI_RECORD_LOOP_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

#include "gdi_api.h"
#include "playback_budget.h"
#include "playback_stats.h"

namespace gdi {

// Outcome of one handler: played, refused as malformed, or not supported.
enum class Result { Played, Malformed, Unsupported };

// A handler returns Malformed when its record is shorter than `n`, in the record's own
// unit (bytes of an EMF record, parameter words of a WMF record).
#define NEED(n) \
    if (!r.Holds(n)) return ::gdi::Result::Malformed

template <typename Playback, typename Record>
struct HandlerTable {
    using Handler = Result (*)(Playback&, const Record&);

    struct Entry {
        uint32_t type;
        const char* name;
        Handler handler;  // null: known record that is not played
    };

    // Handlers of records that pass their fields, in the order of the call's arguments,
    // straight to one DC call; a call that also reports the old value gets null for it.
    template <auto Call, typename... Fields>
    static Result CallWithFields(Playback& p, const Record& r) {
        if (!r.Holds(Record::template FieldsSize<Fields...>())) return Result::Malformed;
        std::apply(
            [&p](Fields... fields) {
                if constexpr (std::is_invocable_v<decltype(Call), HDC, Fields...>) {
                    Call(p.hdc, fields...);
                } else {
                    Call(p.hdc, fields..., nullptr);
                }
            },
            r.template ReadFields<Fields...>());
        return Result::Played;
    }

    // The table's entries indexed by the low byte of their type, which is what both
    // formats' record types are told apart by (EMF types are below 256; WMF matches on the
    // low byte, unique among its functions). Entries are read from groups that each end
    // with a null name.
    class Index {
    public:
        template <size_t N>
        explicit Index(const Entry* const (&groups)[N]) {
            for (const Entry* group : groups)
                for (const Entry* e = group; e->name != nullptr; ++e)
                    if (slots_[e->type & 0xFF] == nullptr) slots_[e->type & 0xFF] = e;
        }
        // The entry whose type matches exactly, or, where `lowByteMatches`, whose low
        // byte does.
        const Entry* Find(uint32_t type, bool lowByteMatches) const {
            if (type > 0xFF && !lowByteMatches) return nullptr;
            return slots_[type & 0xFF];
        }

    private:
        std::array<const Entry*, 256> slots_{};
    };
};

// Where a record loop stopped.
enum class LoopEnd { EndRecord, Malformed, BytesEnded, BudgetSpent };

// One record's place as the framing reads it.
struct RecordHead {
    enum Kind { Playable, End, Malformed } kind;
    uint32_t type;
    size_t bytes;  // the whole record, head included
};

// Plays records from `pos` until the end record, a malformed one, the end of the bytes
// or a spent budget. `framing` gives:
//   kHeadBytes          the bytes a record head takes
//   kCountsEnd          whether the end record is counted as handled
//   Head(bytes, pos)    the record at `pos`
//   Play(head, at)      plays the record that starts at `at` (through RunHandler) and
//                       returns the outcome
template <typename Framing>
LoopEnd PlayRecords(const std::vector<uint8_t>& b, size_t pos, Framing& framing) {
    while (pos + Framing::kHeadBytes <= b.size()) {
        RecordHead head = framing.Head(b, pos);
        if (head.kind == RecordHead::Malformed) {
            CountRecord(head.type, RecordOutcome::Malformed);
            return LoopEnd::Malformed;
        }
        if (head.kind == RecordHead::End) {
            if (Framing::kCountsEnd) CountRecord(head.type, RecordOutcome::Handled);
            return LoopEnd::EndRecord;
        }
        CountRecord(head.type, framing.Play(head, b.data() + pos));
        pos += head.bytes;
        if (BudgetSpent()) {
            // This record and those the spent budget leaves unplayed, up to the end record
            // or the first malformed one, are counted as stopped.
            uint32_t left = 1;
            for (size_t at = pos; at + Framing::kHeadBytes <= b.size();) {
                RecordHead next = framing.Head(b, at);
                if (next.kind != RecordHead::Playable) break;
                ++left;
                at += next.bytes;
            }
            CountStopped(left);
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return LoopEnd::BudgetSpent;
        }
    }
    return LoopEnd::BytesEnded;
}

// A handler's result as the playback's counts take it; no handler is a skip.
template <typename Entry, typename Playback, typename Record>
RecordOutcome RunHandler(const Entry* entry, Playback& p, const Record& rec) {
    if (entry == nullptr || entry->handler == nullptr) return RecordOutcome::Skipped;
    Result r;
    try {
        r = entry->handler(p, rec);
    } catch (...) {
        r = Result::Malformed;
    }
    return r == Result::Played      ? RecordOutcome::Handled
           : r == Result::Malformed ? RecordOutcome::Malformed
                                    : RecordOutcome::Skipped;
}

}  // namespace gdi

#endif
