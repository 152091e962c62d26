// What a load will be: fltInfo's answer, the resolution to play at and the raster's size,
// worked out from the load options before the module plays anything.
#ifndef METAFILTER_HOST_LOAD_PLAN_H
#define METAFILTER_HOST_LOAD_PLAN_H

#include <string>

#include "filter_host.h"

namespace mfhost {

struct LoadPlan {
    ImageInfo imageInfo{};  // fltInfo's answer at dpi
    int32_t dpi = 0;        // the resolution the module plays at
    int32_t width = 0;      // the raster the module draws
    int32_t height = 0;
    int32_t outWidth = 0;   // the raster the load gives: the drawing resampled when the
    int32_t outHeight = 0;  // sizes differ
    bool resampled() const { return outWidth != width || outHeight != height; }
};

Outcome PrepareLoad(const FilterModule& module, const std::string& path, const LoadOptions& options, LoadPlan& plan);

}  // namespace mfhost

#endif
