/*
 * Walks a saved metafile by its records' own size fields and lists them, so a wrong size ends the
 * walk early or shifts what follows; small helpers cut the list or the bytes down to what a test
 * compares.
 */
#include "saved_file.h"

#include <sys/stat.h>

namespace savetest {

std::vector<RecordAt> EmfRecords(const Bytes& file) {
    std::vector<RecordAt> records;
    size_t at = 0;
    while (at + 8 <= file.size()) {
        const uint32_t size = mftest::GetU32(file, at + 4);
        // A size under 8 could not cover the type and size fields, and 0 would keep the loop at
        // the same offset forever.
        if (size < 8 || size > file.size() - at) break;
        records.push_back({at, mftest::GetU32(file, at), size});
        at += size;
    }
    return records;
}

std::vector<RecordAt> WmfRecords(const Bytes& file) {
    std::vector<RecordAt> records;
    size_t at = 22 + 18;
    while (at + 6 <= file.size()) {
        // rdSize counts 16-bit words; doubling in 64 bits keeps a size such as 0x80000003 from
        // wrapping to 6 and passing the check.
        const uint64_t bytes = uint64_t{mftest::GetU32(file, at)} * 2;
        if (bytes < 6 || bytes > file.size() - at) break;
        records.push_back({at, mftest::GetU16(file, at + 4), static_cast<uint32_t>(bytes)});
        at += bytes;
    }
    return records;
}

std::vector<uint32_t> Types(const std::vector<RecordAt>& records) {
    std::vector<uint32_t> types;
    for (const RecordAt& r : records) types.push_back(r.type);
    return types;
}

Bytes Slice(const Bytes& bytes, size_t offset, size_t count) {
    if (offset > bytes.size()) return {};
    const size_t end = offset + count < bytes.size() ? offset + count : bytes.size();
    return Bytes(bytes.begin() + static_cast<ptrdiff_t>(offset), bytes.begin() + static_cast<ptrdiff_t>(end));
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace savetest
