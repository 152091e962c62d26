#include "load/mapmode_repair.h"

#include "little_endian.h"
#include "windows_api.h"

namespace {

constexpr uint16_t kMetaSetMapMode = 0x0103;
// A record head (rdSize, rdFunction) and one parameter word.
constexpr uint32_t kSmallestRecordWords = 4;

}  // namespace

void RepairTextMapModes(uint8_t* data, uint32_t length) noexcept {
    if (data == nullptr || length < WMF_STANDARD_HEADER_SIZE) return;
    // wordsLeft counts the 16-bit words from the record to the end of the data, so while
    // it is at least 4 the head and the first parameter lie inside the data.
    uint32_t wordsLeft = (length - WMF_STANDARD_HEADER_SIZE) / 2;
    size_t offset = WMF_STANDARD_HEADER_SIZE;
    while (wordsLeft >= kSmallestRecordWords) {
        uint16_t function = le::U16(data, length, offset + 4);
        if (function == 0) return;
        if (function == kMetaSetMapMode && le::U16(data, length, offset + 6) == MM_TEXT) {
            data[offset + 6] = MM_ANISOTROPIC;
            data[offset + 7] = 0;
        }
        uint32_t size = le::U32(data, length, offset);
        if (size == 0 || size > wordsLeft) return;
        wordsLeft -= size;
        offset += static_cast<size_t>(size) * 2;
    }
}
