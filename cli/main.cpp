// metafilter: reads Windows metafiles into rasters and writes rasters as metafiles,
// through the filter module.
#include <cstdio>
#include <exception>
#include <new>

#include "commands.h"

#ifndef METAFILTER_VERSION
#define METAFILTER_VERSION "unknown"
#endif

int main(int argc, char** argv) {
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
