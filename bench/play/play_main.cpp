// metafilter_play [--module PATH] [--dpi N]
//
// Reads requests from standard input, one a line: "PLAYS<TAB>FILE". For each it loads FILE
// PLAYS times through the filter module (fltInfo, fltLoad and the row delivery, as the
// command does) and answers one line:
//   ok WIDTH HEIGHT MS1 MS2 ...      (milliseconds of each play, the first one cold)
//   fail RESULT
// It stays up until standard input ends, so a driver can alternate two players (ours and
// the Windows build under Wine) file by file without paying start-up for each file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "filter_host.h"

int main(int argc, char** argv) {
    std::string modulePath;
    int dpi = 96;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--module" && i + 1 < argc) modulePath = argv[++i];
        else if (arg == "--dpi" && i + 1 < argc) dpi = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: metafilter_play [--module PATH] [--dpi N] < requests\n");
            return 2;
        }
    }
    mfhost::FilterModule module;
    std::string error;
    if (!module.Open(modulePath, error)) {
        std::fprintf(stderr, "metafilter_play: cannot load the filter module: %s\n", error.c_str());
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            std::printf("fail bad-request\n");
            std::fflush(stdout);
            continue;
        }
        int plays = std::atoi(line.substr(0, tab).c_str());
        if (plays < 1) plays = 1;
        if (plays > 1000) plays = 1000;
        const std::string path = line.substr(tab + 1);
        mfhost::LoadOptions options;
        options.dpi = dpi;
        std::string times;
        mfhost::Outcome outcome;
        int width = 0, height = 0;
        for (int p = 0; p < plays && outcome.ok(); ++p) {
            mfhost::LoadedPicture picture;
            const auto start = std::chrono::steady_clock::now();
            outcome = mfhost::LoadPicture(module, path, options, picture);
            const auto stop = std::chrono::steady_clock::now();
            width = picture.raster.width;
            height = picture.raster.height;
            times += ' ' + std::to_string(std::chrono::duration<double, std::milli>(stop - start).count());
        }
        if (outcome.ok()) std::printf("ok %d %d%s\n", width, height, times.c_str());
        else std::printf("fail %d\n", static_cast<int>(outcome.result));
        std::fflush(stdout);
    }
    return 0;
}
