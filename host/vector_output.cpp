#include "vector_output.h"

#include <cstdio>

#include "gdi_diagnostics.h"
#include "gdi_vector.h"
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
    // The page: the picture's pixels at the resolution they were asked at (an EMF's frame,
    // a placeable WMF's bounds in its units, a plain WMF at that resolution).
    PictureInfo info;
    Outcome outcome = QueryPicture(module, path, options.dpi, info);
    if (!outcome.ok()) return outcome;
    if (info.width <= 0 || info.height <= 0) return {HOST_RESULT_EMPTY_PICTURE, {}};
    const double resolution = info.dpi > 0 ? info.dpi : (info.xResolution > 0 ? info.xResolution : 96);

    std::vector<uint8_t> bytes;
    GdiVectorRequest request{};
    request.format = FormatCode(format);
    request.pageWidth = info.width * 72.0 / resolution;
    request.pageHeight = info.height * 72.0 / resolution;
    request.opaque = options.background.has_value() ? TRUE : FALSE;
    request.background = options.background.value_or(0xFFFFFF);
    request.write = Append;
    request.context = &bytes;
    if (!GdiBeginVectorCapture(&request)) return {RESULT_FAILURE, "the vector document cannot be begun"};

    LoadOptions load = options;
    load.transparent = false;
    DiscardRows rows;
    PictureInfo played;
    outcome = StreamPicture(module, path, load, rows, played);
    GdiVectorReport report{};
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
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "record 0x%04x", report.islandRecordTypes[i]);
        picture.islandRecords.emplace_back(name != nullptr ? name : fallback, report.islandRecordCounts[i]);
    }
    return {};
}

}  // namespace mfhost
