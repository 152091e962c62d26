// metafilter: reads Windows metafiles into rasters and writes rasters as metafiles,
// through the filter module.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "commands.h"

#ifndef METAFILTER_VERSION
#define METAFILTER_VERSION "unknown"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define METAFILTER_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define METAFILTER_LEAK_CHECKED 1
#endif
#endif

namespace {

int Run(int argc, char** argv) {
    mfcli::Options options;
    std::string error, helpCommand;
    if (!mfcli::ParseOptions(argc, argv, options, error, &helpCommand)) {
        mfcli::PrintError(error);
        std::fprintf(stderr, "Try '%s --help' for more information.\n", helpCommand.c_str());
        return mfcli::kExitUsage;
    }
    try {
        switch (options.command) {
            case mfcli::Command::Help: std::printf("%s", options.helpText.c_str()); return mfcli::kExitSuccess;
            case mfcli::Command::Version:
                std::printf("metafilter %s\n", METAFILTER_VERSION);
                return mfcli::kExitSuccess;
            case mfcli::Command::Info: return mfcli::RunInfo(options);
            case mfcli::Command::Convert: return mfcli::RunConvert(options);
        }
    } catch (const std::bad_alloc&) {
        mfcli::PrintError("out of memory");
    } catch (const std::exception& e) {
        mfcli::PrintError(e.what());
    }
    return mfcli::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    int code = Run(argc, argv);
    // Whatever went to the standard output must have arrived (a full disk, a closed pipe).
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        mfcli::PrintError("standard output: write error");
        if (code == mfcli::kExitSuccess) code = mfcli::kExitFailure;
    }
#ifndef METAFILTER_LEAK_CHECKED
    // The work is done and every file is closed: the process ends without the libraries'
    // teardown, which frees the font configuration, faces and caches piece by piece
    // (about 0.7 ms of a conversion that drew text) where the system releases the whole
    // process at once. Under a leak checker, which needs the teardown, it exits as usual.
    std::fflush(nullptr);
    std::_Exit(code);
#else
    return code;
#endif
}
