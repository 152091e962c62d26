// The platform half of the module loader for a program the module is linked into (the
// browser build, one WebAssembly module): "opening" the module gives its own functions.
#include <cstring>

#include "module_loader.h"

namespace mfhost {

namespace {
// Any address serves as the handle of the module linked in; nothing is ever closed.
char linkedModule;
}  // namespace

const char* ModuleFileName() { return "(linked)"; }
const char* VersionedModuleFileName() { return nullptr; }
std::string ExecutableDirectory() { return {}; }

void* OpenLibrary(const std::string& path, std::string& error) {
    (void)path;
    error.clear();
    return &linkedModule;
}

void* FindEntryPoint(void* library, const char* name, int ordinal) {
    (void)ordinal;
    if (library != &linkedModule) return nullptr;
    if (std::strcmp(name, "fltInfo") == 0) return reinterpret_cast<void*>(&fltInfo);
    if (std::strcmp(name, "fltLoad") == 0) return reinterpret_cast<void*>(&fltLoad);
    if (std::strcmp(name, "fltSave") == 0) return reinterpret_cast<void*>(&fltSave);
    return nullptr;
}

void CloseLibrary(void* library) { (void)library; }

}  // namespace mfhost
