// A build without cairo (the browser's) makes no documents: no capture is ever begun.
#include "gdi_vector.h"
#include "vector/vector_capture.h"

namespace gdi::vector {

std::unique_ptr<device::Device> TakeCapture(const raster::Surface&) noexcept { return nullptr; }

void AttributeIslands(uint32_t, bool) noexcept {}

}  // namespace gdi::vector

extern "C" {

BOOL GdiBeginVectorCapture(const GdiVectorRequest*) { return FALSE; }

BOOL GdiEndVectorCapture(GdiVectorReport* report) {
    if (report != nullptr) *report = GdiVectorReport{};
    return FALSE;
}

}  // extern "C"
