/*
 * Plays WMF or EMF bytes through the GDI calls onto a white 24-bit bitmap and measures the result.
 * Both render functions draw into a buffer with padded BGR rows, release the device context, then
 * copy into the packed RGB rows of a Picture. If a handle cannot be made, the picture stays white
 * and played stays false, so callers must check that flag to tell failure from an empty drawing.
 * The measuring functions read pixels through Picture::At.
 */
#include "text_render.h"

#include <cstdio>

#include "gdi_api.h"
#include "gdi_surface.h"

namespace mftest {

// There is no bounds check: x and y must lie inside the picture. At width 200, pixel (3, 1) starts
// at byte 609.
uint32_t Picture::At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

Picture RenderCase(const TextCase& c) {
    Picture pic;
    pic.width = c.width;
    pic.height = c.height;
    // Rows are padded to a multiple of 4 bytes: 50 pixels take 150 bytes and get 152.
    int stride = (c.width * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(static_cast<size_t>(stride) * c.height, 0xFF);
    HDC dc = GdiCreateSurfaceDC(bgr.data(), c.width, c.height, stride, FALSE);
    if (dc != nullptr) {
        // The mode comes first because fixed mapping modes ignore extent changes. The viewport
        // stays at the bitmap's size, so a window extent set by the metafile rescales the drawing:
        // 400 units over 200 pixels halves it.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, c.width, c.height, nullptr);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SetViewportExtEx(dc, c.width, c.height, nullptr);
        // The fixtures carry the 22-byte placeable header; GDI takes what follows.
        HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(c.wmf.size() - 22), c.wmf.data() + 22);
        if (mf != nullptr) {
            pic.played = PlayMetaFile(dc, mf) != FALSE;
            DeleteMetaFile(mf);
        }
        DeleteDC(dc);
    }
    pic.rgb.resize(static_cast<size_t>(c.width) * c.height * 3);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* s = &bgr[static_cast<size_t>(y) * stride + x * 3];
            uint8_t* d = &pic.rgb[(static_cast<size_t>(y) * c.width + x) * 3];
            // Swaps BGR to RGB; indexing d by width alone drops the row padding.
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    return pic;
}

Picture RenderEmf(const Bytes& emf, int w, int h) {
    Picture pic;
    pic.width = w;
    pic.height = h;
    int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(static_cast<size_t>(stride) * h, 0xFF);
    HDC dc = GdiCreateSurfaceDC(bgr.data(), w, h, stride, FALSE);
    if (dc != nullptr) {
        HENHMETAFILE mf = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data());
        if (mf != nullptr) {
            // PlayEnhMetaFile fits the picture's frame to this rectangle, so no mapping is set up
            // here.
            RECT rc{0, 0, w, h};
            pic.played = PlayEnhMetaFile(dc, mf, &rc) != FALSE;
            DeleteEnhMetaFile(mf);
        }
        DeleteDC(dc);
    }
    pic.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = &bgr[static_cast<size_t>(y) * stride + x * 3];
            uint8_t* d = &pic.rgb[(static_cast<size_t>(y) * w + x) * 3];
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    return pic;
}

InkBox Ink(const Picture& p, uint32_t background) {
    // Starts inside out so that the first ink pixel sets all four edges; a lone pixel at (5, 7)
    // gives {5, 7, 6, 8}.
    InkBox box{p.width, p.height, -1, -1};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) != background) {
                if (x < box.left) box.left = x;
                if (y < box.top) box.top = y;
                if (x + 1 > box.right) box.right = x + 1;
                if (y + 1 > box.bottom) box.bottom = y + 1;
            }
    // Any ink makes right at least 1, so right == 0 is a sufficient test for a blank picture.
    if (box.right < 0) return InkBox{};
    return box;
}

int GreyPixels(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint32_t c = p.At(x, y);
            // Coloured pixels count too, so the number means smoothing only for black text on
            // white.
            if (c != 0 && c != 0xFFFFFF) ++n;
        }
    return n;
}

bool WritePpm(const Picture& p, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
    bool ok = std::fwrite(p.rgb.data(), 1, p.rgb.size(), f) == p.rgb.size();
    // fclose stands first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace mftest
