// Loading a metafile: fltInfo says what raster the load will give, the host sets up the
// target bitmap, and fltLoad hands the rows to LoadRowCallback, which stores them the
// right way up and checks that they come as promised: one at a time, in order, 3 in
// every row's flags, LOADROW_FIRST on row 0 and LOADROW_LAST on the last.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "coverage.h"
#include "filter_layout.h"
#include "kernel_host_api.h"
#include "filter_host.h"
#include "filter_info_internal.h"
#include "load_plan.h"
#include "pixel_order.h"
#include "resample.h"
#include "result_text.h"

namespace mfhost {

namespace {

struct LoadSession {
    RowSink* sink = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    const ImageInfo* imageInfo = nullptr;
    const KernelBitmap* target = nullptr;
    int32_t rowsDelivered = 0;
    std::string problem;  // the first breach of the row contract
    bool sinkFailed = false;
};

// The host's own raster, filled the right way up.
class RasterSink : public RowSink {
public:
    explicit RasterSink(Raster& raster) : raster_(raster) {}
    bool Begin(int32_t width, int32_t height, int32_t xResolution, int32_t yResolution) override {
        ResizeRaster(raster_, width, height, 0xFF);
        raster_.xResolution = xResolution;
        raster_.yResolution = yResolution;
        return true;
    }
    bool Row(int32_t y, const uint8_t* row) override {
        CopySwappingRedBlue(PixelAt(raster_, 0, y), row, raster_.width);
        return true;
    }
    std::string Error() const override { return {}; }

private:
    Raster& raster_;
};

// A whole raster handed to a sink as the module hands rows over: bottom row first, blue,
// green, red.
Outcome FeedRows(const Raster& raster, RowSink& sink) {
    try {
        std::vector<uint8_t> row(static_cast<size_t>(raster.width) * 3);
        if (!sink.Begin(raster.width, raster.height, raster.xResolution, raster.yResolution))
            return {RESULT_WRITE_ERROR, sink.Error()};
        for (int32_t y = raster.height - 1; y >= 0; --y) {
            CopySwappingRedBlue(row.data(), PixelAt(raster, 0, y), raster.width);
            if (!sink.Row(y, row.data())) return {RESULT_WRITE_ERROR, sink.Error()};
        }
    } catch (const std::bad_alloc&) {
        return {RESULT_WRITE_ERROR, "out of memory"};
    }
    return {};
}

// The play onto black, solved row by row against the play onto white as its rows come,
// so that no second raster is held.
class CoverageSink : public RowSink {
public:
    explicit CoverageSink(Raster& onWhite) : raster_(onWhite) {}
    bool Begin(int32_t width, int32_t height, int32_t, int32_t) override {
        if (width != raster_.width || height != raster_.height) return false;
        raster_.alpha.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        raster_.palette.clear();
        raster_.indices.clear();
        return true;
    }
    bool Row(int32_t y, const uint8_t* row) override {
        SolveCoverageRow(PixelAt(raster_, 0, y), row, true,
                         raster_.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(raster_.width),
                         raster_.width);
        return true;
    }
    std::string Error() const override { return "the two plays differ in size"; }

private:
    Raster& raster_;
};

int32_t Refuse(LoadSession& session, std::string problem) {
    if (session.problem.empty()) session.problem = std::move(problem);
    return HOST_RESULT_STOPPED;
}

int32_t CollectRow(ImageInfo* imageInfo, KernelBitmap* bitmap, uint8_t* row, uint32_t flags, int32_t rowIndex,
                   int32_t rowCount, uintptr_t userData) noexcept {
    auto& session = *reinterpret_cast<LoadSession*>(userData);
    const int32_t height = session.height;
    if (imageInfo != session.imageInfo || bitmap != session.target)
        return Refuse(session, "row callback given another ImageInfo or bitmap");
    if (row == nullptr || rowCount != 1)
        return Refuse(session, "row callback given " + std::to_string(rowCount) + " rows");
    if (rowIndex != session.rowsDelivered || rowIndex >= height)
        return Refuse(session, "row " + std::to_string(rowIndex) + " delivered after " +
                                   std::to_string(session.rowsDelivered) + " of " + std::to_string(height) + " rows");
    uint32_t expected = LOADROW_BASE;
    if (rowIndex == 0) expected |= LOADROW_FIRST;
    if (rowIndex == height - 1) expected |= LOADROW_LAST;
    if (flags != expected)
        return Refuse(session, "row " + std::to_string(rowIndex) + " has flags " + std::to_string(flags) +
                                   ", expected " + std::to_string(expected));
    // Rows are numbered as ImageInfo.rowOrder says: 2 means row 0 is the bottom row.
    const int32_t y = imageInfo->rowOrder == KERNEL_ROWORDER_BOTTOM_UP ? height - 1 - rowIndex : rowIndex;
    try {
        // The resolution is on the bitmap by the time rows come.
        if ((rowIndex == 0 &&
             !session.sink->Begin(session.width, height, bitmap->xResolution > 0 ? bitmap->xResolution : 96,
                                  bitmap->yResolution > 0 ? bitmap->yResolution : 96)) ||
            !session.sink->Row(y, row)) {
            session.sinkFailed = true;
            return Refuse(session, session.sink->Error());
        }
    } catch (...) {
        session.sinkFailed = true;
        return Refuse(session, "out of memory");
    }
    ++session.rowsDelivered;
    return RESULT_SUCCESS;
}

// One fltLoad of the file, its rows to `sink`.
Outcome PlayOnce(const FilterModule& module, const std::string& path, const ImageInfo& probed, int32_t dpi,
                 int32_t width, int32_t height, RowSink& sink, int32_t& bitsPerPixel) {
    ImageInfo imageInfo = probed;
    KernelBitmap target{};
    KernelInitBitmap(&target, width, height, 24);

    LoadSession session;
    session.sink = &sink;
    session.width = width;
    session.height = height;
    session.imageInfo = &imageInfo;
    session.target = &target;
    auto request = std::make_unique<LoadRequest>();
    request->fileName = path.c_str();
    request->bitmap = &target;
    request->rowCallback = CollectRow;
    request->userData = reinterpret_cast<uintptr_t>(&session);
    request->imageInfo = &imageInfo;
    request->resolutionOverride = dpi;
    const int32_t result = module.load(request.get());
    KernelFreeBitmap(&target);

    if (session.sinkFailed) return {RESULT_WRITE_ERROR, session.problem};
    if (result == RESULT_SUCCESS && session.problem.empty() && session.rowsDelivered != height)
        session.problem = "only " + std::to_string(session.rowsDelivered) + " of " + std::to_string(height) +
                          " rows delivered";
    if (!session.problem.empty()) return {result == RESULT_SUCCESS ? HOST_RESULT_STOPPED : result, session.problem};
    if (result != RESULT_SUCCESS) return {result, {}};
    bitsPerPixel = imageInfo.bitsPerPixel;
    return {};
}

// PlayOnce onto `fill` instead of the module's white: the kernel's fill, replaced on this
// thread for this play only.
Outcome PlayOnto(std::optional<uint32_t> fill, const FilterModule& module, const std::string& path,
                 const ImageInfo& probed, int32_t dpi, int32_t width, int32_t height, RowSink& sink,
                 int32_t& bitsPerPixel) {
    if (fill) KernelReplaceFillColour(1, *fill);
    const Outcome outcome = PlayOnce(module, path, probed, dpi, width, height, sink, bitsPerPixel);
    if (fill) KernelReplaceFillColour(0, 0);
    return outcome;
}

}  // namespace

namespace {

// The plan's drawing onto `fill` into `raster`, resampled to the plan's size.
Outcome PlayPlan(const LoadPlan& plan, std::optional<uint32_t> fill, const FilterModule& module,
                 const std::string& path, Raster& raster, int32_t& bitsPerPixel) {
    RasterSink sink(raster);
    const Outcome outcome =
        PlayOnto(fill, module, path, plan.imageInfo, plan.dpi, plan.width, plan.height, sink, bitsPerPixel);
    if (outcome.ok() && plan.resampled()) {
        try {
            Raster drawn = std::move(raster);
            ResampleArea(drawn, plan.outWidth, plan.outHeight, raster);
        } catch (const std::bad_alloc&) {
            return {RESULT_FAILURE, "out of memory for the resampled picture"};
        }
    }
    return outcome;
}

}  // namespace

Outcome LoadPicture(const FilterModule& module, const std::string& path, const LoadOptions& options,
                    LoadedPicture& picture) {
    LoadPlan plan;
    Outcome outcome = PrepareLoad(module, path, options, plan);
    if (!outcome.ok()) return outcome;
    Raster raster;
    int32_t bitsPerPixel = 0;
    outcome = PlayPlan(plan, options.background, module, path, raster, bitsPerPixel);
    if (!outcome.ok()) return outcome;
    if (options.transparent) {
        if (!plan.resampled()) {
            // The play onto black is solved into the play onto white as its rows come.
            CoverageSink blackSink(raster);
            outcome = PlayOnto(0x000000u, module, path, plan.imageInfo, plan.dpi, plan.width, plan.height, blackSink,
                               bitsPerPixel);
        } else {
            // Each play is resampled before the two are solved, so a pixel's cover is the
            // average of the covers it stands for.
            Raster onBlack;
            outcome = PlayPlan(plan, 0x000000u, module, path, onBlack, bitsPerPixel);
            if (outcome.ok()) SolveCoverage(raster, onBlack, raster);
        }
        if (!outcome.ok()) return outcome;
    }
    picture.raster = std::move(raster);
    picture.bitsPerPixel = bitsPerPixel;
    picture.info = ToPictureInfo(plan.imageInfo, plan.dpi);
    return {};
}

Outcome StreamPicture(const FilterModule& module, const std::string& path, const LoadOptions& options, RowSink& sink,
                      PictureInfo& info, int32_t* loadedBitsPerPixel) {
    // Transparency needs two whole plays side by side.
    if (options.transparent) return {RESULT_FAILURE, "a transparent load cannot be streamed"};
    LoadPlan plan;
    Outcome outcome = PrepareLoad(module, path, options, plan);
    if (!outcome.ok()) return outcome;
    int32_t bitsPerPixel = 0;
    if (!plan.resampled()) {
        outcome = PlayOnto(options.background, module, path, plan.imageInfo, plan.dpi, plan.width, plan.height, sink,
                           bitsPerPixel);
    } else {
        // A resampled picture is whole before its first row exists; its rows then go to
        // the sink bottom first, as the module gives them.
        Raster raster;
        outcome = PlayPlan(plan, options.background, module, path, raster, bitsPerPixel);
        if (outcome.ok()) outcome = FeedRows(raster, sink);
    }
    if (!outcome.ok()) return outcome;
    info = ToPictureInfo(plan.imageInfo, plan.dpi);
    if (loadedBitsPerPixel != nullptr) *loadedBitsPerPixel = bitsPerPixel;
    return {};
}

}  // namespace mfhost
