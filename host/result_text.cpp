/*
 * Turns a result number into a short phrase through one switch over the module's codes and the
 * host's own.
 */
#include "result_text.h"

#include "filter_api.h"

namespace mfhost {

std::string DescribeResult(int32_t result) {
    switch (result) {
        case RESULT_SUCCESS: return "success";
        case RESULT_FAILURE: return "resource not available";
        case RESULT_WRITE_ERROR: return "write error";
        case RESULT_READ_ERROR: return "read error";
        case RESULT_BAD_FORMAT: return "not a metafile";
        case RESULT_CREATE_ERROR: return "cannot create file";
        case RESULT_UNSUPPORTED_DEPTH: return "unsupported bit depth";
        case RESULT_UNSUPPORTED_FORMAT: return "unsupported format";
        case RESULT_UNSUPPORTED_IMAGE: return "image too large or unsuitable for the format";
        case HOST_RESULT_EMPTY_PICTURE: return "empty picture";
        case HOST_RESULT_TOO_LARGE: return "picture too large";
        case HOST_RESULT_NO_MODULE: return "filter module not loaded";
        default: break;
    }
    // HOST_RESULT_STOPPED has no case and ends here as "stopped by host (-1000)", as does a code
    // the switch does not list; the number tells such results apart.
    return "stopped by host (" + std::to_string(result) + ")";
}

}  // namespace mfhost
