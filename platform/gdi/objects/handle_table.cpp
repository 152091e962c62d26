/*
 * Keeps objects in a growing vector of slots guarded by one mutex. Insertion fills a slot and
 * encodes its position, kind and generation as the handle; queries and removal decode that handle
 * through one resolver, which compares it with what the slot holds now. Removal empties the slot
 * and advances its generation, which is what makes remaining copies of the handle stale, and then
 * queues the slot for reuse. Lookups hand out shared ownership, so an object in use survives the
 * removal of its handle.
 */
#include "objects/handle_table.h"

#include <deque>
#include <mutex>
#include <new>
#include <vector>

namespace gdi {
namespace {

constexpr uint32_t kIndexBits = 16;
constexpr uint32_t kKindBits = 5;
constexpr uint32_t kGenerationBits = 10;
constexpr uint32_t kMaxSlots = (1u << kIndexBits) - 1;  // slot 0 is never handed out
constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;
// Below this many slots a new slot is preferred over a freed one.
constexpr size_t kReuseThreshold = 4096;

struct Slot {
    std::shared_ptr<void> object;
    ObjectKind kind = ObjectKind::None;
    uint32_t generation = 1;
    bool stock = false;
};

struct Table {
    std::mutex lock;
    // Starts with one unused slot, so that real indexes begin at 1 and index 0 can be refused.
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::deque<uint32_t> freed;
    // Indexed by the numeric value of ObjectKind; stock objects are left out.
    int live[16] = {};
};

Table& TheTable() {
    static Table* table = new Table;  // lives for the process: handles may outlive statics
    return *table;
}

// Slot 5 holding a Brush (kind 2) in generation 1 gives 5 | 0x20000 | 0x200000 = 0x220005.
uintptr_t Encode(uint32_t index, ObjectKind kind, uint32_t generation) {
    return static_cast<uintptr_t>(index | (static_cast<uint32_t>(kind) << kIndexBits) |
                                  (generation << (kIndexBits + kKindBits)));
}

// The slot a handle names when it is live; the table lock must be held.
Slot* Resolve(Table& t, uintptr_t handle) {
    // The three fields fill 31 bits, so a larger value cannot have come from Encode and is refused
    // before the cast to 32 bits could cut it down to a valid one.
    if (handle == 0 || handle > 0x7FFFFFFFu) return nullptr;
    uint32_t value = static_cast<uint32_t>(handle);
    uint32_t index = value & kMaxSlots;
    uint32_t kind = (value >> kIndexBits) & ((1u << kKindBits) - 1);
    uint32_t generation = (value >> (kIndexBits + kKindBits)) & kGenerationMask;
    if (index == 0 || index >= t.slots.size()) return nullptr;
    // The slot's address holds only while the lock is held, because an insertion may grow the
    // vector and move its slots.
    Slot& s = t.slots[index];
    if (s.kind == ObjectKind::None || static_cast<uint32_t>(s.kind) != kind || s.generation != generation)
        return nullptr;
    return &s;
}

}  // namespace

bool IsDrawingObjectKind(ObjectKind kind) noexcept {
    switch (kind) {
        case ObjectKind::Pen:
        case ObjectKind::Brush:
        case ObjectKind::Font:
        case ObjectKind::Palette:
        case ObjectKind::Region:
        case ObjectKind::Bitmap: return true;
        default: return false;
    }
}

uintptr_t InsertObject(ObjectKind kind, std::shared_ptr<void> object, bool stock) noexcept {
    if (kind == ObjectKind::None || !object) return 0;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    uint32_t index;
    try {
        // Until the table has 4096 slots it grows even when freed ones are waiting. From then on
        // the slot freed longest ago is taken first, and the table grows only when none is queued,
        // up to index 65535.
        if (!t.freed.empty() && (t.slots.size() >= kReuseThreshold || t.slots.size() > kMaxSlots)) {
            index = t.freed.front();
            t.freed.pop_front();
        } else if (t.slots.size() <= kMaxSlots) {
            t.slots.emplace_back();
            index = static_cast<uint32_t>(t.slots.size() - 1);
        } else {
            return 0;
        }
    } catch (...) {
        return 0;
    }
    // The slot's generation is left alone here: RemoveObject has already advanced it, so a reused
    // slot yields a new handle value.
    Slot& s = t.slots[index];
    s.object = std::move(object);
    s.kind = kind;
    s.stock = stock;
    if (!stock) t.live[static_cast<int>(kind)]++;
    return Encode(index, kind, s.generation);
}

std::shared_ptr<void> LookupObject(uintptr_t handle, ObjectKind kind) noexcept {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    Slot* s = Resolve(t, handle);
    if (s == nullptr || s->kind != kind) return nullptr;
    // The copy is made under the lock, so a removal on another thread cannot destroy the object
    // between the check and the caller's use of it.
    return s->object;
}

ObjectKind KindOf(uintptr_t handle) noexcept {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    Slot* s = Resolve(t, handle);
    return s ? s->kind : ObjectKind::None;
}

bool IsStockHandle(uintptr_t handle) noexcept {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    Slot* s = Resolve(t, handle);
    return s != nullptr && s->stock;
}

bool RemoveObject(uintptr_t handle, ObjectKind kind) noexcept {
    std::shared_ptr<void> doomed;  // released after the lock is dropped
    Table& t = TheTable();
    {
        std::lock_guard<std::mutex> guard(t.lock);
        Slot* s = Resolve(t, handle);
        if (s == nullptr || s->kind != kind || s->stock) return false;
        // Destroying the object here would deadlock if its destructor came back to this table,
        // since the mutex is not recursive.
        doomed = std::move(s->object);
        t.live[static_cast<int>(s->kind)]--;
        s->kind = ObjectKind::None;
        // Generations run from 1 to 1023 and then return to 1, so zero is never used.
        s->generation = (s->generation % kGenerationMask) + 1;
        uint32_t index = static_cast<uint32_t>(handle) & kMaxSlots;
        try {
            t.freed.push_back(index);
        } catch (...) {
            // The slot is lost to reuse; harmless.
        }
    }
    return true;
}

int LiveDrawingObjects() noexcept {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    int n = 0;
    for (int k = 0; k < 16; ++k)
        if (IsDrawingObjectKind(static_cast<ObjectKind>(k))) n += t.live[k];
    return n;
}

int LiveOfKind(ObjectKind kind) noexcept {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.live[static_cast<int>(kind)];
}

}  // namespace gdi
