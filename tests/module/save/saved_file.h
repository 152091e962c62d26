// Reads back what a save wrote: the file's bytes and the records they hold, walked by their
// own sizes so that a wrong size shows up as a wrong layout.
#ifndef METAFILTER_TESTS_SAVE_SAVED_FILE_H
#define METAFILTER_TESTS_SAVE_SAVED_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "record_builder.h"

namespace savetest {

using mftest::Bytes;

struct RecordAt {
    size_t offset;   // from the start of the file
    uint32_t type;   // EMF iType, WMF rdFunction
    uint32_t bytes;  // EMF nSize, WMF rdSize x 2
};

// EMF records from offset 0 until the bytes end or a size does not fit.
std::vector<RecordAt> EmfRecords(const Bytes& file);

// WMF records behind the 22-byte placeable header and the 18-byte METAHEADER.
std::vector<RecordAt> WmfRecords(const Bytes& file);

std::vector<uint32_t> Types(const std::vector<RecordAt>& records);

Bytes Slice(const Bytes& bytes, size_t offset, size_t count);

// Whether a file exists, and its bytes (empty when it does not).
bool FileExists(const std::string& path);

}  // namespace savetest

#endif
