// A WMF's pixel size at a resolution: the rule the module's probe applies and the hosts
// repeat when they look for the resolution that gives a wanted size.
#ifndef METAFILTER_SUPPORT_WMF_SIZE_H
#define METAFILTER_SUPPORT_WMF_SIZE_H

#include <cstdint>

namespace mfsupport {

// (logical x resolution + unitsPerInch - 1) / unitsPerInch, truncated toward zero. Taken in
// 64 bits so that a large resolution cannot overflow; a result outside the 32-bit range is
// held at its bound (-INT32_MAX below, so that its magnitude exists). unitsPerInch is
// never 0 here.
constexpr int32_t WmfScaleToResolution(int32_t logical, int32_t resolution, int32_t unitsPerInch) noexcept {
    const int64_t scaled = (static_cast<int64_t>(logical) * resolution + unitsPerInch - 1) / unitsPerInch;
    if (scaled > INT32_MAX) return INT32_MAX;
    if (scaled < -INT32_MAX) return -INT32_MAX;
    return static_cast<int32_t>(scaled);
}

}  // namespace mfsupport

#endif
