// Finding and loading the filter module at run time and looking up its three entry
// points. The platform half (open a library, find an entry, where the executable lives)
// is in module_loader_posix.cpp and module_loader_win32.cpp; the search order is shared.
#ifndef METAFILTER_HOST_MODULE_LOADER_H
#define METAFILTER_HOST_MODULE_LOADER_H

#include <string>
#include <vector>

#include "filter_api.h"

namespace mfhost {

// A loaded module. Move-only; the library is unloaded when the object goes.
class FilterModule {
public:
    FilterModule() = default;
    ~FilterModule();
    FilterModule(FilterModule&& other) noexcept;
    FilterModule& operator=(FilterModule&& other) noexcept;
    FilterModule(const FilterModule&) = delete;
    FilterModule& operator=(const FilterModule&) = delete;

    bool loaded() const { return library_ != nullptr; }
    const std::string& path() const { return path_; }
    FltInfoFunction info = nullptr;
    FltLoadFunction load = nullptr;
    FltSaveFunction save = nullptr;

    // Loads the first candidate of ModuleSearchPaths that exists and exports all three
    // functions. On failure `error` lists what was tried.
    bool Open(const std::string& explicitPath, std::string& error);
    void Close();

private:
    void* library_ = nullptr;
    std::string path_;
};

// Where the module is looked for: the caller's path alone when one is given; else the
// path in the environment variable METAFILTER_MODULE; else the module file next to the
// executable (the build tree), then in the installed library folder relative to the
// executable's (../lib, or ../lib/ARCH for a multiarch prefix), by its SONAME first.
std::vector<std::string> ModuleSearchPaths(const std::string& explicitPath);

// ---- platform half ----
const char* ModuleFileName();           // libmetafilter.so, metafilter.dll
const char* VersionedModuleFileName();  // libmetafilter.so.0.1; null where names carry no version
std::string ExecutableDirectory();      // empty when unknown
void* OpenLibrary(const std::string& path, std::string& error);
// By name with dlsym; by ordinal on Windows, where the module exports fltInfo, fltLoad and
// fltSave as ordinals 100, 101 and 102.
void* FindEntryPoint(void* library, const char* name, int ordinal);
void CloseLibrary(void* library);

}  // namespace mfhost

#endif
