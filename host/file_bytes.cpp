/*
 * Moves whole files between disk and byte vectors, reporting failure through a bool and an error
 * text. Reading by path opens the file and passes it to the stream reader, which enforces the size
 * limit and leaves closing to its caller.
 */
#include "file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace mfhost {

namespace {
// unique_ptr skips the deleter for a null pointer, so a failed fopen is never passed to fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    return ReadWholeStream(file.get(), maxBytes, bytes, error);
}

bool ReadWholeStream(std::FILE* file, uint64_t maxBytes, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    // Read in chunks rather than trusting a size reported up front (pipes, growing files).
    uint8_t chunk[65536];
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got > 0) {
            // Checked before appending, so the vector never outgrows the limit; exactly maxBytes
            // is still accepted.
            if (bytes.size() + got > maxBytes) {
                error = "larger than " + std::to_string(maxBytes) + " bytes";
                bytes.clear();
                return false;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        // A short read means end of file or an error, which ferror tells apart below. A 65536-byte
        // file needs a second read that returns 0.
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file)) {
        error = "read error";
        bytes.clear();
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        error = "write error";
        return false;
    }
    // Buffered data may fail to reach the disk until fclose, so its result counts. Releasing first
    // keeps the deleter from closing the file twice.
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) {
        error = "write error";
        return false;
    }
    return true;
}

}  // namespace mfhost
