/*
 * Tells a cut-off metafile from other failures by setting the length its header claims against the
 * bytes really there. FailureText asks TruncationText only after a bad-format or read-error
 * result; TruncationText reads the head, seeks to the end and leaves the claimed length to
 * HeaderLength. An empty string means no shortfall was found, and the usual result wording
 * follows.
 */
#include "truncation.h"

#include <cstdio>
#include <vector>

#include "commands.h"
#include "little_endian.h"
#include "result_text.h"

namespace mfcli {

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kHeadBytes = 64;

// The length the header gives, or 0 when the bytes do not start like a metafile.
uint64_t HeaderLength(const uint8_t* head, size_t size) {
    if (le::U32(head, size, 0) == 1 && le::U32(head, size, 40) == kEmfSignature) return le::U32(head, size, 48);
    size_t at = 0;
    if (le::U32(head, size, 0) == kPlaceableKey) at = kPlaceableBytes;
    const uint16_t type = le::U16(head, size, at), words = le::U16(head, size, at + 2);
    const uint16_t version = le::U16(head, size, at + 4);
    // The WMF size counts 16-bit words and leaves out the placeable header, so 100 words after a
    // 22-byte header claim 222 bytes. Widening to 64 bits before doubling keeps large counts from
    // wrapping.
    if ((type == 1 || type == 2) && words == 9 && (version == 0x300 || version == 0x100))
        return at + 2 * uint64_t{le::U32(head, size, at + 6)};
    return 0;
}

}  // namespace

std::string TruncationText(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return {};
    uint8_t head[kHeadBytes] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    const bool sized = std::fseek(f, 0, SEEK_END) == 0;
    const long end = sized ? std::ftell(f) : -1;
    std::fclose(f);
    const uint64_t says = HeaderLength(head, got);
    // A file longer than its header says is not cut off, so trailing bytes give no message.
    if (end < 0 || says == 0 || static_cast<uint64_t>(end) >= says) return {};
    return "the file ends at byte " + std::to_string(end) + ", its header says " + std::to_string(says);
}

std::string FailureText(const std::string& path, const mfhost::Outcome& outcome, bool numbered) {
    const std::string number = numbered ? " (result " + std::to_string(outcome.result) + ")" : "";
    if (outcome.result == RESULT_BAD_FORMAT || outcome.result == RESULT_READ_ERROR) {
        const std::string cut = TruncationText(path);
        if (!cut.empty()) return "truncated file" + number + ": " + cut;
    }
    if (numbered) return ResultText(outcome);
    std::string text = mfhost::DescribeResult(outcome.result);
    if (!outcome.detail.empty()) text += ": " + outcome.detail;
    return text;
}

}  // namespace mfcli
