// The capture of a playback into a vector document, per thread: asked for by a host, taken
// by the next surface DC, ended by the host (gdi_vector.h).
#include <algorithm>
#include <map>
#include <memory>

#include "gdi_vector.h"
#include "vector/vector_canvas.h"
#include "vector/vector_capture.h"
#include "vector/vector_device.h"

namespace gdi::vector {
namespace {

struct Capture {
    bool pending = false;
    GdiVectorRequest request{};
    std::shared_ptr<Canvas> canvas;
    bool enhanced = false;
    uint32_t islands = 0;
    std::map<uint32_t, uint32_t> islandTypes;
};

Capture& ThisThread() {
    thread_local Capture capture;
    return capture;
}

}  // namespace

std::unique_ptr<device::Device> TakeCapture(const raster::Surface& surface) noexcept {
    Capture& c = ThisThread();
    if (!c.pending) return nullptr;
    c.pending = false;
    c.canvas = Canvas::Open(c.request, surface.width, surface.height);
    if (!c.canvas) return nullptr;
    try {
        auto device = std::make_unique<VectorDevice>(c.canvas);
        device->SetSurface(surface);
        return device;
    } catch (...) {
        c.canvas.reset();
        return nullptr;
    }
}

void AttributeIslands(uint32_t recordType, bool enhanced) noexcept {
    Capture& c = ThisThread();
    if (!c.canvas) return;
    const uint32_t n = c.canvas->TakePendingIslands();
    if (n == 0) return;
    c.islands += n;
    c.enhanced = enhanced;
    try {
        c.islandTypes[recordType] += n;
    } catch (...) {
        // Only the report's detail is lost.
    }
}

}  // namespace gdi::vector

using namespace gdi::vector;

extern "C" {

BOOL GdiBeginVectorCapture(const GdiVectorRequest* request) {
    if (request == nullptr || request->write == nullptr) return FALSE;
    if (request->format != GDI_VECTOR_PDF && request->format != GDI_VECTOR_SVG && request->format != GDI_VECTOR_EPS)
        return FALSE;
    if (!(request->pageWidth > 0 && request->pageHeight > 0)) return FALSE;
    Capture& c = ThisThread();
    if (c.pending || c.canvas) return FALSE;
    c = Capture{};
    c.pending = true;
    c.request = *request;
    return TRUE;
}

BOOL GdiEndVectorCapture(GdiVectorReport* report) {
    Capture& c = ThisThread();
    GdiVectorReport r{};
    if (c.canvas) {
        r.captured = TRUE;
        // Islands placed after the last record (the finished pixels of a playback whose
        // islands grew past their bound) count for no record type.
        c.islands += c.canvas->TakePendingIslands();
        r.written = c.canvas->Finish() ? TRUE : FALSE;
    }
    r.islands = c.islands;
    r.enhanced = c.enhanced ? TRUE : FALSE;
    for (const auto& [type, count] : c.islandTypes) {
        if (r.islandTypes == GDI_VECTOR_ISLAND_TYPES) break;
        r.islandRecordTypes[r.islandTypes] = type;
        r.islandRecordCounts[r.islandTypes] = count;
        ++r.islandTypes;
    }
    // A DC still alive keeps its finished canvas, on which nothing more is drawn.
    c = Capture{};
    if (report != nullptr) *report = r;
    return r.written;
}

}  // extern "C"
