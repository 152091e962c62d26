// FreeType and fontconfig are opened by the first text, not when the engine is loaded or
// draws other things: a regression here costs every picture without text their start-up.
// fontconfig is shared with a host that uses it too: the engine releases only its own. A
// process whose text the font table answers does not open fontconfig at all.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <link.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gdi_api.h"
#include "gdi_surface.h"

namespace {

int CountLoaded(dl_phdr_info* info, size_t, void* data) {
    const char* name = info->dlpi_name;
    if (name != nullptr && (std::strstr(name, "libfreetype.") != nullptr || std::strstr(name, "libfontconfig.") != nullptr))
        ++*static_cast<int*>(data);
    return 0;
}

int FontLibrariesLoaded() {
    int count = 0;
    dl_iterate_phdr(CountLoaded, &count);
    return count;
}

const WCHAR kText[] = {'T', 'e', 'x', 't'};

// A cache folder of the process's own, so that no font table of another process answers
// its text, and its removal before the process ends.
std::string FreshCacheFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "font-cache-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) std::exit(20);
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    return folder;
}

[[noreturn]] void ExitRemoving(const std::string& folder, int code) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::exit(code);
}

// Exit codes say which step found the libraries in the wrong state.
[[noreturn]] void DrawShapesThenText() {
    const std::string cache = FreshCacheFolder();
    if (FontLibrariesLoaded() != 0) ExitRemoving(cache, 2);
    const int w = 64, h = 32, stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * h, 0xFF);
    HDC dc = GdiCreateSurfaceDC(pixels.data(), w, h, stride, FALSE);
    if (dc == nullptr) std::exit(3);
    Rectangle(dc, 2, 2, 30, 20);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 60, 30);
    if (FontLibrariesLoaded() != 0) std::exit(4);
    TextOutW(dc, 4, 4, kText, 4);
    const bool opened = FontLibrariesLoaded() == 2;
    bool inked = false;
    for (unsigned char byte : pixels) inked = inked || byte != 0xFF;
    DeleteDC(dc);
    ExitRemoving(cache, !opened ? 5 : !inked ? 6 : 0);
}

// A word drawn into a small picture; its pixels.
std::vector<unsigned char> DrawWord() {
    const int w = 64, h = 32, stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * h, 0xFF);
    HDC dc = GdiCreateSurfaceDC(pixels.data(), w, h, stride, FALSE);
    if (dc == nullptr) return {};
    TextOutW(dc, 4, 4, kText, 4);
    DeleteDC(dc);
    return pixels;
}

// A first process finds its fonts through fontconfig and leaves the font table; a second
// draws the same pixels from the table alone, without opening fontconfig.
[[noreturn]] void SecondProcessDrawsFromTheTable() {
    const std::string cache = FreshCacheFolder();
    const std::string first = cache + "/first-pixels";
    const pid_t child = fork();
    if (child < 0) ExitRemoving(cache, 21);
    if (child == 0) {
        const std::vector<unsigned char> pixels = DrawWord();
        std::ofstream(first, std::ios::binary).write(reinterpret_cast<const char*>(pixels.data()),
                                                     static_cast<std::streamsize>(pixels.size()));
        _exit(FontLibrariesLoaded() == 2 ? 0 : 22);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ExitRemoving(cache, 23);
    if (!std::filesystem::exists(cache + "/metafilter/font-table")) ExitRemoving(cache, 24);
    const std::vector<unsigned char> pixels = DrawWord();
    std::ifstream in(first, std::ios::binary);
    const std::vector<unsigned char> before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool inked = false;
    for (unsigned char byte : pixels) inked = inked || byte != 0xFF;
    const int loaded = FontLibrariesLoaded();
    ExitRemoving(cache, loaded != 1 ? 25 : !inked ? 26 : pixels != before ? 27 : 0);
}

}  // namespace

TEST(FontLibraries, OpenedByTheFirstTextOnly) {
    // A fresh process: earlier tests in this one may have drawn text.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DrawShapesThenText(), testing::ExitedWithCode(0), "");
}

TEST(FontLibraries, TheFontTableSparesTheNextProcessFontconfig) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SecondProcessDrawsFromTheTable(), testing::ExitedWithCode(0), "");
}

namespace {

FcConfig* hostConfig = nullptr;
FcConfig* (*hostGetCurrent)() = nullptr;

void CheckHostConfig() {
    if (hostConfig != nullptr && hostGetCurrent() != hostConfig) _exit(7);
}

int FindFontconfig(dl_phdr_info* info, size_t, void* data) {
    if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "libfontconfig.") != nullptr)
        *static_cast<std::string*>(data) = info->dlpi_name;
    return 0;
}

// A host that uses fontconfig itself, beside the engine. The check is registered before
// the engine's first text, so it runs after the engine releases its fonts at exit, as it
// does when a host unloads it.
std::string hostCache;

void RemoveHostCache() {
    std::error_code ec;
    std::filesystem::remove_all(hostCache, ec);
}

[[noreturn]] void HostWithFontconfigOfItsOwn() {
    hostCache = FreshCacheFolder();
    std::atexit(RemoveHostCache);  // registered first, so it runs last
    std::atexit(CheckHostConfig);
    const int w = 64, h = 32, stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * h, 0xFF);
    HDC dc = GdiCreateSurfaceDC(pixels.data(), w, h, stride, FALSE);
    if (dc == nullptr) std::exit(3);
    TextOutW(dc, 4, 4, kText, 4);
    DeleteDC(dc);
    std::string path;
    dl_iterate_phdr(FindFontconfig, &path);
    void* fontconfig = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (fontconfig == nullptr) std::exit(8);
    auto create = reinterpret_cast<FcConfig* (*)()>(dlsym(fontconfig, "FcConfigCreate"));
    auto setCurrent = reinterpret_cast<FcBool (*)(FcConfig*)>(dlsym(fontconfig, "FcConfigSetCurrent"));
    hostGetCurrent = reinterpret_cast<FcConfig* (*)()>(dlsym(fontconfig, "FcConfigGetCurrent"));
    if (create == nullptr || setCurrent == nullptr || hostGetCurrent == nullptr) std::exit(9);
    FcConfig* config = create();
    if (config == nullptr || !setCurrent(config)) std::exit(10);
    hostConfig = config;  // the host keeps its own reference as well
    std::exit(0);
}

}  // namespace

TEST(FontLibraries, HostKeepsItsOwnFontconfig) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(HostWithFontconfigOfItsOwn(), testing::ExitedWithCode(0), "");
}
