// fltInfo with the host's own ImageInfo, which a load hands on to fltLoad. dpi goes in as
// the request's resolution and comes back as the module left it (an EMF's own for 0).
#ifndef METAFILTER_HOST_FILTER_INFO_INTERNAL_H
#define METAFILTER_HOST_FILTER_INFO_INTERNAL_H

#include "filter_host.h"

namespace mfhost {

Outcome RunInfoRequest(const FilterModule& module, const std::string& path, int32_t& dpi, ImageInfo& imageInfo);
PictureInfo ToPictureInfo(const ImageInfo& imageInfo, int32_t dpi);

}  // namespace mfhost

#endif
