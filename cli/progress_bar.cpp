/*
 * Keeps one bar line below the printed text by erasing it, writing the new lines and drawing it
 * again; drawn_ remembers whether there is a bar to erase.
 */
#include "progress_bar.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define MF_ISATTY _isatty
#define MF_FILENO _fileno
#else
#include <unistd.h>
#define MF_ISATTY isatty
#define MF_FILENO fileno
#endif

namespace mfcli {

namespace {
constexpr size_t kBarWidth = 30;
}

ProgressBar::ProgressBar(size_t total) : terminal_(MF_ISATTY(MF_FILENO(stderr)) != 0), total_(total) {}

void ProgressBar::Show(size_t done, const std::string& text) {
    if (terminal_ && drawn_) std::fputs("\r\033[K", stderr);  // back to the line's start, cleared
    std::fputs(text.c_str(), stderr);
    if (terminal_ && total_ > 0) {
        // Rounds down: 5 of 8 gives 5 * 30 / 8 = 18 marks. `done` must not exceed total_, or the
        // subtraction below wraps around.
        const size_t filled = done * kBarWidth / total_;
        std::string bar(filled, '#');
        bar.append(kBarWidth - filled, '.');
        std::fprintf(stderr, "[%s] %zu/%zu", bar.c_str(), done, total_);
        drawn_ = true;
    }
    std::fflush(stderr);
}

void ProgressBar::Finish() {
    if (terminal_ && drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
    std::fflush(stderr);
}

}  // namespace mfcli
