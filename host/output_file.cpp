/*
 * Puts a stdio stream over the descriptor of a planned output; one plan_ carries it from Open
 * through the stream's close to CommitOutput or AbandonOutput.
 */
#include "output_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace mfhost {

bool OutputFile::Open(const std::string& path, std::string& error) {
    // Drops an output still open from an earlier call before its plan is overwritten.
    Abandon();
    if (!mfsupport::PlanOutput(path, plan_, error)) return false;
    const int fd = mfsupport::OpenOutput(plan_, error);
    if (fd < 0) return false;
#ifdef _WIN32
    file_ = _fdopen(fd, "wb");
#else
    file_ = fdopen(fd, "wb");
#endif
    if (file_ == nullptr) {
#ifdef _WIN32
        _close(fd);
#else
        close(fd);
#endif
        error = "out of memory";
        mfsupport::AbandonOutput(plan_);
        return false;
    }
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (file_ == nullptr) {
        error = "no file open";
        return false;
    }
    std::FILE* file = file_;
    // Cleared first, so a later Abandon cannot close the stream twice.
    file_ = nullptr;
    // Read before fclose ends the stream; fclose flushes buffered bytes and can fail even when
    // this is clean.
    const bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !written) {
        error = "write error";
        mfsupport::AbandonOutput(plan_);
        return false;
    }
    return mfsupport::CommitOutput(plan_, error);
}

void OutputFile::Abandon() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    mfsupport::AbandonOutput(plan_);
}

bool WriteOutputFile(const std::string& path, const void* bytes, size_t size, std::string& error) {
    OutputFile out;
    if (!out.Open(path, error)) return false;
    // With size 0 bytes may be null, and an empty file is committed.
    if (size > 0 && std::fwrite(bytes, 1, size, out.file()) != size) {
        error = "write error";
        return false;
    }
    return out.Commit(error);
}

}  // namespace mfhost
