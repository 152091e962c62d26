// Writes every text fixture as <dir>/<name>.wmf or .emf, to render them with other renderers.
#include <cstdio>
#include <fstream>

#include "emf_text_fixtures.h"
#include "text_fixtures.h"

// Returns 2 for a wrong argument count, 1 at the first file that fails and 0 otherwise. The
// directory must already exist, as ofstream does not create it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    for (const mftest::TextCase& c : mftest::TextCases()) {
        std::ofstream out(std::string(argv[1]) + "/" + c.name + ".wmf", std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.wmf.data()), static_cast<std::streamsize>(c.wmf.size()));
        // Also catches a failed open, since writing to an unopened stream leaves it in error.
        if (!out) return 1;
    }
    for (const mftest::EmfTextCase& c : mftest::EmfTextCases()) {
        std::ofstream out(std::string(argv[1]) + "/" + c.name + ".emf", std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.emf.data()), static_cast<std::streamsize>(c.emf.size()));
        if (!out) return 1;
    }
    return 0;
}
