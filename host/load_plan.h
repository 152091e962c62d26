// What a load will be: fltInfo's answer, the resolution to play at and the raster's size,
// worked out from the load options before the module plays anything.
#ifndef METAFILTER_HOST_LOAD_PLAN_H
#define METAFILTER_HOST_LOAD_PLAN_H

#include <string>

#include "filter_host.h"

namespace mfhost {

Outcome PrepareLoad(const FilterModule& module, const std::string& path, const LoadOptions& options,
                    ImageInfo& imageInfo, int32_t& dpi, int32_t& width, int32_t& height);

}  // namespace mfhost

#endif
