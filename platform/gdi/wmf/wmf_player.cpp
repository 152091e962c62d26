// PlayMetaFile: first version checks its handles only; records are not played yet.
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/wmf/wmf_file.h"

using namespace gdi;

extern "C" BOOL WINAPI PlayMetaFile(HDC hdc, HMETAFILE hmf) {
    auto dc = LookupDc(hdc);
    auto file = LookupWmf(hmf);
    if (!dc || !file) return FALSE;
    return FALSE;
}
