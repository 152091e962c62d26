/*
 * Finds a size that fits the pixel budget, runs one load at it and records the outcome without
 * judging it. LoadLikeHost settles the size from info queries alone, so an oversized picture never
 * reaches fltLoad; the load then reports each row to TakeRow, whose tally is copied into the
 * result. LiveNow is independent of this: callers compare a snapshot from before a load with one
 * from after.
 */
#include "host_load.h"

#include <cmath>
#include <sstream>

#include "filter_api.h"
#include "gdi_surface.h"
#include "info_on_path.h"
#include "kernel_test.h"
#include "platform_test.h"

namespace robust {

namespace {

struct RowCheck {
    int32_t height = 0;
    int32_t next = 0;
    bool inOrder = true;
};

int32_t TakeRow(ImageInfo*, KernelBitmap*, uint8_t*, uint32_t flags, int32_t index, int32_t count, uintptr_t user) {
    auto* check = reinterpret_cast<RowCheck*>(user);
    const bool first = (flags & LOADROW_FIRST) != 0, last = (flags & LOADROW_LAST) != 0;
    // A picture one row high must carry both flags on its single call. Disorder is only noted and
    // success still returned, so the load runs on and next counts every call.
    if (index != check->next || count != 1 || first != (index == 0) || last != (index == check->height - 1))
        check->inOrder = false;
    ++check->next;
    return RESULT_SUCCESS;
}

// A row of no pixels still costs a callback, so an empty axis counts as one pixel.
int64_t Pixels(int32_t width, int32_t height) {
    // Widened before multiplying, so large sizes cannot overflow 32 bits.
    return static_cast<int64_t>(width < 1 ? 1 : width) * (height < 1 ? 1 : height);
}

}  // namespace

HostLoad LoadLikeHost(const std::string& path, int64_t maxPixels) {
    HostLoad out;
    ImageInfo info{};
    out.dpi = 96;
    out.infoResult = mftest::InfoOnPath(path, out.dpi, &info);
    if (out.infoResult != RESULT_SUCCESS) return out;
    out.width = info.width;
    out.height = info.height;
    const int64_t pixels = Pixels(info.width, info.height);
    if (pixels > maxPixels) {
        out.reduced = true;
        // The square root shares the cut between both axes: 16384 x 8192 against 67108864 pixels
        // gives 0.707, hence 11585 x 5792.
        const double scale = std::sqrt(static_cast<double>(maxPixels) / static_cast<double>(pixels));
        if (info.formatCode == FORMAT_EMF) {
            out.width = static_cast<int32_t>(info.width * scale);
            out.height = static_cast<int32_t>(info.height * scale);
            // A very thin picture can still be over, since an axis cut to 0 counts as 1. Returning
            // with loaded false and infoResult successful marks it as skipped.
            if (Pixels(out.width, out.height) > maxPixels) return out;
        } else {
            // A WMF's size follows from the resolution: step down until it fits.
            out.dpi = static_cast<int32_t>(96 * scale);
            while (out.dpi > 0) {
                ImageInfo lower{};
                if (mftest::InfoOnPath(path, out.dpi, &lower) != RESULT_SUCCESS) return out;
                out.width = lower.width;
                out.height = lower.height;
                if (Pixels(lower.width, lower.height) <= maxPixels) break;
                // Integer division guarantees an end: 4, 3, 2, 1, 0.
                out.dpi = out.dpi * 3 / 4;
            }
            if (out.dpi <= 0) return out;
        }
    }
    KernelBitmap target{};
    target.width = out.width;
    target.height = out.height;
    RowCheck rows;
    rows.height = out.height;
    LoadRequest request{};
    request.fileName = path.c_str();
    request.bitmap = &target;
    request.rowCallback = TakeRow;
    request.userData = reinterpret_cast<uintptr_t>(&rows);
    request.imageInfo = &info;
    request.resolutionOverride = out.dpi;
    out.loadResult = fltLoad(&request);
    out.loaded = true;
    out.rowsDelivered = rows.next;
    out.rowsInOrder = rows.inOrder;
    return out;
}

Live LiveNow() {
    // Values are matched to Live's fields by position, and all are int, so a swap would compile
    // unnoticed.
    return {KernelTestOpenFiles(), KernelTestLiveMemoryBlocks(),   KernelTestLiveBitmaps(),
            KernelTestLiveDCs(),   PlatformTestLiveGlobalBlocks(), GdiTestLiveDCs(),
            GdiTestLiveObjects(),  GdiTestLiveMetafiles()};
}

std::string Describe(const Live& l) {
    std::ostringstream s;
    s << "files " << l.files << ", memory blocks " << l.memoryBlocks << ", bitmaps " << l.bitmaps << ", kernel DCs "
      << l.kernelDCs << ", global blocks " << l.globalBlocks << ", GDI DCs " << l.gdiDCs << ", GDI objects "
      << l.gdiObjects << ", metafiles " << l.metafiles;
    return s.str();
}

}  // namespace robust
