// metafilter convert IN OUT: a metafile to a raster file, or a raster file to a metafile,
// chosen by --format or OUT's extension. The input's kind is told by its first bytes.
#include <cstdio>

#include "commands.h"
#include "convert_file.h"
#include "convert_output.h"
#include "standard_streams.h"

namespace mfcli {

int RunConvert(const Options& options) {
    if (!options.outputDir.empty()) return RunBatch(options);
    const std::string& in = options.files[0];
    const std::string& out = options.output;
    const OutputKind kind = OutputKindFor(options.format, out);
    if (!kind.known()) {
        PrintError(IsStandardStream(out) ? std::string("writing to the standard output needs --format")
                                         : "cannot tell the output format from '" + out +
                                               "': use .png, .bmp, .ppm, .pdf, .svg, .eps, .emf or .wmf, or --format");
        return kExitUsage;
    }
    if (!OutputOptionsFit(options, kind)) return kExitUsage;
    if (options.json && IsStandardStream(out)) {
        PrintError("--json needs the standard output for itself, not for the picture");
        return kExitUsage;
    }
    ModuleSource modules(options.module);
    const ConvertResult result = ConvertFile(modules, options, in, out, kind);
    const ConvertOutput text = DescribeConversion(options, in, out, result);
    std::fputs(text.err.c_str(), stderr);
    if (result.status == kExitUsage) {
        std::fputs("Try 'metafilter convert --help' for more information.\n", stderr);
        return kExitUsage;
    }
    if (options.json) std::fputs(text.json.c_str(), stdout);
    else if (options.verbose && result.status == kExitSuccess)  // on the standard error: the output may be the picture
        std::fprintf(stderr, "%s -> %s: %d x %d pixels\n", InputName(in).c_str(), OutputName(out).c_str(), result.width,
                     result.height);
    return result.status;
}

}  // namespace mfcli
