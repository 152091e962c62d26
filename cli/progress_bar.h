// A one-line progress bar on the standard error, drawn only when it is a terminal.
#ifndef METAFILTER_CLI_PROGRESS_BAR_H
#define METAFILTER_CLI_PROGRESS_BAR_H

#include <cstddef>
#include <string>

namespace mfcli {

class ProgressBar {
public:
    explicit ProgressBar(size_t total);
    // Prints text (whole lines) above the bar, then draws the bar at `done`.
    void Show(size_t done, const std::string& text);
    // Clears the bar.
    void Finish();

private:
    bool terminal_ = false;
    bool drawn_ = false;
    size_t total_ = 0;
};

}  // namespace mfcli

#endif
