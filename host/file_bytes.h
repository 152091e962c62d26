// Whole-file reads and writes for the host's raster files.
#ifndef METAFILTER_HOST_FILE_BYTES_H
#define METAFILTER_HOST_FILE_BYTES_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace mfhost {

// Reads the whole file; refuses files larger than maxBytes. On failure `error` says why.
bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, std::string& error);

// Reads what is left of an open stream (a pipe too), with the same limit.
bool ReadWholeStream(std::FILE* file, uint64_t maxBytes, std::vector<uint8_t>& bytes, std::string& error);

// Creates or truncates the file and writes all of `bytes`.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace mfhost

#endif
