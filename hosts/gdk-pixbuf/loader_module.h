// The filter module as the loader finds it: METAFILTER_MODULE when set, else where the
// install put it relative to the loader. Opened once per process and kept.
#ifndef METAFILTER_HOSTS_GDK_PIXBUF_LOADER_MODULE_H
#define METAFILTER_HOSTS_GDK_PIXBUF_LOADER_MODULE_H

#include <string>

#include "module_loader.h"

namespace mfloader {

// The module, or null with the reason in `why`.
const mfhost::FilterModule* SharedModule(std::string& why);

}  // namespace mfloader

#endif
