// The command's subcommands. Each returns the process exit status: 0 success, 1 when a
// file could not be handled, 2 for a usage error.
#ifndef METAFILTER_CLI_COMMANDS_H
#define METAFILTER_CLI_COMMANDS_H

#include <string>

#include "options.h"
#include "filter_host.h"

namespace mfcli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int RunInfo(const Options& options);
int RunConvert(const Options& options);
// convert IN... --output-dir DIR
int RunBatch(const Options& options);

// Loads the filter module the options name or the default one; prints why on failure.
bool OpenModule(const Options& options, mfhost::FilterModule& module);

// "not a metafile (result -9)", or "stopped by host (-1000): ..." for values without a name.
std::string ResultText(const mfhost::Outcome& outcome);

// Prints "metafilter: MESSAGE" to the standard error.
void PrintError(const std::string& message);

}  // namespace mfcli

#endif
