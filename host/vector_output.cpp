/*
 * Turns a metafile into a PDF, SVG or EPS document held in memory. RenderVector settles the
 * resolution, measures the picture with several queries, then brackets one StreamPicture playback
 * between GdiBeginVectorCapture and GdiEndVectorCapture. The module's rows go to a sink that keeps
 * only their size, while the document's bytes arrive through the Append callback. The caller's
 * picture is filled in only once playback and capture have both succeeded.
 */
#include "vector_output.h"

#include <cstdio>

#include "gdi_diagnostics.h"
#include "gdi_vector.h"
#include "raster.h"
#include "result_text.h"

namespace mfhost {
namespace {

// The vector device draws the figures; the module's rows are not needed.
class DiscardRows : public RowSink {
public:
    bool Begin(int32_t width, int32_t height, int32_t, int32_t) override {
        width_ = width;
        height_ = height;
        return true;
    }
    bool Row(int32_t, const uint8_t*) override { return true; }
    std::string Error() const override { return {}; }
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// Catches everything, so a failed allocation becomes a 0 for the capture and no exception passes
// through its callback.
int Append(void* context, const uint8_t* data, size_t size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    try {
        bytes->insert(bytes->end(), data, data + size);
        return 1;
    } catch (...) {
        return 0;
    }
}

uint32_t FormatCode(VectorFormat format) {
    switch (format) {
        case VectorFormat::Svg: return GDI_VECTOR_SVG;
        case VectorFormat::Eps: return GDI_VECTOR_EPS;
        case VectorFormat::Pdf: break;
    }
    return GDI_VECTOR_PDF;
}

}  // namespace

bool VectorOutputAvailable() { return true; }

Outcome RenderVector(const FilterModule& module, const std::string& path, const LoadOptions& options,
                     VectorFormat format, VectorPicture& picture) {
    LoadOptions load = options;
    load.transparent = false;
    PictureInfo info;
    Outcome outcome;
    // A failed probe also selects 300 here; its outcome is overwritten, and the queries below
    // report the failure instead.
    if (load.dpi < 0) {
        outcome = QueryPicture(module, path, kDocumentDpi, info);
        load.dpi = outcome.ok() && !RasterSizeAllowed(info.width, info.height) ? kDocumentFallbackDpi : kDocumentDpi;
    }
    // The page: the picture's size at 96 dpi (an EMF's frame, a placeable WMF's bounds in
    // its units, a plain WMF's extent at 96 dpi), or, for a WMF whose pixels do not follow
    // the resolution (a viewport extent, a fixed map mode), those pixels at the resolution
    // it states.
    PictureInfo at96, at192;
    outcome = QueryPicture(module, path, 96, at96);
    if (outcome.ok()) outcome = QueryPicture(module, path, 192, at192);
    if (outcome.ok()) outcome = QueryPicture(module, path, load.dpi, info);
    if (!outcome.ok()) return outcome;
    if (info.width <= 0 || info.height <= 0 || at96.width <= 0 || at96.height <= 0)
        return {HOST_RESULT_EMPTY_PICTURE, {}};
    // Equal sizes at 96 and 192 dpi show that the pixels ignore the resolution. 960 pixels at 96
    // and 1920 at 192 give 960 * 0.75 = 720 points; 1000 pixels at both, stating 500 dpi, give
    // 1000 * 72 / 500 = 144. A stated resolution of zero or less takes the 0.75 path, which avoids
    // dividing by it. A width or height in the options does not alter the page.
    const bool unscaled = at96.width == at192.width && at96.height == at192.height && at96.xResolution > 0 &&
                          at96.yResolution > 0;
    const double pageWidth = unscaled ? at96.width * 72.0 / at96.xResolution : at96.width * 0.75;
    const double pageHeight = unscaled ? at96.height * 72.0 / at96.yResolution : at96.height * 0.75;

    std::vector<uint8_t> bytes;
    GdiVectorRequest request{};
    request.format = FormatCode(format);
    request.pageWidth = pageWidth;
    request.pageHeight = pageHeight;
    request.opaque = options.background.has_value() ? TRUE : FALSE;
    request.background = options.background.value_or(0xFFFFFF);
    request.write = Append;
    request.context = &bytes;
    if (!GdiBeginVectorCapture(&request)) return {RESULT_FAILURE, "the vector document cannot be begun"};

    DiscardRows rows;
    PictureInfo played;
    outcome = StreamPicture(module, path, load, rows, played);
    GdiVectorReport report{};
    // Ends the capture before the playback's outcome is looked at, so a failed playback does not
    // leave it open with a pointer to the local `bytes`.
    const bool written = GdiEndVectorCapture(&report) != FALSE;
    if (!outcome.ok()) return outcome;
    if (!report.captured) return {RESULT_FAILURE, "the playback drew into no vector document"};
    if (!written) return {RESULT_FAILURE, "the vector document could not be made (is cairo installed?)"};

    picture.bytes = std::move(bytes);
    picture.width = rows.width_;
    picture.height = rows.height_;
    picture.pageWidth = request.pageWidth;
    picture.pageHeight = request.pageHeight;
    picture.islands = report.islands;
    picture.islandRecords.clear();
    for (uint32_t i = 0; i < report.islandTypes; ++i) {
        const char* name = GdiRecordName(report.enhanced, report.islandRecordTypes[i]);
        // Even eight hex digits fit: 17 characters and the terminator. A nameless type 0x42 reads
        // "record 0x0042".
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "record 0x%04x", report.islandRecordTypes[i]);
        picture.islandRecords.emplace_back(name != nullptr ? name : fallback, report.islandRecordCounts[i]);
    }
    return {};
}

}  // namespace mfhost
