// The module's DllMain (ordinal 1). Kept out of filter_api.h: a host never calls it, and
// the face a host includes needs no Windows types.
#ifndef METAFILTER_FILTER_DLL_MAIN_H
#define METAFILTER_FILTER_DLL_MAIN_H

#include "filter_api.h"
#include "windows_api.h"

extern "C" MF_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

#endif
