/*
 * Finds a filter module, loads it and keeps its three entry points as callable pointers. Open
 * tries the candidates from ModuleSearchPaths in order and stores a library only when all three
 * functions are found, collecting a reason for each candidate that fails. The handle, path and
 * pointers are set, moved and cleared together.
 */
#include "module_loader.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#ifndef METAFILTER_LIBDIR_FROM_BINDIR
#define METAFILTER_LIBDIR_FROM_BINDIR "../lib"
#endif

namespace mfhost {

std::vector<std::string> ModuleSearchPaths(const std::string& explicitPath) {
    if (!explicitPath.empty()) return {explicitPath};
    const char* fromEnvironment = std::getenv("METAFILTER_MODULE");
    // An empty variable counts as unset.
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return {fromEnvironment};
    std::vector<std::string> paths;
    const std::string dir = ExecutableDirectory();
    // With the folder unknown the list stays empty, which Open reports as its own error.
    if (!dir.empty()) {
        const std::filesystem::path here(dir), libdir = here / METAFILTER_LIBDIR_FROM_BINDIR;
        paths.push_back((here / ModuleFileName()).string());
        if (const char* versioned = VersionedModuleFileName())
            paths.push_back((libdir / versioned).lexically_normal().string());
        paths.push_back((libdir / ModuleFileName()).lexically_normal().string());
    }
    return paths;
}

FilterModule::~FilterModule() { Close(); }

// The members start out null, so the Close inside the assignment has nothing to unload.
FilterModule::FilterModule(FilterModule&& other) noexcept { *this = std::move(other); }

FilterModule& FilterModule::operator=(FilterModule&& other) noexcept {
    if (this != &other) {
        Close();
        library_ = std::exchange(other.library_, nullptr);
        path_ = std::move(other.path_);
        info = std::exchange(other.info, nullptr);
        load = std::exchange(other.load, nullptr);
        save = std::exchange(other.save, nullptr);
    }
    return *this;
}

bool FilterModule::Open(const std::string& explicitPath, std::string& error) {
    // The old module goes first, so after a failed Open nothing is loaded.
    Close();
    const std::vector<std::string> candidates = ModuleSearchPaths(explicitPath);
    if (candidates.empty()) {
        error = std::string("cannot find ") + ModuleFileName() + " (set METAFILTER_MODULE)";
        return false;
    }
    error.clear();
    for (const std::string& candidate : candidates) {
        std::error_code ec;
        // A sole candidate skips this test and goes straight to OpenLibrary, whose message then
        // explains the failure.
        if (candidates.size() > 1 && !std::filesystem::exists(candidate, ec)) {
            error += (error.empty() ? "" : "; ") + candidate + ": not found";
            continue;
        }
        std::string why;
        void* library = OpenLibrary(candidate, why);
        if (library == nullptr) {
            error += (error.empty() ? "" : "; ") + candidate + ": " + why;
            continue;
        }
        auto infoEntry = reinterpret_cast<FltInfoFunction>(FindEntryPoint(library, "fltInfo", 100));
        auto loadEntry = reinterpret_cast<FltLoadFunction>(FindEntryPoint(library, "fltLoad", 101));
        auto saveEntry = reinterpret_cast<FltSaveFunction>(FindEntryPoint(library, "fltSave", 102));
        if (infoEntry == nullptr || loadEntry == nullptr || saveEntry == nullptr) {
            // The handle is not yet in library_, so Close would not unload it.
            CloseLibrary(library);
            error += (error.empty() ? "" : "; ") + candidate + ": does not export fltInfo, fltLoad and fltSave";
            continue;
        }
        library_ = library;
        path_ = candidate;
        info = infoEntry;
        load = loadEntry;
        save = saveEntry;
        // Drops the reasons gathered from earlier candidates.
        error.clear();
        return true;
    }
    return false;
}

// Can be called repeatedly, as the handle is null after the first call. Copies of the function
// pointers taken earlier must not be used afterwards.
void FilterModule::Close() {
    if (library_ != nullptr) CloseLibrary(library_);
    library_ = nullptr;
    path_.clear();
    info = nullptr;
    load = nullptr;
    save = nullptr;
}

}  // namespace mfhost
