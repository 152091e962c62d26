// A device context on a bitmap's pixels, from Windows GDI: a memory DC with a DIB section
// made on the section that holds the bitmap's storage, so GDI draws straight into it.
#include <mutex>
#include <unordered_map>

#include "kernel_api.h"
#include "kernel_accounting.h"
#include "kernel_storage.h"

namespace {

struct Surface {
    HBITMAP bitmap;
    HGDIOBJ previous;
};

struct DcMap {
    std::mutex mutex;
    std::unordered_map<HDC, Surface> live;
};

DcMap& Dcs() {
    static DcMap map;
    return map;
}

void Destroy(HDC dc, const Surface& surface) {
    GdiFlush();
    if (surface.bitmap != nullptr) {
        SelectObject(dc, surface.previous);
        DeleteObject(surface.bitmap);
    }
    DeleteDC(dc);
}

// Records a DC made here, so that KernelDeleteBitmapDC deletes only those.
HDC Remember(HDC dc, const Surface& surface) {
    if (dc == nullptr) return nullptr;
    DcMap& map = Dcs();
    {
        std::lock_guard<std::mutex> lock(map.mutex);
        try {
            map.live.emplace(dc, surface);
        } catch (...) {
            Destroy(dc, surface);
            return nullptr;
        }
    }
    imgkernel::CountLive(imgkernel::Live::DCs, 1);
    return dc;
}

}  // namespace

extern "C" {

HDC KernelCreateBitmapDC(KernelBitmap* bitmap) {
    if (imgkernel::CallFails(KERNEL_TEST_CREATE_DC)) return nullptr;
    if (bitmap == nullptr || bitmap->signature != KERNEL_BITMAP_SIGNATURE || bitmap->bitsPerPixel != 24 ||
        bitmap->width < 0 || bitmap->height < 0)
        return nullptr;
    // A bitmap without rows or columns gets a plain memory DC, on which nothing can show.
    if (bitmap->width == 0 || bitmap->height == 0) return Remember(CreateCompatibleDC(nullptr), {});
    HANDLE section = imgkernel::PixelSection(bitmap->pixels);
    if (section == nullptr) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bitmap->width;
    info.bmiHeader.biHeight = bitmap->height;  // bottom-up, like the storage
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return nullptr;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, section, 0);
    if (dib == nullptr) {
        DeleteDC(dc);
        return nullptr;
    }
    return Remember(dc, Surface{dib, SelectObject(dc, dib)});
}

void KernelDeleteBitmapDC(HDC dc) {
    if (dc == nullptr) return;
    Surface surface{};
    {
        DcMap& map = Dcs();
        std::lock_guard<std::mutex> lock(map.mutex);
        auto it = map.live.find(dc);
        if (it == map.live.end()) return;
        surface = it->second;
        map.live.erase(it);
    }
    Destroy(dc, surface);
    imgkernel::CountLive(imgkernel::Live::DCs, -1);
}

}  // extern "C"
