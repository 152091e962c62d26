/*
 * Plans and reserves an output name, opens it, then commits or abandons the plan on close. A
 * `file` of -1 marks nothing open, so a second close returns false.
 */
#include "save/save_target.h"

#include <new>

#include "kernel_api.h"

bool OpenSaveTarget(const char* fileName, int32_t openFlags, int32_t permission, SaveTarget* target) noexcept {
    target->file = -1;
    try {
        std::string error;
        if (!mfsupport::PlanOutput(fileName, target->plan, error) || !mfsupport::ReserveOutput(target->plan, error))
            return false;
        target->file = KernelOpenFile(mfsupport::OutputName(target->plan).c_str(), openFlags, permission);
    } catch (const std::bad_alloc&) {
    }
    if (target->file < 0) mfsupport::AbandonOutput(target->plan);
    return target->file >= 0;  // 0 is a valid handle
}

bool CloseSaveTarget(SaveTarget* target, bool keep) noexcept {
    if (target->file < 0) return false;
    KernelCloseFile(target->file);
    target->file = -1;
    bool committed = false;
    try {
        std::string error;
        if (keep) committed = mfsupport::CommitOutput(target->plan, error);
    } catch (const std::bad_alloc&) {
    }
    // Covers three cases: `keep` false, a failed commit, and memory running out during the commit.
    if (!committed) mfsupport::AbandonOutput(target->plan);
    return committed;
}
