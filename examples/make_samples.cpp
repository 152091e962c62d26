// Writes the sample metafiles into a directory: make_samples DIR
#include <cstdio>
#include <fstream>

#include "samples.h"

// Returns 2 for wrong usage and 1 at the first file that fails; samples written before it stay.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples DIR\n");
        return 2;
    }
    for (const mfsamples::Sample& sample : mfsamples::BuildSamples()) {
        const std::string path = std::string(argv[1]) + "/" + sample.name;
        // Does not create DIR: if it is missing, the open fails and the test below reports it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(sample.bytes.data()),
                  static_cast<std::streamsize>(sample.bytes.size()));
        // Closing writes out what is still buffered, so one test afterwards covers open, write and
        // close.
        out.close();
        if (!out) {
            std::fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s (%zu bytes): %s\n", sample.name.c_str(), sample.bytes.size(), sample.what.c_str());
    }
    return 0;
}
