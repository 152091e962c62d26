// FreeType and fontconfig are opened by the first text, not when the engine is loaded or
// draws other things: a regression here costs every picture without text their start-up.
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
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

// Exit codes say which step found the libraries in the wrong state.
[[noreturn]] void DrawShapesThenText() {
    if (FontLibrariesLoaded() != 0) std::exit(2);
    const int w = 64, h = 32, stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * h, 0xFF);
    HDC dc = GdiCreateSurfaceDC(pixels.data(), w, h, stride, FALSE);
    if (dc == nullptr) std::exit(3);
    Rectangle(dc, 2, 2, 30, 20);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 60, 30);
    if (FontLibrariesLoaded() != 0) std::exit(4);
    const WCHAR text[] = {'T', 'e', 'x', 't'};
    TextOutW(dc, 4, 4, text, 4);
    const bool opened = FontLibrariesLoaded() == 2;
    bool inked = false;
    for (unsigned char byte : pixels) inked = inked || byte != 0xFF;
    DeleteDC(dc);
    std::exit(!opened ? 5 : !inked ? 6 : 0);
}

}  // namespace

TEST(FontLibraries, OpenedByTheFirstTextOnly) {
    // A fresh process: earlier tests in this one may have drawn text.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DrawShapesThenText(), testing::ExitedWithCode(0), "");
}
