// Logical palettes.
#include <algorithm>

#include "objects/objects.h"
#include "platform_test.h"
#include "input_limits.h"
#include "playback_budget.h"

using namespace gdi;

namespace {

// Windows caps a logical palette far below this; it keeps hostile counts bounded.
constexpr UINT kMaxPaletteEntries = mf_limits::kMaxPaletteEntries;

}  // namespace

extern "C" {

// Returns null for a null pointer, a version other than 0x300, a zero count, a refused reservation
// or a failed allocation. The bytes are reserved before the copy is made: 256 entries of 4 bytes
// reserve 1024.
HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal) {
    if (PlatformTestShouldFail("CreatePalette")) return nullptr;
    if (plpal == nullptr || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) return nullptr;
    // A palette is held until it is deleted: its entries count against the playback's bytes.
    if (!ReserveBytes(uint64_t{plpal->palNumEntries} * sizeof(PALETTEENTRY))) return nullptr;
    try {
        // The struct declares one entry and the rest follow it in memory, so the caller's block
        // must really hold palNumEntries of them.
        std::vector<PALETTEENTRY> entries(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
        return InsertPalette(std::move(entries));
    } catch (...) {
        return nullptr;
    }
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries) {
    auto pal = LookupPalette(hpal);
    if (!pal) return 0;
    UINT size = static_cast<UINT>(pal->entries.size());
    // A null buffer asks for the entry count; iStart and cEntries are ignored then.
    if (pPalEntries == nullptr) return size;
    if (iStart >= size) return 0;
    // iStart is below size here, so the subtraction cannot wrap. With 16 entries, iStart 10 and
    // cEntries 20, six are copied.
    UINT n = std::min(cEntries, size - iStart);
    std::copy_n(pal->entries.begin() + iStart, n, pPalEntries);
    return n;
}

UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* pPalEntries) {
    auto pal = LookupPalette(hpal);
    if (!pal || pPalEntries == nullptr || gdi::IsStockHandle(reinterpret_cast<uintptr_t>(hpal))) return 0;
    UINT size = static_cast<UINT>(pal->entries.size());
    if (iStart >= size) return 0;
    UINT n = std::min(cEntries, size - iStart);
    std::copy_n(pPalEntries, n, pal->entries.begin() + iStart);
    // Raised after the copy, so that whatever was derived from the old entries can be seen to be
    // stale.
    ++pal->version;
    return n;
}

BOOL WINAPI AnimatePalette(HPALETTE hPal, UINT iStartIndex, UINT cEntries, const PALETTEENTRY* ppe) {
    // Only entries marked PC_RESERVED are animated.
    auto pal = LookupPalette(hPal);
    if (!pal || ppe == nullptr) return FALSE;
    UINT size = static_cast<UINT>(pal->entries.size());
    if (iStartIndex >= size) return FALSE;
    UINT n = std::min(cEntries, size - iStartIndex);
    for (UINT i = 0; i < n; ++i) {
        PALETTEENTRY& e = pal->entries[iStartIndex + i];
        // Only the colour is replaced; peFlags stays, so a reserved entry can be animated again.
        if (e.peFlags & PC_RESERVED) {
            e.peRed = ppe[i].peRed;
            e.peGreen = ppe[i].peGreen;
            e.peBlue = ppe[i].peBlue;
        }
    }
    // Counts as a change, and succeeds, even when no entry in the range was reserved.
    ++pal->version;
    return TRUE;
}

BOOL WINAPI ResizePalette(HPALETTE hpal, UINT n) {
    auto pal = LookupPalette(hpal);
    if (!pal || n == 0 || n > kMaxPaletteEntries || gdi::IsStockHandle(reinterpret_cast<uintptr_t>(hpal))) return FALSE;
    // Only growth is charged: going from 16 to 256 entries reserves 240 * 4 = 960 bytes. Testing n
    // first also keeps the unsigned difference from wrapping.
    if (n > pal->entries.size() && !ReserveBytes(uint64_t{n - pal->entries.size()} * sizeof(PALETTEENTRY)))
        return FALSE;
    try {
        // Added entries are black without flags; shrinking drops the tail. If the resize throws,
        // entries and version both stay as they were.
        pal->entries.resize(n, PALETTEENTRY{0, 0, 0, 0});
        ++pal->version;
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color) {
    auto pal = LookupPalette(h);
    if (!pal || pal->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    // Negative means no entry has been measured yet. Squared distances reach at most 3 * 255 * 255
    // = 195075, which fits a long.
    long bestDistance = -1;
    for (UINT i = 0; i < pal->entries.size(); ++i) {
        const PALETTEENTRY& e = pal->entries[i];
        long dr = static_cast<long>(e.peRed) - GetRValue(color);
        long dg = static_cast<long>(e.peGreen) - GetGValue(color);
        long db = static_cast<long>(e.peBlue) - GetBValue(color);
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several entries are equally near.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // extern "C"
