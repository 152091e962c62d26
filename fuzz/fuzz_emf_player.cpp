// The EMF player: any bytes GDI takes as an EMF are played into a small canvas through
// the playback rectangle, with the metafile's palette selected when it has one, as a load
// does it, and again without pixels (the bounds device must hold all the ink); nothing
// may stay alive afterwards.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mffuzz::GdiLive before = mffuzz::GdiLiveNow();
    HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(size), data);
    if (metafile == nullptr) return 0;
    {
        mffuzz::Canvas canvas(48, 32);
        HPALETTE palette = nullptr;
        UINT count = GetEnhMetaFilePaletteEntries(metafile, 0, nullptr);
        if (count != GDI_ERROR && count > 0 && count < 256) {
            std::vector<uint8_t> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
            auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
            logical->palVersion = 0x300;
            logical->palNumEntries = static_cast<WORD>(count);
            if (GetEnhMetaFilePaletteEntries(metafile, count, logical->palPalEntry) == count)
                palette = CreatePalette(logical);
        }
        auto play = [&](HDC dc) {
            if (palette) {
                SelectPalette(dc, palette, FALSE);
                RealizePalette(dc);
            }
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, canvas.width, canvas.height, nullptr);
            SetViewportExtEx(dc, canvas.width, canvas.height, nullptr);
            SetStretchBltMode(dc, COLORONCOLOR);
            RECT frame{0, 0, canvas.width, canvas.height};
            PlayEnhMetaFile(dc, metafile, &frame);
        };
        HGDIOBJ kept = GetCurrentObject(canvas.dc, OBJ_PAL);
        play(canvas.dc);
        mffuzz::RequireInkInsideBounds(canvas, play);
        if (palette) {
            SelectPalette(canvas.dc, static_cast<HPALETTE>(kept), FALSE);
            DeleteObject(palette);
        }
    }
    DeleteEnhMetaFile(metafile);
    mffuzz::RequireSameGdi(before, "EMF playback");
    return 0;
}
