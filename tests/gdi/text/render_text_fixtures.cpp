// Renders every text fixture through this engine as <dir>/<name>.wmf.ppm or .emf.ppm, next to what
// the reference renderer writes for the same files.
#include <cstdio>

#include "text_render.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    int failed = 0;
    for (const mftest::TextCase& c : mftest::TextCases()) {
        mftest::Picture p = mftest::RenderCase(c);
        if (!mftest::WritePpm(p, std::string(argv[1]) + "/" + c.name + ".wmf.ppm")) ++failed;
    }
    for (const mftest::EmfTextCase& c : mftest::EmfTextCases()) {
        mftest::Picture p = mftest::RenderCase(c);
        if (!mftest::WritePpm(p, std::string(argv[1]) + "/" + c.name + ".emf.ppm")) ++failed;
    }
    return failed == 0 ? 0 : 1;
}
