// How an output file is written so that nothing is clobbered. A regular file (or a name
// that does not exist yet) is written under a temporary name beside it and renamed over it
// once complete, so a failure keeps the earlier file; a symbolic link is followed and the
// file it leads to is the one replaced. Anything else (a FIFO, a terminal, a device, a
// descriptor path of the process) is written directly and never removed.
#ifndef METAFILTER_SUPPORT_OUTPUT_PATH_H
#define METAFILTER_SUPPORT_OUTPUT_PATH_H

#include <string>

namespace mfsupport {

struct OutputPlan {
    std::string path;       // the name as given
    bool replace = false;   // write `temporary`, then rename it to `target`
    std::string target;     // the regular file that takes the result (a link's end)
    std::string temporary;  // made by OpenOutput
    int mode = -1;          // permission bits of the file replaced, -1 for a new one
};

// Decides how `path` is written. False with the reason when it cannot be written at all
// (a folder, a socket, a loop of links).
bool PlanOutput(const std::string& path, OutputPlan& plan, std::string& error);

// Opens what the plan writes, for writing: a new temporary file beside the target
// (created exclusively, with the replaced file's permissions), or the path itself. An
// open descriptor, or -1 with the reason.
int OpenOutput(OutputPlan& plan, std::string& error);

// Creates the temporary file of a replacing plan and closes it again, for a writer that
// opens files by name (its name is then in plan.temporary). True at once for a direct
// plan.
bool ReserveOutput(OutputPlan& plan, std::string& error);

// The name the writer opens: the temporary file or the path itself.
inline const std::string& OutputName(const OutputPlan& plan) { return plan.replace ? plan.temporary : plan.path; }

// After the file written is closed: the temporary takes the target's name. On failure the
// temporary is gone and the earlier file is untouched.
bool CommitOutput(OutputPlan& plan, std::string& error);

// After a failure: removes the temporary file; a direct output is left as it is.
void AbandonOutput(OutputPlan& plan);

}  // namespace mfsupport

#endif
