// Device contexts on caller-owned 24-bit pixels, their lookup and device measures.
#include <new>

#include "dc/dc.h"
#include "device/bounds_device.h"
#include "vector/vector_capture.h"
#include "gdi_surface.h"
#include "objects/stock_objects.h"
#include "platform_test.h"

namespace gdi {
namespace {

// A surface DC reports a display of 1280 x 1024 pixels on 320 x 256 mm: exactly four
// pixels per millimetre, 0.25 mm per pixel, so sizes survive the trip through the
// metric map modes and through EMF frames without rounding drift. LOGPIXELS stays the
// usual 96.
constexpr int kHorzRes = 1280;
constexpr int kVertRes = 1024;
constexpr int kHorzSize = 320;
constexpr int kVertSize = 256;
constexpr int kLogPixels = 96;

// What the fixed map modes measure: the display of the reference platform, 1024 x 768
// pixels on 271 x 203 mm. Its renders size a MM_LOMETRIC millimetre at 1024 / 271 pixels
// across and 768 / 203 down, in WMF and EMF playback alike (EMF playback does not take
// the metafile's reference device for this). GetDeviceCaps keeps reporting the measures
// above, which saved EMF frames are computed from.
constexpr SIZE kMetricPixels{1024, 768};
constexpr SIZE kMetricMillimeters{271, 203};

}  // namespace

std::shared_ptr<Dc> LookupDc(HDC hdc) noexcept { return Lookup<Dc>(hdc, ObjectKind::Dc); }

void ResetDcState(Dc& dc) {
    DcState s;
    s.devicePixels = kMetricPixels;
    s.deviceMillimeters = kMetricMillimeters;
    s.penHandle = static_cast<HPEN>(StockObject(BLACK_PEN));
    s.pen = LookupPen(s.penHandle);
    s.brushHandle = static_cast<HBRUSH>(StockObject(WHITE_BRUSH));
    s.brush = LookupBrush(s.brushHandle);
    s.fontHandle = static_cast<HFONT>(StockObject(SYSTEM_FONT));
    s.font = LookupFont(s.fontHandle);
    s.paletteHandle = static_cast<HPALETTE>(StockObject(DEFAULT_PALETTE));
    s.palette = LookupPalette(s.paletteHandle);
    dc.state = std::move(s);
    dc.saved.clear();
    dc.restoreFloor = 0;
    dc.effectiveClip.reset();
    dc.effectiveClipBounds = RECT{0, 0, 0, 0};
}

void UpdateEffectiveClip(Dc& dc) {
    const DcState& s = dc.state;
    if (s.clip && s.metaRegion) {
        const size_t oldBytes = dc.effectiveClip ? BytesHeld(*dc.effectiveClip) : 0;
        const bool oldShared = dc.effectiveClip.Holders() > 1;
        dc.effectiveClip = CombineRegions(*s.clip, *s.metaRegion, RGN_AND);
        ChargeReplacement(dc.effectiveClip, oldBytes, oldShared);
    } else if (s.clip) dc.effectiveClip = s.clip;
    else if (s.metaRegion) dc.effectiveClip = s.metaRegion;
    else dc.effectiveClip.reset();
    // The bounds read every rectangle: a run of clip records each pays for its clip's.
    if (dc.effectiveClip) ChargeWork(dc.effectiveClip->rects.size());
    dc.effectiveClipBounds = dc.effectiveClip ? RegionBounds(*dc.effectiveClip) : RECT{0, 0, 0, 0};
}

raster::Target TargetOf(const Dc& dc) noexcept {
    raster::Target t;
    t.surface = dc.surface;
    t.clip = dc.effectiveClip ? &*dc.effectiveClip : nullptr;
    t.clipBounds = dc.effectiveClipBounds;
    return t;
}

uint32_t ResolveColor(const Dc& dc, COLORREF c) noexcept {
    uint32_t flags = c >> 24;
    if ((flags & 0x01) != 0) {
        // PALETTEINDEX (any high byte with bit 24, 0xFF too): the entry of the selected
        // palette; past its end, entry 0.
        const PaletteObject* pal = dc.state.palette.get();
        if (pal == nullptr || pal->entries.empty()) return 0;
        size_t i = c & 0xFFFF;
        if (i >= pal->entries.size()) i = 0;
        const PALETTEENTRY& e = pal->entries[i];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return c & 0x00FFFFFF;
}

raster::DrawState DrawStateOf(const Dc& dc) noexcept {
    const DcState& s = dc.state;
    raster::DrawState d;
    d.rop2 = s.rop2;
    d.bkMode = s.bkMode;
    d.textColor = ResolveColor(dc, s.textColor);
    d.bkColor = ResolveColor(dc, s.bkColor);
    d.brushOrigin = s.brushOrg;
    d.polyFillMode = s.polyFillMode;
    d.stretchMode = s.stretchMode;
    d.arcDirection = s.arcDirection;
    d.miterLimit = s.miterLimit;
    return d;
}

}  // namespace gdi

using namespace gdi;

extern "C" {

HDC GdiCreateSurfaceDC(uint8_t* pixels, int width, int height, int stride, BOOL bottomUp) {
    if (PlatformTestShouldFail("CreateDC")) return nullptr;
    // An empty surface (no rows or no columns) is a valid DC on which nothing shows.
    if (width < 0 || height < 0 || stride < 0) return nullptr;
    bool empty = width == 0 || height == 0;
    if (!empty && (pixels == nullptr || static_cast<long long>(width) * 3 > stride)) return nullptr;
    try {
        auto dc = std::make_shared<Dc>();
        dc->surface = raster::Surface{pixels, width, height, stride, bottomUp != FALSE};
        dc->capsPixels = SIZE{kHorzRes, kVertRes};
        dc->capsMillimeters = SIZE{kHorzSize, kVertSize};
        ResetDcState(*dc);
        // A host that asked for a vector document of this playback gets it drawn here too.
        if (std::unique_ptr<device::Device> vector = vector::TakeCapture(dc->surface)) {
            dc->ownDevice = std::move(vector);
            dc->device = dc->ownDevice.get();
        }
        return reinterpret_cast<HDC>(InsertObject(ObjectKind::Dc, std::move(dc)));
    } catch (...) {
        return nullptr;
    }
}

HDC GdiCreateBoundsDC(int width, int height) {
    if (PlatformTestShouldFail("CreateDC")) return nullptr;
    if (width < 0 || height < 0 || width > kRegionCoordLimit || height > kRegionCoordLimit) return nullptr;
    try {
        auto dc = std::make_shared<Dc>();
        dc->surface = raster::Surface{nullptr, width, height, 0, false};
        dc->ownDevice = std::make_unique<device::BoundsDevice>();
        dc->device = dc->ownDevice.get();
        dc->capsPixels = SIZE{kHorzRes, kVertRes};
        dc->capsMillimeters = SIZE{kHorzSize, kVertSize};
        ResetDcState(*dc);
        return reinterpret_cast<HDC>(InsertObject(ObjectKind::Dc, std::move(dc)));
    } catch (...) {
        return nullptr;
    }
}

BOOL GdiGetBoundsDCBox(HDC hdc, RECT* box) {
    auto dc = LookupDc(hdc);
    const auto* bounds = dc ? dynamic_cast<const device::BoundsDevice*>(dc->device) : nullptr;
    if (bounds == nullptr || box == nullptr) return FALSE;
    *box = bounds->Box();
    return TRUE;
}

BOOL WINAPI DeleteDC(HDC hdc) { return RemoveObject(reinterpret_cast<uintptr_t>(hdc), ObjectKind::Dc) ? TRUE : FALSE; }

int GdiTestLiveDCs(void) { return LiveOfKind(ObjectKind::Dc); }

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    auto dc = LookupDc(hdc);
    if (!dc) return 0;
    switch (index) {
        case DRIVERVERSION: return 0x4000;
        case TECHNOLOGY: return DT_RASDISPLAY;
        case HORZSIZE: return dc->capsMillimeters.cx;
        case VERTSIZE: return dc->capsMillimeters.cy;
        case HORZRES: return dc->capsPixels.cx;
        case VERTRES: return dc->capsPixels.cy;
        case DESKTOPHORZRES: return dc->capsPixels.cx;
        case DESKTOPVERTRES: return dc->capsPixels.cy;
        case LOGPIXELSX: return kLogPixels;
        case LOGPIXELSY: return kLogPixels;
        case BITSPIXEL: return 24;
        case PLANES: return 1;
        case NUMBRUSHES: return -1;
        case NUMPENS: return -1;
        case NUMMARKERS: return 0;
        case NUMFONTS: return 0;
        case NUMCOLORS: return -1;  // more than 8 bits per pixel
        case PDEVICESIZE: return 0;
        case CURVECAPS: return 0xFF;
        case LINECAPS: return 0xFE;
        case POLYGONALCAPS: return 0xFF;
        case TEXTCAPS: return 0x7800;
        case CLIPCAPS: return CLIP_TO_PATH_CAP;
        case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        case ASPECTX: return 36;
        case ASPECTY: return 36;
        case ASPECTXY: return 51;
        case SIZEPALETTE: return 0;
        case NUMRESERVED: return 20;
        case COLORRES: return 24;
        case PHYSICALWIDTH: return 0;
        case PHYSICALHEIGHT: return 0;
        case PHYSICALOFFSETX: return 0;
        case PHYSICALOFFSETY: return 0;
        case VREFRESH: return 60;
        case BLTALIGNMENT: return 0;
        case SHADEBLENDCAPS: return 0;
        case COLORMGMTCAPS: return 0;
        default: return 0;
    }
}

}  // extern "C"
