// An output file opened as a stream, written without clobbering anything (output_path.h):
// a regular file is replaced only by a complete new one; a FIFO or a device is written
// directly. Until Commit, destroying it removes what it created and nothing else.
#ifndef METAFILTER_HOST_OUTPUT_FILE_H
#define METAFILTER_HOST_OUTPUT_FILE_H

#include <cstdio>
#include <string>

#include "output_path.h"

namespace mfhost {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Abandon(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with the reason when the path cannot be written.
    bool Open(const std::string& path, std::string& error);
    std::FILE* file() const { return file_; }
    // Closes the stream and gives the file its name; false with the reason on a write
    // error (the earlier file is kept then).
    bool Commit(std::string& error);
    // Closes the stream and removes the temporary file, if any.
    void Abandon();

private:
    mfsupport::OutputPlan plan_;
    std::FILE* file_ = nullptr;
};

// Writes all of `bytes` to `path` as above.
bool WriteOutputFile(const std::string& path, const void* bytes, size_t size, std::string& error);

}  // namespace mfhost

#endif
