// metafilter convert IN OUT: a metafile to a raster file, or a raster file to a metafile,
// chosen by OUT's extension. The input's kind is told by its first bytes.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "file_bytes.h"
#include "raster_io.h"
#include "result_text.h"

namespace mfcli {

namespace {

// FORMAT_EMF or FORMAT_WMF by extension, else 0.
int32_t MetafileFormatFromPath(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return 0;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == "emf") return FORMAT_EMF;
    if (ext == "wmf") return FORMAT_WMF;
    return 0;
}

// Whether the file starts like a PNG, BMP or PPM; metafiles never do.
bool LooksLikeRaster(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t head[8] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return mfhost::RasterFormatFromSignature(head, n) != mfhost::RasterFormat::Unknown;
}

std::string SizeText(const mfhost::Raster& r) { return std::to_string(r.width) + " x " + std::to_string(r.height); }

int Fail(const std::string& file, const std::string& message) {
    PrintError(file + ": " + message);
    return kExitFailure;
}

}  // namespace

int RunConvert(const Options& options) {
    const std::string& in = options.files[0];
    const std::string& out = options.files[1];
    const int32_t outMetafile = MetafileFormatFromPath(out);
    const mfhost::RasterFormat outRaster = mfhost::RasterFormatFromPath(out);
    if (outMetafile == 0 && outRaster == mfhost::RasterFormat::Unknown) {
        PrintError("cannot tell the output format from '" + out + "': use .png, .bmp, .ppm, .emf or .wmf");
        return kExitUsage;
    }
    if (options.bpp && outMetafile == 0) {
        PrintError("--bpp applies to .emf and .wmf output only");
        return kExitUsage;
    }
    const bool rasterIn = LooksLikeRaster(in);
    if (rasterIn && (options.width > 0 || options.height > 0)) {
        PrintError("--width and --height apply to metafile input only");
        return kExitUsage;
    }

    mfhost::Raster raster;
    mfhost::FilterModule module;
    if (rasterIn) {
        const mfhost::RasterStatus status = mfhost::ReadRasterFile(in, raster);
        if (!status.ok) return Fail(in, status.error);
        // A resolution given for a raster replaces the file's (a WMF stores it as units per inch).
        if (options.dpi && *options.dpi > 0) raster.xResolution = raster.yResolution = *options.dpi;
    } else {
        if (!OpenModule(options, module)) return kExitFailure;
        mfhost::LoadOptions load;
        load.dpi = options.dpi.value_or(96);
        load.width = options.width;
        load.height = options.height;
        mfhost::LoadedPicture picture;
        const mfhost::Outcome outcome = mfhost::LoadPicture(module, in, load, picture);
        if (!outcome.ok()) return Fail(in, ResultText(outcome));
        raster = std::move(picture.raster);
        const bool wmf = picture.info.formatCode == FORMAT_WMF;
        if (wmf && ((options.width > 0 && raster.width != options.width) ||
                    (options.height > 0 && raster.height != options.height)))
            std::fprintf(stderr, "metafilter: %s: note: a WMF's size follows from the resolution; %s pixels at %d dpi\n",
                         in.c_str(), SizeText(raster).c_str(), picture.info.dpi);
    }

    if (outMetafile != 0) {
        if (!module.loaded() && !OpenModule(options, module)) return kExitFailure;
        const int32_t bpp = options.bpp.value_or(24);
        const mfhost::Outcome outcome = mfhost::SavePicture(module, raster, out, outMetafile, bpp);
        if (!outcome.ok()) return Fail(out, ResultText(outcome));
    } else {
        const mfhost::RasterStatus status = mfhost::WriteRasterFile(out, raster, outRaster);
        if (!status.ok) return Fail(out, status.error);
    }
    std::printf("%s -> %s: %s pixels\n", in.c_str(), out.c_str(), SizeText(raster).c_str());
    return kExitSuccess;
}

}  // namespace mfcli
