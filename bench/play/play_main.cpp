// metafilter_play [--module PATH] [--dpi N]
//
// Reads requests from standard input, one a line: "PLAYS<TAB>FILE". For each it loads FILE
// PLAYS times through the filter module (fltInfo, fltLoad and the row delivery, as the
// command does, each row copied into storage of this load as a host keeps it) and answers
// one line:
//   ok WIDTH HEIGHT MS1 MS2 ...      (milliseconds of each play, the first one cold)
//   fail RESULT
// It stays up until standard input ends, so a driver can alternate two players (ours and
// the Windows build under Wine) file by file without paying start-up for each file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <iostream>
#include <string>

#include "filter_host.h"

namespace {

// Keeps the rows as a host keeps its picture: each copied as it comes into storage made
// for this load, with none of the host library's conversions (its raster swaps red and
// blue), so a play times the module's load and what any host must do with its rows.
class CopySink : public mfhost::RowSink {
public:
    bool Begin(int32_t width, int32_t height, int32_t, int32_t) override {
        rowBytes_ = static_cast<size_t>(width) * 3;
        height_ = height;
        pixels_.reset(new uint8_t[rowBytes_ * static_cast<size_t>(height)]);
        return true;
    }
    bool Row(int32_t y, const uint8_t* bgr) override {
        if (y < 0 || y >= height_) return false;
        std::memcpy(pixels_.get() + static_cast<size_t>(y) * rowBytes_, bgr, rowBytes_);
        return true;
    }
    std::string Error() const override { return "row outside the picture"; }

private:
    std::unique_ptr<uint8_t[]> pixels_;
    size_t rowBytes_ = 0;
    int32_t height_ = 0;
};

}  // namespace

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
            CopySink sink;
            mfhost::PictureInfo info;
            const auto start = std::chrono::steady_clock::now();
            outcome = mfhost::StreamPicture(module, path, options, sink, info);
            const auto stop = std::chrono::steady_clock::now();
            width = info.width;
            height = info.height;
            times += ' ' + std::to_string(std::chrono::duration<double, std::milli>(stop - start).count());
        }
        if (outcome.ok()) std::printf("ok %d %d%s\n", width, height, times.c_str());
        else std::printf("fail %d\n", static_cast<int>(outcome.result));
        std::fflush(stdout);
    }
    return 0;
}
