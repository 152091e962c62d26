// "-" as the input or the output of a conversion. The module opens its input by name (once
// for fltInfo, again for fltLoad) and writes its output by name, so standard input is
// copied to a temporary file first, and a metafile for standard output is written to one.
#ifndef METAFILTER_CLI_STANDARD_STREAMS_H
#define METAFILTER_CLI_STANDARD_STREAMS_H

#include <cstdint>
#include <string>
#include <vector>

namespace mfcli {

inline constexpr const char* kStandardStream = "-";
inline bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

// A file of our own in the temporary folder, removed when the object goes.
class TempFile {
public:
    TempFile() = default;
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // Creates an empty file no one else has opened. False with a reason on failure.
    bool Create(std::string& error);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// All of the standard input, at most maxBytes.
bool ReadStandardInput(uint64_t maxBytes, std::vector<uint8_t>& bytes, std::string& error);
bool WriteStandardOutput(const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace mfcli

#endif
