// The module entry. There is nothing to set up or tear down: every call acquires and
// releases what it needs itself.
#include "dll_main.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
