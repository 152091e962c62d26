/*
 * Converts one input to one output along one of three paths: a metafile rendered to a document, a
 * metafile streamed row by row into a raster file, or a picture held whole in memory and then
 * encoded or saved as a metafile. The input's first bytes choose how it is read, and OutputKind
 * chooses how it is written. Failures inside a conversion come back as a ConvertResult, whereas
 * OutputOptionsFit prints its own message and is called before any conversion starts. Batch
 * workers share one ModuleSource, which loads the module on first need.
 */
#include "convert_file.h"

#include <cstdio>

#include "commands.h"
#include "result_text.h"
#include "truncation.h"
#include "file_bytes.h"
#include "load_plan.h"
#include "raster_stream.h"
#include "standard_streams.h"

namespace mfcli {

namespace {

// Changes A to Z only, whatever the locale, so the other bytes of a name pass through untouched.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// Expects a lower-case name and sets one member at most. A name not listed returns the default
// kind, which RunConvert detects with known().
OutputKind KindByName(const std::string& name) {
    OutputKind kind;
    if (name == "emf") kind.metafile = FORMAT_EMF;
    else if (name == "wmf") kind.metafile = FORMAT_WMF;
    else if (name == "png") kind.raster = mfhost::RasterFormat::Png;
    else if (name == "bmp") kind.raster = mfhost::RasterFormat::Bmp;
    else if (name == "ppm") kind.raster = mfhost::RasterFormat::Ppm;
    else if (name == "pdf") kind.vector = mfhost::VectorFormat::Pdf;
    else if (name == "svg") kind.vector = mfhost::VectorFormat::Svg;
    else if (name == "eps") kind.vector = mfhost::VectorFormat::Eps;
    return kind;
}

// The input, read: a raster decoded, or the path of a metafile for the module.
struct Input {
    // Decided by the first bytes, never by the file's extension.
    bool raster = false;
    // Filled by OpenInput for standard input only; ConvertFile decodes a named image later.
    mfhost::Raster image;
    std::string metafilePath;
    TempFile copy;  // standard input, for the module to open by name
    bool readable = true;  // false: the module will say why it cannot be read
};

ConvertResult Failure(int status, int32_t code, std::string message) {
    ConvertResult r;
    r.status = status;
    r.result = code;
    r.message = std::move(message);
    return r;
}

// The load the command line asks for.
mfhost::LoadOptions LoadOptionsFrom(const Options& options) {
    mfhost::LoadOptions load;
    // 96 serves raster output; ConvertToVector replaces it when no size or resolution was given.
    load.dpi = options.dpi.value_or(96);
    load.width = options.width;
    load.height = options.height;
    load.fit = options.fit;
    load.background = options.background;
    load.transparent = options.transparent;
    return load;
}

int Compression(const Options& options) { return options.compression.value_or(mfhost::kPngDefaultCompression); }

// Whether the bytes start like a PNG, BMP or PPM; metafiles never do.
bool LooksLikeRaster(const std::vector<uint8_t>& head) {
    return mfhost::RasterFormatFromSignature(head.data(), head.size()) != mfhost::RasterFormat::Unknown;
}

// A false return has two meanings, told apart by `readable`: the file opened and is no raster, or
// it could not be opened at all.
bool FileLooksLikeRaster(const std::string& path, bool& readable) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    readable = f != nullptr;
    if (f == nullptr) return false;
    std::vector<uint8_t> head(8);
    // Shrinks to the bytes really read, so a file shorter than 8 bytes, or an empty one, is judged
    // without the zero padding.
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    return LooksLikeRaster(head);
}

// Returns false only for trouble with standard input. A named file that cannot be opened still
// counts as opened here, as a metafile, and fails later in the module.
bool OpenInput(const std::string& in, Input& input, std::string& error) {
    if (!IsStandardStream(in)) {
        input.raster = FileLooksLikeRaster(in, input.readable);
        if (!input.raster) input.metafilePath = in;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!ReadStandardInput(mfhost::kMaxRasterFileBytes, bytes, error)) return false;
    // Standard input cannot be read again, so an image is decoded from these bytes at once and a
    // metafile is copied to a file.
    input.raster = LooksLikeRaster(bytes);
    if (input.raster) {
        const mfhost::RasterStatus status = mfhost::DecodeRaster(bytes, input.image);
        if (!status.ok) error = status.error;
        return status.ok;
    }
    if (!input.copy.Create(error) || !mfhost::WriteWholeFile(input.copy.path(), bytes, error)) return false;
    input.metafilePath = input.copy.path();
    return true;
}

// A metafile to a PDF, SVG or EPS document, written whole once it is made.
ConvertResult ConvertToVector(ModuleSource& modules, const Options& options, const std::string& path,
                              const std::string& in, const std::string& out, mfhost::VectorFormat format) {
    const std::string inName = InputName(in), outName = OutputName(out);
    std::string error;
    const mfhost::FilterModule* module = modules.Get(error);
    if (module == nullptr) return Failure(kExitFailure, RESULT_FAILURE, error);
    mfhost::VectorPicture picture;
    mfhost::LoadOptions load = LoadOptionsFrom(options);
    // Any one of the three options keeps the 96 from LoadOptionsFrom: with a width alone, the load
    // has that width and 96 dpi.
    if (!options.dpi && options.width == 0 && options.height == 0) load.dpi = -1;  // the documents' own default
    const mfhost::Outcome outcome = mfhost::RenderVector(*module, path, load, format, picture);
    if (!outcome.ok()) return Failure(kExitFailure, outcome.result, inName + ": " + ResultText(outcome));
    ConvertResult result;
    // Read on this thread, before anything else plays here.
    result.played = true;
    result.report = mfhost::LastPlaybackReport();
    result.vector = true;
    result.islands = picture.islands;
    result.islandRecords = picture.islandRecords;
    const bool written = IsStandardStream(out) ? WriteStandardOutput(picture.bytes, error)
                                               : mfhost::WriteWholeFile(out, picture.bytes, error);
    if (!written) {
        if (!IsStandardStream(out)) std::remove(out.c_str());  // nothing half-written stays
        return Failure(kExitFailure, RESULT_WRITE_ERROR, outName + ": " + error);
    }
    result.width = picture.width;
    result.height = picture.height;
    return result;
}


}  // namespace

