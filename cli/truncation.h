// Telling a truncated metafile from one that is not a metafile at all: the header names
// the file's length (an EMF's header record, a WMF's size in words), so a file shorter
// than that was cut off.
#ifndef METAFILTER_CLI_TRUNCATION_H
#define METAFILTER_CLI_TRUNCATION_H

#include <cstdint>
#include <string>

#include "filter_host.h"

namespace mfcli {

// "the file ends at byte N, its header says M" for a file that starts like a metafile but
// is shorter than its header says; empty otherwise (and when it cannot be read).
std::string TruncationText(const std::string& path);

// ResultText, or "truncated file (result -9): the file ends ..." when the failed file
// was cut off; without the number when `numbered` is false (JSON carries it apart).
std::string FailureText(const std::string& path, const mfhost::Outcome& outcome, bool numbered = true);

}  // namespace mfcli

#endif
