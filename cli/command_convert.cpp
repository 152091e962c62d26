// metafilter convert IN OUT: a metafile to a raster file, or a raster file to a metafile,
// chosen by --format or OUT's extension. The input's kind is told by its first bytes.
#include <cstdio>

#include "commands.h"
#include "convert_file.h"
#include "standard_streams.h"

namespace mfcli {

int RunConvert(const Options& options) {
    const std::string& in = options.files[0];
    const std::string& out = options.output;
    const OutputKind kind = OutputKindFor(options.format, out);
    if (!kind.known()) {
        PrintError(IsStandardStream(out) ? std::string("writing to the standard output needs --format")
                                         : "cannot tell the output format from '" + out +
                                               "': use .png, .bmp, .ppm, .emf or .wmf, or --format");
        return kExitUsage;
    }
    if (options.bpp && kind.metafile == 0) {
        PrintError("--bpp applies to EMF and WMF output only");
        return kExitUsage;
    }
    ModuleSource modules(options.module);
    const ConvertResult result = ConvertFile(modules, options, in, out, kind);
    if (!result.note.empty()) std::fprintf(stderr, "metafilter: %s\n", result.note.c_str());
    if (result.status != kExitSuccess) {
        PrintError(result.message);
        return result.status;
    }
    // The standard output may be the picture itself.
    if (!IsStandardStream(out))
        std::printf("%s -> %s: %d x %d pixels\n", InputName(in).c_str(), out.c_str(), result.width, result.height);
    return kExitSuccess;
}

}  // namespace mfcli
