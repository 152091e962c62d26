// Writes each costly fixture as NAME.wmf or NAME.emf into a folder, for tests outside
// this program (the browser build's) that play them.
//   write_costly_fixtures DIR
#include <cstdio>
#include <string>

#include "costly_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_costly_fixtures DIR\n");
        return 2;
    }
    for (const mftest::CostlyFixture& fixture : mftest::CostlyFixtures()) {
        const bool emf = fixture.what.rfind("EMF", 0) == 0;
        const std::string path = std::string(argv[1]) + "/" + fixture.name + (emf ? ".emf" : ".wmf");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::perror(path.c_str());
            return 1;
        }
        const bool written = std::fwrite(fixture.bytes.data(), 1, fixture.bytes.size(), file) == fixture.bytes.size();
        if (std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "%s: write failed\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
