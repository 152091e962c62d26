/*
 * Opens the filter module on the first call and gives later callers the same module or the same
 * error text.
 */
#include "loader_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace mfloader {

namespace {

std::string LoaderDirectory() {
    Dl_info info{};
    // Looking up an address inside this code finds the shared object that holds it, not the
    // program that loaded it.
    if (dladdr(reinterpret_cast<void*>(&LoaderDirectory), &info) == 0 || info.dli_fname == nullptr) return {};
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

}  // namespace

const mfhost::FilterModule* SharedModule(std::string& why) {
    static std::once_flag once;
    static mfhost::FilterModule module;
    static std::string error;
    // Threads arriving together wait for the one that opens. A failed open is not tried again.
    std::call_once(once, [] {
        std::string path;
        const char* fromEnvironment = std::getenv("METAFILTER_MODULE");
        // An empty variable counts as unset.
        if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
            path = fromEnvironment;
        } else {
            const std::string dir = LoaderDirectory();
            if (dir.empty()) {
                error = "cannot tell where the loader lies (set METAFILTER_MODULE)";
                return;
            }
            path = (std::filesystem::path(dir) / METAFILTER_MODULE_FROM_LOADER).lexically_normal().string();
        }
        module.Open(path, error);
    });
    if (!module.loaded()) {
        why = error;
        return nullptr;
    }
    return &module;
}

}  // namespace mfloader