// Checks what the output kind alone can settle, so a batch is refused before its first file.
// Checks that depend on the input's kind are in ConvertFile.
bool OutputOptionsFit(const Options& options, const OutputKind& kind) {
    if (options.bpp && kind.metafile == 0) {
        PrintError("--bpp applies to EMF and WMF output only");
        return false;
    }
    // Has to stay ahead of the general --transparent test below: a document's raster format is not
    // PNG either, so that test would answer first with the less helpful message.
    if (options.transparent && kind.vector) {
        PrintError("--transparent is for PNG: a PDF, SVG or EPS is transparent unless --background is given");
        return false;
    }
    if (options.compression && kind.raster != mfhost::RasterFormat::Png) {
        PrintError("--compression applies to PNG output only");
        return false;
    }
    if (options.transparent && kind.raster != mfhost::RasterFormat::Png) {
        PrintError("--transparent writes PNG only");
        return false;
    }
    return true;
}

// Gives the extension without its dot, or an empty string for an unknown kind.
const char* OutputKind::extension() const {
    if (metafile == FORMAT_EMF) return "emf";
    if (metafile == FORMAT_WMF) return "wmf";
    if (vector) {
        switch (*vector) {
            case mfhost::VectorFormat::Pdf: return "pdf";
            case mfhost::VectorFormat::Svg: return "svg";
            case mfhost::VectorFormat::Eps: return "eps";
        }
    }
    switch (raster) {
        case mfhost::RasterFormat::Png: return "png";
        case mfhost::RasterFormat::Bmp: return "bmp";
        case mfhost::RasterFormat::Ppm: return "ppm";
        case mfhost::RasterFormat::Unknown: break;
    }
    return "";
}

// A format that is given wins even when it is unknown: "xyz" with "a.png" gives an unknown kind,
// not PNG.
OutputKind OutputKindFor(const std::string& format, const std::string& path) {
    if (!format.empty()) return KindByName(Lower(format));
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: in "out.d/picture" the dot is at 3 and the
    // slash at 5, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return {};
    return KindByName(Lower(path.substr(dot + 1)));
}

