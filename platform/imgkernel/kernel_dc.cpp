// A device context on a bitmap's pixels, from our GDI engine. Storage is bottom-up like a
// DIB, so the engine is told so whatever the bitmap's rowOrder.
#include <mutex>
#include <unordered_set>

#include "kernel_api.h"
#include "gdi_surface.h"
#include "kernel_accounting.h"
#include "kernel_storage.h"

namespace {

struct DcSet {
    std::mutex mutex;
    std::unordered_set<HDC> live;
};

DcSet& Dcs() {
    static DcSet set;
    return set;
}

}  // namespace

extern "C" {

HDC KernelCreateBitmapDC(KernelBitmap* bitmap) {
    if (imgkernel::CallFails(KERNEL_TEST_CREATE_DC)) return nullptr;
    if (bitmap == nullptr || bitmap->signature != KERNEL_BITMAP_SIGNATURE || bitmap->bitsPerPixel != 24 ||
        bitmap->width < 0 || bitmap->height < 0)
        return nullptr;
    // A bitmap without rows or columns still gets a DC, on which nothing can show.
    bool empty = bitmap->width == 0 || bitmap->height == 0;
    if (!empty && !imgkernel::OwnsPixels(bitmap->pixels)) return nullptr;
    HDC dc = GdiCreateSurfaceDC(bitmap->pixels, bitmap->width, bitmap->height, bitmap->bytesPerLine, TRUE);
    if (dc == nullptr) return nullptr;
    DcSet& set = Dcs();
    {
        std::lock_guard<std::mutex> lock(set.mutex);
        try {
            set.live.insert(dc);
        } catch (...) {
            DeleteDC(dc);
            return nullptr;
        }
    }
    imgkernel::CountLive(imgkernel::Live::DCs, 1);
    return dc;
}

void KernelDeleteBitmapDC(HDC dc) {
    if (dc == nullptr) return;
    DcSet& set = Dcs();
    {
        std::lock_guard<std::mutex> lock(set.mutex);
        if (set.live.erase(dc) == 0) return;
    }
    DeleteDC(dc);
    imgkernel::CountLive(imgkernel::Live::DCs, -1);
}

}  // extern "C"
