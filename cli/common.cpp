/*
 * Wording and module loading shared by the subcommands, so that each reports a failure on the
 * standard error in the same form.
 */
#include <cstdio>

#include "commands.h"
#include "result_text.h"

namespace mfcli {

void PrintError(const std::string& message) { std::fprintf(stderr, "metafilter: %s\n", message.c_str()); }

std::string ResultText(const mfhost::Outcome& outcome) {
    // Must not be empty, since its last character is looked at next.
    std::string text = mfhost::DescribeResult(outcome.result);
    // Named results get their number too; "stopped by host (N)" carries it already.
    if (text.back() != ')') text += " (result " + std::to_string(outcome.result) + ")";
    if (!outcome.detail.empty()) text += ": " + outcome.detail;
    // The advice comes last, after any detail the outcome carries.
    if (outcome.result == mfhost::HOST_RESULT_TOO_LARGE)
        text += "; ask for a smaller picture with -w or -h (or a lower --dpi)";
    return text;
}

bool OpenModule(const Options& options, mfhost::FilterModule& module) {
    std::string error;
    if (module.Open(options.module, error)) return true;
    PrintError("cannot load the filter module: " + error);
    return false;
}

}  // namespace mfcli
