// Real Windows draws the Windows build's pictures and keeps no playback diagnostics.
#include "playback_report.h"

namespace mfhost {

PlaybackReport LastPlaybackReport() { return {}; }

}  // namespace mfhost
