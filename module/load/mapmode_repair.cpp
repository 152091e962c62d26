#include "load/mapmode_repair.h"

#include "windows_api.h"
#include "probe/le_fields.h"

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
        uint8_t* record = data + offset;
        uint16_t function = LoadU16(record, 4);
        if (function == 0) return;
        if (function == kMetaSetMapMode && LoadU16(record, 6) == MM_TEXT) {
            record[6] = MM_ANISOTROPIC;
            record[7] = 0;
        }
        uint32_t size = LoadU32(record, 0);
        if (size == 0 || size > wordsLeft) return;
        wordsLeft -= size;
        offset += static_cast<size_t>(size) * 2;
    }
}
