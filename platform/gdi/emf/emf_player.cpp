// PlayEnhMetaFile: first version checks its handles only; records are not played yet.
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/emf/emf_file.h"

using namespace gdi;

extern "C" BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect) {
    auto dc = LookupDc(hdc);
    auto file = LookupEmf(hmf);
    if (!dc || !file || lprect == nullptr) return FALSE;
    return FALSE;
}
