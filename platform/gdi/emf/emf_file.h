// EMF bytes held by an HENHMETAFILE.
#ifndef METAFILTER_GDI_EMF_EMF_FILE_H
#define METAFILTER_GDI_EMF_EMF_FILE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi_api.h"

namespace gdi {

constexpr size_t kEmfMinHeaderBytes = 88;

struct EmfFile {
    std::vector<uint8_t> bytes;         // header and records, nBytes of them
    ENHMETAHEADER header;               // the header as stored, the fields past nSize zeroed
    std::vector<PALETTEENTRY> palette;  // entries of the EMR_EOF record
};

// Whether the bytes are an EMF that GDI takes: EMR_HEADER with the " EMF" signature, a
// header size of at least 88 bytes that fits, and a total (nBytes) that the bytes hold.
bool ValidateEmfBytes(const uint8_t* data, size_t size) noexcept;

std::shared_ptr<const EmfFile> LookupEmf(HENHMETAFILE h) noexcept;

}  // namespace gdi

#endif
