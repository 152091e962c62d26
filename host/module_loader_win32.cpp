// The module loader's Windows half: LoadLibrary and GetProcAddress by ordinal, since the
// module's entry points are known to the host by their ordinals.
#include <windows.h>

#include "module_loader.h"

namespace mfhost {

const char* ModuleFileName() { return "metafilter.dll"; }
const char* VersionedModuleFileName() { return nullptr; }

std::string ExecutableDirectory() {
    char buffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    std::string path(buffer, n);
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void* OpenLibrary(const std::string& path, std::string& error) {
    HMODULE library = LoadLibraryA(path.c_str());
    if (library == nullptr) error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* FindEntryPoint(void* library, const char*, int ordinal) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library),
                                                  MAKEINTRESOURCEA(static_cast<WORD>(ordinal))));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace mfhost
