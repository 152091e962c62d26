// Loading a metafile: fltInfo says what raster the load will give, the host sets up the
// target bitmap, and fltLoad hands the rows to LoadRowCallback, which stores them the
// right way up and checks that they come as promised: one at a time, in order, 3 in
// every row's flags, LOADROW_FIRST on row 0 and LOADROW_LAST on the last.
#include <cstring>
#include <memory>

#include "coverage.h"
#include "filter_layout.h"
#include "kernel_host_api.h"
#include "filter_host.h"
#include "filter_info_internal.h"
#include "load_size.h"
#include "result_text.h"

namespace mfhost {

namespace {

struct LoadSession {
    Raster* raster = nullptr;
    const ImageInfo* imageInfo = nullptr;
    const KernelBitmap* target = nullptr;
    int32_t rowsDelivered = 0;
    std::string problem;  // the first breach of the row contract
};

int32_t Refuse(LoadSession& session, std::string problem) {
    if (session.problem.empty()) session.problem = std::move(problem);
    return HOST_RESULT_STOPPED;
}

int32_t CollectRow(ImageInfo* imageInfo, KernelBitmap* bitmap, uint8_t* row, uint32_t flags, int32_t rowIndex,
                   int32_t rowCount, uintptr_t userData) noexcept {
    auto& session = *reinterpret_cast<LoadSession*>(userData);
    Raster& raster = *session.raster;
    const int32_t height = raster.height;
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
    uint8_t* dst = PixelAt(raster, 0, y);
    for (int32_t x = 0; x < raster.width; ++x, dst += 3, row += 3) {
        dst[0] = row[2];  // the row is a 24-bit DIB row: blue, green, red
        dst[1] = row[1];
        dst[2] = row[0];
    }
    ++session.rowsDelivered;
    return RESULT_SUCCESS;
}

int32_t Side(const ImageInfo& info, bool byWidth) { return byWidth ? info.width : info.height; }

// A WMF's pixel size grows with the resolution (rounded up from its logical size), so the
// resolution for a wanted size follows from the logical extent, its sign and the units per
// inch. fltInfo tells them at two resolutions: the one asked for, and 0 (the logical size;
// the units per inch when 0 was asked, where the rounding shows the sign). A picture whose
// size does not follow the resolution (a viewport extent, a fixed map mode) keeps `dpi`.
// On return imageInfo and dpi describe the load.
Outcome ChooseWmfResolution(const FilterModule& module, const std::string& path, const LoadOptions& options,
                            ImageInfo& imageInfo, int32_t& dpi) {
    const bool byWidth = options.width > 0;
    const int32_t wanted = byWidth ? options.width : options.height;
    const int32_t unitsPerInch = imageInfo.xResolution;
    if (unitsPerInch <= 0) return {};
    const int32_t second = dpi == 0 ? unitsPerInch : 0;
    ImageInfo other{};
    int32_t otherDpi = second;
    Outcome outcome = RunInfoRequest(module, path, otherDpi, other);
    if (!outcome.ok()) return outcome;
    const int32_t magnitude = Side(dpi == 0 ? imageInfo : other, byWidth);
    WmfSide side;
    bool follows = false;
    for (const int32_t logical : {magnitude, -magnitude}) {
        side = {logical, unitsPerInch};
        follows = WmfPixels(side, dpi) == Side(imageInfo, byWidth) && WmfPixels(side, second) == Side(other, byWidth);
        if (follows) break;
    }
    if (!follows) return {};
    const int32_t chosen = WmfResolutionFor(side, dpi, wanted);
    if (chosen == dpi) return {};
    ImageInfo atChosen{};
    int32_t chosenDpi = chosen;
    outcome = RunInfoRequest(module, path, chosenDpi, atChosen);
    if (!outcome.ok()) return outcome;
    // The two answers agreed with a size that follows the resolution by chance only.
    if (Side(atChosen, byWidth) != WmfPixels(side, chosen)) return {};
    imageInfo = atChosen;
    dpi = chosenDpi;
    return {};
}

// One fltLoad of the file into a width x height raster.
Outcome PlayOnce(const FilterModule& module, const std::string& path, const ImageInfo& probed, int32_t dpi,
                 int32_t width, int32_t height, Raster& raster, int32_t& bitsPerPixel) {
    ImageInfo imageInfo = probed;
    ResizeRaster(raster, width, height, 0xFF);
    KernelBitmap target{};
    KernelInitBitmap(&target, width, height, 24);

    LoadSession session;
    session.raster = &raster;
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

    if (result == RESULT_SUCCESS && session.problem.empty() && session.rowsDelivered != height)
        session.problem = "only " + std::to_string(session.rowsDelivered) + " of " + std::to_string(height) +
                          " rows delivered";
    if (!session.problem.empty())
        return {result == RESULT_SUCCESS ? HOST_RESULT_STOPPED : result, session.problem};
    if (result != RESULT_SUCCESS) return {result, {}};

    raster.xResolution = target.xResolution > 0 ? target.xResolution : 96;
    raster.yResolution = target.yResolution > 0 ? target.yResolution : 96;
    bitsPerPixel = imageInfo.bitsPerPixel;
    return {};
}

}  // namespace

Outcome LoadPicture(const FilterModule& module, const std::string& path, const LoadOptions& options,
                    LoadedPicture& picture) {
    if (module.load == nullptr) return {HOST_RESULT_NO_MODULE, {}};
    ImageInfo imageInfo{};
    int32_t dpi = options.dpi;
    Outcome outcome = RunInfoRequest(module, path, dpi, imageInfo);
    if (!outcome.ok()) return outcome;

    const bool sizeAsked = options.width > 0 || options.height > 0;
    if (sizeAsked && imageInfo.formatCode == FORMAT_WMF) {
        outcome = ChooseWmfResolution(module, path, options, imageInfo, dpi);
        if (!outcome.ok()) return outcome;
    }

    int32_t width = imageInfo.width, height = imageInfo.height;
    if (sizeAsked && imageInfo.formatCode == FORMAT_EMF) {
        if (options.width > 0 && options.height > 0) {
            width = options.width;
            height = options.height;
        } else if (width > 0 && height > 0) {
            if (options.width > 0) {
                height = ScaleRounded(height, options.width, width);
                width = options.width;
            } else {
                width = ScaleRounded(width, options.height, height);
                height = options.height;
            }
        }
    }
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0) return {HOST_RESULT_EMPTY_PICTURE, size};
    if (!RasterSizeAllowed(width, height))
        return {HOST_RESULT_TOO_LARGE, size + ", more than the limit of " + std::to_string(kMaxRasterPixels) + " pixels"};

    const PictureInfo reported = ToPictureInfo(imageInfo, dpi);
    const ImageInfo probed = imageInfo;
    Raster raster;
    int32_t bitsPerPixel = 0;
    // A background other than the module's white is the kernel's fill, replaced on this
    // thread for this play only.
    if (options.background) KernelReplaceFillColour(1, *options.background);
    outcome = PlayOnce(module, path, probed, dpi, width, height, raster, bitsPerPixel);
    if (options.background) KernelReplaceFillColour(0, 0);
    if (!outcome.ok()) return outcome;
    if (options.transparent) {
        Raster onBlack;
        KernelReplaceFillColour(1, 0x000000);
        outcome = PlayOnce(module, path, probed, dpi, width, height, onBlack, bitsPerPixel);
        KernelReplaceFillColour(0, 0);
        if (!outcome.ok()) return outcome;
        SolveCoverage(raster, onBlack, raster);
    }
    picture.raster = std::move(raster);
    picture.bitsPerPixel = bitsPerPixel;
    picture.info = reported;
    return {};
}

}  // namespace mfhost
