// WMF bytes held by an HMETAFILE.
#ifndef METAFILTER_GDI_WMF_WMF_FILE_H
#define METAFILTER_GDI_WMF_WMF_FILE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi_api.h"

namespace gdi {

constexpr size_t kWmfHeaderBytes = 18;

struct WmfFile {
    std::vector<uint8_t> bytes;  // METAHEADER and records, as given
    uint16_t objectCount = 0;    // mtNoObjects: size of the playback object table
};

// Whether the bytes are a WMF that GDI takes: a METAHEADER of type 1 or 2, header size
// 9 words, version 0x0100 or 0x0300, and a size (in words) that the bytes hold.
bool ValidateWmfBytes(const uint8_t* data, size_t size) noexcept;

std::shared_ptr<const WmfFile> LookupWmf(HMETAFILE h) noexcept;

}  // namespace gdi

#endif
