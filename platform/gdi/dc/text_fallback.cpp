// Text entry points until the text engine provides its own: these weak definitions give
// way to the text engine's at link time. They draw nothing and say so (FALSE), but keep
// the side effects callers rely on: ETO_OPAQUE still fills its rectangle.
#include "platform/gdi/dc/draw_objects.h"
#include "platform/gdi/dc/mapping.h"

using namespace gdi;

extern "C" {

__attribute__((weak)) BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect,
                                              const WCHAR* lpString, UINT c, const INT* lpDx) {
    (void)x, (void)y, (void)lpString, (void)c, (void)lpDx;
    auto dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if ((options & ETO_OPAQUE) && lprect != nullptr) {
        const DcState& s = dc->state;
        POINT a = ToDevice(s, lprect->left, lprect->top), b = ToDevice(s, lprect->right, lprect->bottom);
        raster::Brush bk;
        bk.style = BS_SOLID;
        bk.color = ResolveColor(*dc, s.bkColor);
        raster::DrawState st = DrawStateOf(*dc);
        st.rop2 = R2_COPYPEN;
        raster::PatBlt(TargetOf(*dc), st, RECT{a.x, a.y, b.x, b.y}, PATCOPY, bk);
    }
    return FALSE;
}

__attribute__((weak)) BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect,
                                              LPCSTR lpString, UINT c, const INT* lpDx) {
    (void)lpString;
    return ExtTextOutW(hdc, x, y, options, lprect, nullptr, c, lpDx);
}

__attribute__((weak)) BOOL WINAPI TextOutW(HDC hdc, int x, int y, const WCHAR* lpString, int c) {
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, c < 0 ? 0 : static_cast<UINT>(c), nullptr);
}

__attribute__((weak)) BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, c < 0 ? 0 : static_cast<UINT>(c), nullptr);
}

}  // extern "C"
