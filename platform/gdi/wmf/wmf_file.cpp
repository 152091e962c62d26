// SetMetaFileBitsEx, GetMetaFileBitsEx and DeleteMetaFile.
#include "wmf/wmf_file.h"

#include <cstring>

#include "little_endian.h"
#include "objects/handle_table.h"
#include "platform_test.h"
#include "input_limits.h"

namespace gdi {
namespace {

// No real WMF comes near this; it keeps a forged size from costing a huge copy.
constexpr size_t kMaxWmfBytes = mf_limits::kMaxMetafileBytes;

}  // namespace

bool ValidateWmfBytes(const uint8_t* data, size_t size) noexcept {
    if (data == nullptr || size < kWmfHeaderBytes || size > kMaxWmfBytes) return false;
    uint16_t type = le::U16(data, size, 0), headerWords = le::U16(data, size, 2), version = le::U16(data, size, 4);
    if (type != 1 && type != 2) return false;
    if (headerWords != 9) return false;
    if (version != 0x0100 && version != 0x0300) return false;
    // mtSize is not held against the byte count: files whose size field counts bytes,
    // or counts a placeable header too, are taken and play as far as their bytes go.
    return true;
}

std::shared_ptr<const WmfFile> LookupWmf(HMETAFILE h) noexcept {
    return Lookup<const WmfFile>(h, ObjectKind::Metafile);
}

}  // namespace gdi

using namespace gdi;

extern "C" {

HMETAFILE WINAPI SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData) {
    if (PlatformTestShouldFail("SetMetaFileBitsEx")) return nullptr;
    if (!ValidateWmfBytes(lpData, cbBuffer)) return nullptr;
    try {
        auto file = std::make_shared<WmfFile>();
        file->bytes.assign(lpData, lpData + cbBuffer);
        file->objectCount = le::U16(lpData, cbBuffer, 10);
        return reinterpret_cast<HMETAFILE>(InsertObject(ObjectKind::Metafile, std::move(file)));
    } catch (...) {
        return nullptr;
    }
}

UINT WINAPI GetMetaFileBitsEx(HMETAFILE hMF, UINT cbBuffer, LPVOID lpData) {
    auto file = LookupWmf(hMF);
    if (!file) return 0;
    UINT size = static_cast<UINT>(file->bytes.size());
    if (lpData == nullptr) return size;
    if (cbBuffer < size) return 0;
    std::memcpy(lpData, file->bytes.data(), size);
    return size;
}

BOOL WINAPI DeleteMetaFile(HMETAFILE hmf) {
    return RemoveObject(reinterpret_cast<uintptr_t>(hmf), ObjectKind::Metafile) ? TRUE : FALSE;
}

}  // extern "C"
