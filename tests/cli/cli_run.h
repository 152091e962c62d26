// Runs the metafilter command and captures what it prints.
#ifndef METAFILTER_TESTS_CLI_CLI_RUN_H
#define METAFILTER_TESTS_CLI_CLI_RUN_H

#include <string>
#include <vector>

namespace mfclitest {

struct CliRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `environment` entries ("NAME=value") are added to the test's own environment; the
// standard input is the file `input` when one is named, else empty; the standard output
// goes to the file `output` when one is named (CliRun::out is then empty), else is kept.
CliRun RunMetafilter(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                     const std::string& input = {}, const std::string& output = {});

// The bundled samples, in the source tree.
std::string SamplePath(const std::string& name);

}  // namespace mfclitest

#endif
