// The bundled sample metafiles, built in code so that every byte has a reason.
#ifndef METAFILTER_EXAMPLES_SAMPLES_H
#define METAFILTER_EXAMPLES_SAMPLES_H

#include <cstdint>
#include <string>
#include <vector>

namespace mfsamples {

struct Sample {
    std::string name;  // file name, e.g. "shapes.wmf"
    std::string what;  // one line for the README
    std::vector<uint8_t> bytes;
};

std::vector<Sample> BuildSamples();

}  // namespace mfsamples

#endif