// The lock is held during the load, so threads arriving meanwhile wait for its outcome. It does
// not cover what callers then do with the module, which batch workers use at the same time. The
// pointer refers to a member and is valid only as long as this ModuleSource.
const mfhost::FilterModule* ModuleSource::Get(std::string& error) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!tried_) {
        // Set before the load, so a failed one is not repeated for each file; later callers get
        // the stored error.
        tried_ = true;
        if (!module_.Open(explicitPath_, error_)) error_ = "cannot load the filter module: " + error_;
    }
    if (module_.loaded()) return &module_;
    error = error_;
    return nullptr;
}

std::string InputName(const std::string& path) { return IsStandardStream(path) ? "standard input" : path; }
std::string OutputName(const std::string& path) { return IsStandardStream(path) ? "standard output" : path; }

ConvertResult ConvertFile(ModuleSource& modules, const Options& options, const std::string& in, const std::string& out,
                          const OutputKind& kind) {
    const std::string inName = InputName(in), outName = OutputName(out);
    Input input;
    std::string error;
    if (!OpenInput(in, input, error)) return Failure(kExitFailure, RESULT_READ_ERROR, inName + ": " + error);
    // These mismatches show only once the input's kind is known. They return kExitUsage, which a
    // batch turns into the failure of that one file.
    if (input.raster && (options.width > 0 || options.height > 0))
        return Failure(kExitUsage, RESULT_FAILURE, "--width, --height and --fit apply to metafile input only");
    if (input.raster && (options.background || options.transparent))
        return Failure(kExitUsage, RESULT_FAILURE, "--background and --transparent apply to metafile input only");
    // "convert a.emf b.emf" from a shell's a*.emf would replace b.emf with a picture of a.
    if (!input.raster && input.readable && kind.metafile != 0 && options.format.empty())
        return Failure(kExitUsage, RESULT_FAILURE, "both " + inName + " and " + outName +
                                       " are metafiles: to convert several, use --output-dir DIR; to save a "
                                       "picture of " + inName + " as a metafile, give -f emf or -f wmf");

    ConvertResult result;
    if (kind.vector) {
        if (input.raster)
            return Failure(kExitUsage, RESULT_FAILURE, "PDF, SVG and EPS are made from metafiles, not from images");
        return ConvertToVector(modules, options, input.metafilePath, in, out, *kind.vector);
    }
    if (!input.raster && kind.metafile == 0 && !IsStandardStream(out) && !options.transparent) {
        // A metafile to a raster file: the rows go from the load straight into the file
        // (a transparent picture needs two whole plays, so it takes the path below).
        const mfhost::FilterModule* module = modules.Get(error);
        if (module == nullptr) return Failure(kExitFailure, mfhost::HOST_RESULT_NO_MODULE, error);
        const mfhost::LoadOptions load = LoadOptionsFrom(options);
        mfhost::RasterFileWriter writer(out, kind.raster, Compression(options));
        mfhost::PictureInfo info;
        const mfhost::Outcome outcome = mfhost::StreamPicture(*module, input.metafilePath, load, writer, info);
        if (!outcome.ok()) {
            // The writer takes part in the load as its row sink, so a failed write comes back as
            // the load's outcome. The output is blamed only if the writer has an error of its own;
            // otherwise the message names the input.
            const bool writeFailed = outcome.result == RESULT_WRITE_ERROR && !writer.Error().empty();
            return Failure(kExitFailure, outcome.result,
                           writeFailed ? outName + ": " + writer.Error()
                                       : inName + ": " + FailureText(input.metafilePath, outcome));
        }
        // Read on this thread, before anything else plays here.
        result.played = true;
        result.report = mfhost::LastPlaybackReport();
        // The file is complete only after this, so a load that went well can still end as a write
        // error.
        const mfhost::RasterStatus status = writer.Finish();
        if (!status.ok) return Failure(kExitFailure, RESULT_WRITE_ERROR, outName + ": " + status.error);
        result.width = writer.width();
        result.height = writer.height();
        return result;
    }
    mfhost::Raster raster;
    if (input.raster) {
        if (!IsStandardStream(in)) {
            // A named image is decoded only now, after the option checks, so a mismatch costs no
            // more than reading its first bytes.
            const mfhost::RasterStatus status = mfhost::ReadRasterFile(in, input.image);
            if (!status.ok) return Failure(kExitFailure, RESULT_READ_ERROR, inName + ": " + status.error);
        }
        raster = std::move(input.image);
        // A resolution given for a raster replaces the file's (a WMF stores it as units per inch).
        if (options.dpi && *options.dpi > 0) raster.xResolution = raster.yResolution = *options.dpi;
    } else {
        // Reached by a metafile whose picture must be whole before it is written: for standard
        // output, for transparency, or to be saved as a metafile.
        const mfhost::FilterModule* module = modules.Get(error);
        if (module == nullptr) return Failure(kExitFailure, mfhost::HOST_RESULT_NO_MODULE, error);
        const mfhost::LoadOptions load = LoadOptionsFrom(options);
        mfhost::LoadedPicture picture;
        const mfhost::Outcome outcome = mfhost::LoadPicture(*module, input.metafilePath, load, picture);
        if (!outcome.ok())
            return Failure(kExitFailure, outcome.result, inName + ": " + FailureText(input.metafilePath, outcome));
        // Read on this thread, before anything else plays here.
        result.played = true;
        result.report = mfhost::LastPlaybackReport();
        raster = std::move(picture.raster);
    }

    if (kind.metafile != 0) {
        // For an image input this is the first need of the module; after a metafile input it
        // returns the one already loaded.
        const mfhost::FilterModule* module = modules.Get(error);
        if (module == nullptr) return Failure(kExitFailure, mfhost::HOST_RESULT_NO_MODULE, error);
        TempFile staged;  // standard output gets the file the module wrote
        if (IsStandardStream(out) && !staged.Create(error))
            return Failure(kExitFailure, RESULT_CREATE_ERROR, outName + ": " + error);
        // SavePicture writes to a path, so for standard output it gets the temporary file, which
        // is read back and sent afterwards.
        const std::string target = IsStandardStream(out) ? staged.path() : out;
        const mfhost::Outcome outcome =
            mfhost::SavePicture(*module, raster, target, kind.metafile, options.bpp.value_or(24));
        if (!outcome.ok()) return Failure(kExitFailure, outcome.result, outName + ": " + ResultText(outcome));
        if (IsStandardStream(out)) {
            std::vector<uint8_t> bytes;
            if (!mfhost::ReadWholeFile(staged.path(), UINT32_MAX, bytes, error) || !WriteStandardOutput(bytes, error))
                return Failure(kExitFailure, RESULT_WRITE_ERROR, outName + ": " + error);
        }
    } else if (IsStandardStream(out)) {
        std::vector<uint8_t> bytes;
        // Encoded whole before anything is sent, so a failed encoding leaves standard output
        // untouched.
        const mfhost::RasterStatus status = mfhost::EncodeRaster(raster, kind.raster, bytes, Compression(options));
        if (!status.ok) return Failure(kExitFailure, RESULT_WRITE_ERROR, outName + ": " + status.error);
        if (!WriteStandardOutput(bytes, error)) return Failure(kExitFailure, RESULT_WRITE_ERROR, outName + ": " + error);
    } else {
        const mfhost::RasterStatus status = mfhost::WriteRasterFile(out, raster, kind.raster, Compression(options));
        if (!status.ok) return Failure(kExitFailure, RESULT_WRITE_ERROR, outName + ": " + status.error);
    }
    result.width = raster.width;
    result.height = raster.height;
    return result;
}

// Returns 0 for whatever needs no play or cannot be sized, which puts it last in a batch's order.
// Errors are dropped here because ConvertFile meets them again and reports them.
uint64_t PixelsToPlay(ModuleSource& modules, const Options& options, const std::string& in) {
    bool readable = true;
    // The order matters: FileLooksLikeRaster sets `readable`, which the last test reads.
    if (IsStandardStream(in) || FileLooksLikeRaster(in, readable) || !readable) return 0;
    std::string error;
    const mfhost::FilterModule* module = modules.Get(error);
    if (module == nullptr) return 0;
    mfhost::LoadPlan plan;
    // Uses the same load options as the conversion, so the size is that of the requested picture,
    // not just the file's own.
    if (!mfhost::PrepareLoad(*module, in, LoadOptionsFrom(options), plan).ok()) return 0;
    // Widened before multiplying: 50000 x 50000 is 2500000000, more than a signed 32-bit product
    // can hold.
    return static_cast<uint64_t>(plan.width) * static_cast<uint64_t>(plan.height);
}

}  // namespace mfcli
