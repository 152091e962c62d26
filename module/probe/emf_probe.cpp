#include "windows_api.h"
#include "probe/emf_probe.h"

#include <cmath>

#include "filter_api.h"
#include "kernel_api.h"
#include "little_endian.h"
#include "probe/size_arith.h"

namespace {

constexpr int32_t kHeaderBytes = 100;
constexpr uint32_t kEmfVersion = 0x00010000u;
constexpr int32_t kFallbackResolution = 96;

constexpr size_t kOffsetSize = 4;
constexpr size_t kOffsetFrame = 24;
constexpr size_t kOffsetVersion = 44;
constexpr size_t kOffsetBytes = 48;
constexpr size_t kOffsetDevice = 72;
constexpr size_t kOffsetMillimeters = 80;

}  // namespace

int32_t EmfDeviceResolution(int32_t pixels, int32_t millimeters) noexcept {
    // Division first, then the product with the double nearest 25.4: each step rounds.
    double perMillimeter = static_cast<double>(pixels) / static_cast<double>(millimeters);
    double perInch = perMillimeter * 25.4;
    if (!std::isfinite(perInch)) return 0;
    // |perInch| <= 2^31 * 25.4, well inside the 64-bit range.
    int64_t whole = static_cast<int64_t>(perInch);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

int32_t ProbeEmfHeader(int32_t file, EmfGeometry* geometry) noexcept {
    KernelSeekFile(file, 0, KERNEL_SEEK_START);
    geometry->dataOffset = KernelSeekFile(file, 0, KERNEL_SEEK_CURRENT);

    uint8_t header[kHeaderBytes];
    int32_t got = KernelReadFile(file, header, kHeaderBytes);
    if (got < 0) return RESULT_READ_ERROR;
    if (got != kHeaderBytes) return RESULT_BAD_FORMAT;
    if (le::U32(header, kOffsetVersion) != kEmfVersion) return RESULT_BAD_FORMAT;

    int32_t frameLeft = le::I32(header, kOffsetFrame);
    int32_t frameTop = le::I32(header, kOffsetFrame + 4);
    int32_t frameRight = le::I32(header, kOffsetFrame + 8);
    int32_t frameBottom = le::I32(header, kOffsetFrame + 12);
    int32_t deviceX = le::I32(header, kOffsetDevice);
    int32_t deviceY = le::I32(header, kOffsetDevice + 4);
    int32_t millimetersX = le::I32(header, kOffsetMillimeters);
    int32_t millimetersY = le::I32(header, kOffsetMillimeters + 4);

    int32_t xResolution = EmfDeviceResolution(deviceX, millimetersX);
    int32_t yResolution = EmfDeviceResolution(deviceY, millimetersY);
    // A reference device of negative size, or one so dense that its resolution wraps, gives
    // a picture real GDI draws nothing of, at any target size: not a picture.
    if (deviceX < 0 || deviceY < 0 || millimetersX < 0 || millimetersY < 0 || xResolution < 0 || yResolution < 0)
        return RESULT_BAD_FORMAT;

    // Leave the position at the end of the header record as the record states its size.
    uint32_t size = le::U32(header, kOffsetSize);
    if (size != static_cast<uint32_t>(kHeaderBytes))
        KernelSeekFile(file, static_cast<int32_t>(size), KERNEL_SEEK_START);

    geometry->dataLength = le::U32(header, kOffsetBytes);
    geometry->xResolution = xResolution != 0 ? xResolution : kFallbackResolution;
    geometry->yResolution = yResolution != 0 ? yResolution : kFallbackResolution;

    // From the raw device counts, not the truncated resolutions; MulDiv gives -1 for a
    // zero divisor or an overflow, which makes that side 1 pixel.
    geometry->pixelWidth = SizeMagnitude(MulDiv(WrapSub(frameRight, frameLeft), deviceX, WrapMul(millimetersX, 100)));
    geometry->pixelHeight = SizeMagnitude(MulDiv(WrapSub(frameBottom, frameTop), deviceY, WrapMul(millimetersY, 100)));
    return RESULT_SUCCESS;
}
