/*
 * Gives fuzz targets a drawing surface, a scratch file and checks that print a line and abort when
 * a rule is broken. A target takes GdiLiveNow before it makes anything and calls RequireSameGdi
 * once everything is released, the Canvas and its DC included. The kernel check needs no earlier
 * snapshot, because it expects plain zeros.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kernel_test.h"
#include "platform_test.h"

namespace mffuzz {

// Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16. The DC
// draws into this vector's memory, so pixels must not be resized while the DC lives.
Canvas::Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>((w * 3 + 3) / 4 * 4) * h, 0xFF) {
    dc = GdiCreateSurfaceDC(pixels.data(), w, h, (w * 3 + 3) / 4 * 4, TRUE);
    if (dc == nullptr) {
        std::fprintf(stderr, "no surface DC\n");
        std::abort();
    }
}

Canvas::~Canvas() { DeleteDC(dc); }

void RequireInkInsideBounds(const Canvas& canvas, const std::function<void(HDC)>& play) {
    HDC bounds = GdiCreateBoundsDC(canvas.width, canvas.height);
    if (bounds == nullptr) return;  // out of memory: nothing to compare
    play(bounds);
    RECT box{0, 0, 0, 0};
    GdiGetBoundsDCBox(bounds, &box);
    DeleteDC(bounds);
    const int stride = (canvas.width * 3 + 3) / 4 * 4;
    for (int row = 0; row < canvas.height; ++row) {
        const int y = canvas.height - 1 - row;  // the canvas is bottom-up
        for (int x = 0; x < canvas.width; ++x) {
            const uint8_t* p = &canvas.pixels[static_cast<size_t>(row) * stride + static_cast<size_t>(x) * 3];
            if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) continue;
            // Right and bottom are exclusive, so a box left at 0, 0, 0, 0 holds no pixel and any
            // ink then stops the run.
            if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) continue;
            std::fprintf(stderr, "ink at (%d, %d) outside the bounds device's box (%ld, %ld, %ld, %ld)\n", x, y,
                         static_cast<long>(box.left), static_cast<long>(box.top), static_cast<long>(box.right),
                         static_cast<long>(box.bottom));
            std::abort();
        }
    }
}

GdiLive GdiLiveNow() { return {GdiTestLiveObjects(), GdiTestLiveDCs(), GdiTestLiveMetafiles()}; }

void RequireSameGdi(const GdiLive& before, const char* what) {
    GdiLive after = GdiLiveNow();
    // A count that fell, as when something older than the input was freed, stops the run too.
    if (after.objects == before.objects && after.dcs == before.dcs && after.metafiles == before.metafiles) return;
    std::fprintf(stderr, "%s left GDI state alive: objects %d -> %d, DCs %d -> %d, metafiles %d -> %d\n", what,
                 before.objects, after.objects, before.dcs, after.dcs, before.metafiles, after.metafiles);
    std::abort();
}

void RequireNothingLiveInKernel(const char* what) {
    int files = KernelTestOpenFiles(), blocks = KernelTestLiveMemoryBlocks(), bitmaps = KernelTestLiveBitmaps(),
        dcs = KernelTestLiveDCs(), globals = PlatformTestLiveGlobalBlocks();
    if (files == 0 && blocks == 0 && bitmaps == 0 && dcs == 0 && globals == 0) return;
    std::fprintf(stderr, "%s left alive: files %d, memory blocks %d, bitmaps %d, kernel DCs %d, global blocks %d\n",
                 what, files, blocks, bitmaps, dcs, globals);
    std::abort();
}

const std::string& WriteScratchFile(const uint8_t* data, size_t size) {
    // Built once per process, with the process id in the name so that parallel runs do not share a
    // file; each call overwrites it.
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("metafilter-fuzz-" + std::to_string(getpid()) + ".bin")).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    // fclose is checked because buffered bytes may only be written there.
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

}  // namespace mffuzz
