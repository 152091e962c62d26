// The process-wide table behind every GDI handle: objects, device contexts and metafiles.
//
// A handle packs a slot index (bits 0..15), the kind (bits 16..20) and the slot's
// generation (bits 21..30). Every use looks the handle up under the table's lock and
// checks kind and generation, so a stale, forged or mistyped handle is refused instead of
// reaching freed memory. Freed slots go to the back of a queue and are taken again only
// once the table is large, so a just-deleted handle value does not come back soon.
#ifndef METAFILTER_GDI_OBJECTS_HANDLE_TABLE_H
#define METAFILTER_GDI_OBJECTS_HANDLE_TABLE_H

#include <cstdint>
#include <memory>

namespace gdi {

enum class ObjectKind : uint8_t {
    None = 0,
    Pen = 1,
    Brush = 2,
    Font = 3,
    Palette = 4,
    Region = 5,
    Bitmap = 6,
    Dc = 7,
    Metafile = 8,
    EnhMetafile = 9,
};

// Which live counter a kind belongs to.
bool IsDrawingObjectKind(ObjectKind kind) noexcept;

// Stores an object and returns its handle, or 0 when the table is full or memory ran out.
// Stock objects are never deleted and are not counted as live.
uintptr_t InsertObject(ObjectKind kind, std::shared_ptr<void> object, bool stock = false) noexcept;

// The object behind a handle when the handle is live and of that kind, else null.
std::shared_ptr<void> LookupObject(uintptr_t handle, ObjectKind kind) noexcept;

template <typename T>
std::shared_ptr<T> Lookup(const void* handle, ObjectKind kind) noexcept {
    return std::static_pointer_cast<T>(LookupObject(reinterpret_cast<uintptr_t>(handle), kind));
}

// The kind of a live handle, None for anything else.
ObjectKind KindOf(uintptr_t handle) noexcept;
bool IsStockHandle(uintptr_t handle) noexcept;

// Removes a live, non-stock handle of that kind; false when there is none. The object
// itself goes when its last user lets go of it.
bool RemoveObject(uintptr_t handle, ObjectKind kind) noexcept;

// Live handles that are not stock objects, by counter family.
int LiveDrawingObjects() noexcept;
int LiveOfKind(ObjectKind kind) noexcept;

}  // namespace gdi

#endif
