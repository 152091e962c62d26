// The module loader's POSIX half: dlopen and dlsym.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "module_loader.h"

namespace mfhost {

#ifndef METAFILTER_MODULE_SONAME
#define METAFILTER_MODULE_SONAME "libmetafilter.so"
#endif

const char* ModuleFileName() { return "libmetafilter.so"; }
const char* VersionedModuleFileName() { return METAFILTER_MODULE_SONAME; }

std::string ExecutableDirectory() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    buffer[n] = '\0';
    return std::filesystem::path(buffer).parent_path().string();
}

void* OpenLibrary(const std::string& path, std::string& error) {
    // RTLD_LOCAL keeps the module's symbols to itself; the imaging kernel and the platform
    // library it depends on are shared with the host by the dynamic linker anyway.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "cannot load";
    }
    return library;
}

void* FindEntryPoint(void* library, const char* name, int) { return dlsym(library, name); }

void CloseLibrary(void* library) { dlclose(library); }

}  // namespace mfhost
