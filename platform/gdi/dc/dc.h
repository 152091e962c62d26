// Device context state and the lookup of DC handles.
//
// A DC draws into 24-bit pixels owned by its creator. Its state is one record, copied by
// SaveDC, so that RestoreDC brings back every attribute, the selected objects and the clip
// region together; the clip regions and the path are shared with the copies until changed.
#ifndef METAFILTER_GDI_DC_DC_H
#define METAFILTER_GDI_DC_DC_H

#include <memory>
#include <optional>
#include <vector>

#include "dc/shared_value.h"
#include "device/device.h"
#include "dc/transform.h"
#include "objects/objects.h"
#include "path/path.h"
#include "raster/raster.h"

namespace gdi {

// Pixels a DC draws into, what a playback's work allowance grows with.
inline uint64_t SurfacePixels(const raster::Surface& s) noexcept {
    return s.width > 0 && s.height > 0 ? static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height) : 0;
}

// What a private copy of a shared region or path holds, for the playback budget.
inline size_t BytesHeld(const Region& r) noexcept { return sizeof(Region) + r.rects.size() * sizeof(RECT); }

// Charges the budget with what replacing `old` by `now` adds to the bytes held: all of
// `now` when a saved state still holds `old`, else only the growth.
template <typename T>
void ChargeReplacement(const SharedValue<T>& now, size_t oldBytes, bool oldShared) noexcept {
    if (!now) return;
    const size_t bytes = BytesHeld(*now);
    const size_t freed = oldShared ? 0 : oldBytes;
    if (bytes > freed) ReserveBytes(bytes - freed);
}

// What the logical→device transform is made of. Written only through the setters, each of
// which drops the matrix made from the values (DeviceMatrix), so that drawing calls work the
// matrix out once per change rather than once per call or per point; copies (SaveDC,
// RestoreDC) carry the matrix with the values it was made from.
class Mapping {
public:
    POINT windowOrg() const noexcept { return windowOrg_; }
    SIZE windowExt() const noexcept { return windowExt_; }
    POINT viewportOrg() const noexcept { return viewportOrg_; }
    SIZE viewportExt() const noexcept { return viewportExt_; }
    int graphicsMode() const noexcept { return graphicsMode_; }
    const XFORM& world() const noexcept { return world_; }
    // Applied after world and page, device units to device units: identity, except during
    // EMF playback where it maps the picture onto the output rectangle.
    const Matrix& base() const noexcept { return base_; }

    void SetWindowOrg(POINT v) noexcept { Change(windowOrg_, v); }
    void SetWindowExt(SIZE v) noexcept { Change(windowExt_, v); }
    void SetViewportOrg(POINT v) noexcept { Change(viewportOrg_, v); }
    void SetViewportExt(SIZE v) noexcept { Change(viewportExt_, v); }
    void SetGraphicsMode(int v) noexcept { Change(graphicsMode_, v); }
    void SetWorld(const XFORM& v) noexcept { Change(world_, v); }
    void SetBase(const Matrix& v) noexcept { Change(base_, v); }

    // The matrix kept for the current values, null when one changed since it was kept.
    const Matrix* Kept() const noexcept { return kept_ ? &device_ : nullptr; }
    void Keep(const Matrix& m) const noexcept {
        device_ = m;
        kept_ = true;
    }

private:
    template <typename T>
    void Change(T& field, const T& v) noexcept {
        field = v;
        kept_ = false;
    }

    POINT windowOrg_{0, 0};
    SIZE windowExt_{1, 1};
    POINT viewportOrg_{0, 0};
    SIZE viewportExt_{1, 1};
    int graphicsMode_ = GM_COMPATIBLE;
    XFORM world_{1, 0, 0, 1, 0, 0};
    Matrix base_ = Matrix::Identity();
    mutable Matrix device_ = Matrix::Identity();
    mutable bool kept_ = false;
};

struct DcState {
    // Mapping.
    int mapMode = MM_TEXT;
    Mapping mapping;
    // What the fixed map modes measure against: the device, or during EMF playback the
    // metafile's reference device.
    SIZE devicePixels{0, 0};
    SIZE deviceMillimeters{0, 0};

    // Attributes.
    POINT current{0, 0};
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int arcDirection = AD_COUNTERCLOCKWISE;
    float miterLimit = 10.0f;
    POINT brushOrg{0, 0};
    int textCharExtra = 0;
    int breakExtra = 0;
    int breakCount = 0;
    DWORD layout = 0;

    // Selected objects: the handle the caller sees and the object drawn with, which stays
    // valid even if the handle is deleted while selected.
    HPEN penHandle = nullptr;
    std::shared_ptr<const PenObject> pen;
    HBRUSH brushHandle = nullptr;
    std::shared_ptr<const BrushObject> brush;
    HFONT fontHandle = nullptr;
    std::shared_ptr<const FontObject> font;
    HPALETTE paletteHandle = nullptr;
    std::shared_ptr<PaletteObject> palette;

    // Clipping in device pixels; empty means "no clip". Shared with saved states.
    SharedValue<Region> clip;
    SharedValue<Region> metaRegion;

    // Path under construction or finished.
    Path path;
    // Dash position of the pen across LineTo calls.
    raster::LineStyleState lineStyle;
};

// The raster pen and brush made from the selected objects, kept while the objects, the
// palette's entries and the scale they were made at stay the same (decoding a pattern
// brush for every record was a good part of a typical picture's time).
struct DrawObjectCache {
    std::shared_ptr<const PenObject> pen;
    std::shared_ptr<PaletteObject> penPalette;
    uint64_t penPaletteVersion = 0;
    double penScaleX = 0, penScaleY = 0;
    raster::Pen rasterPen;
    bool penValid = false;
    std::shared_ptr<const BrushObject> brush;
    std::shared_ptr<PaletteObject> brushPalette;
    uint64_t brushPaletteVersion = 0;
    raster::Brush rasterBrush;
    bool brushValid = false;
};

struct Dc {
    raster::Surface surface;
    SIZE capsMillimeters{0, 0};
    SIZE capsPixels{0, 0};
    DcState state;
    std::vector<DcState> saved;
    // EMF playback forbids RestoreDC below the level it started at.
    size_t restoreFloor = 0;
    // Effective clip (clip ∩ meta region) and its bounds, recomputed when either changes.
    SharedValue<Region> effectiveClip;
    RECT effectiveClipBounds{0, 0, 0, 0};
    // What draws the surface: the raster engine, or a device this DC owns.
    device::Device* device = &device::RasterDevice();
    std::unique_ptr<device::Device> ownDevice;
    mutable DrawObjectCache drawObjects;
};

std::shared_ptr<Dc> LookupDc(HDC hdc) noexcept;

// Recomputes dc.effectiveClip and its bounds from the clip and meta regions.
void UpdateEffectiveClip(Dc& dc);
// The raster target of the DC with its effective clip.
raster::Target TargetOf(const Dc& dc) noexcept;
// The raster state of the DC with colours resolved.
raster::DrawState DrawStateOf(const Dc& dc) noexcept;

// A COLORREF with its flag byte resolved through the DC's palette (PALETTEINDEX) to
// 0x00BBGGRR.
uint32_t ResolveColor(const Dc& dc, COLORREF c) noexcept;

// The default state of a DC on a device of that size.
void ResetDcState(Dc& dc);

}  // namespace gdi

#endif
