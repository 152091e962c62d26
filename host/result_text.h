// Words for result codes, as the command shows them to a person.
#ifndef METAFILTER_HOST_RESULT_TEXT_H
#define METAFILTER_HOST_RESULT_TEXT_H

#include <cstdint>
#include <string>

namespace mfhost {

// The host's own results, outside the module's range. HOST_RESULT_STOPPED is what the
// host's callbacks return when the module breaks the row contract, so it comes back as
// the module's result; the others are failures found before the module is called.
constexpr int32_t HOST_RESULT_STOPPED = -1000;
constexpr int32_t HOST_RESULT_EMPTY_PICTURE = -1001;
constexpr int32_t HOST_RESULT_TOO_LARGE = -1002;
constexpr int32_t HOST_RESULT_NO_MODULE = -1003;

// "success", "not a metafile", ... and "stopped by host (N)" for values the module passes
// on from the host's callbacks.
std::string DescribeResult(int32_t result);

}  // namespace mfhost

#endif
