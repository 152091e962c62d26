/*
 * Prepares a device context so that the picture fills the scratch bitmap, then plays the metafile
 * into it, reporting only whether GDI ran out of quota.
 */
#include "load/playback.h"

void SetUpPlaybackDC(HDC dc, const MetafileImage& image, int32_t width, int32_t height) noexcept {
    // The mode has to be set before the extents, because GDI ignores window and viewport extents
    // in the fixed-scale modes.
    SetMapMode(dc, MM_ANISOTROPIC);
    if (image.kind == METAFILE_KIND_EMF) {
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, width, height, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SetViewportExtEx(dc, width, height, nullptr);
    } else {
        const WmfGeometry& wmf = image.wmf;
        SetWindowOrgEx(dc, wmf.originX, wmf.originY, nullptr);
        SetWindowExtEx(dc, wmf.logicalWidth, wmf.logicalHeight, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SetViewportExtEx(dc, wmf.pixelWidth, wmf.pixelHeight, nullptr);
    }
    SetStretchBltMode(dc, COLORONCOLOR);
}

bool PlayMetafileImage(HDC dc, const MetafileImage& image, HPALETTE palette, int32_t width, int32_t height) noexcept {
    // Clears any older error, so a stale ERROR_NOT_ENOUGH_QUOTA cannot be taken for this
    // playback's result.
    SetLastError(0);
    if (image.kind != METAFILE_KIND_EMF) {
        return PlayMetaFile(dc, image.metafile) == FALSE && GetLastError() == ERROR_NOT_ENOUGH_QUOTA;
    }
    HPALETTE previous = nullptr;
    if (palette != nullptr) {
        previous = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    RECT frame;
    SetRect(&frame, 0, 0, width, height);
    bool stopped = PlayEnhMetaFile(dc, image.enhMetafile, &frame) == FALSE && GetLastError() == ERROR_NOT_ENOUGH_QUOTA;
    if (palette != nullptr) {
        // The previous palette goes back first, since a palette must not be deleted while a device
        // context still has it selected.
        SelectPalette(dc, previous, FALSE);
        DeleteObject(palette);
    }
    return stopped;
}
