// What a finished conversion prints, the same for one file and for each file of a batch.
#ifndef METAFILTER_CLI_CONVERT_OUTPUT_H
#define METAFILTER_CLI_CONVERT_OUTPUT_H

#include <string>

#include "convert_file.h"

namespace mfcli {

struct ConvertOutput {
    std::string err;   // lines for the standard error: the failure, notes, warnings, --report
    std::string json;  // with --json, the result object and its newline
};

ConvertOutput DescribeConversion(const Options& options, const std::string& in, const std::string& out,
                                 const ConvertResult& result);

}  // namespace mfcli

#endif
