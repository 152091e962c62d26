// The WMF player: any bytes GDI takes as a WMF are played into a small canvas under an
// anisotropic mapping, as a load sets it up, and again without pixels (the bounds device
// must hold all the ink); nothing may stay alive afterwards.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mffuzz::GdiLive before = mffuzz::GdiLiveNow();
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<UINT>(size), data);
    if (metafile == nullptr) return 0;
    {
        mffuzz::Canvas canvas(48, 32);
        auto play = [&](HDC dc) {
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, 1000, 700, nullptr);
            SetViewportExtEx(dc, canvas.width, canvas.height, nullptr);
            SetStretchBltMode(dc, COLORONCOLOR);
            PlayMetaFile(dc, metafile);
        };
        play(canvas.dc);
        mffuzz::RequireInkInsideBounds(canvas, play);
    }
    DeleteMetaFile(metafile);
    mffuzz::RequireSameGdi(before, "WMF playback");
    return 0;
}
