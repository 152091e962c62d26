#include "batch_memory.h"

#include <cstdio>
#include <cstring>

#include "input_limits.h"

namespace mfcli {

uint64_t ConversionMemoryBound(uint64_t fileBytes, bool transparent) {
    using namespace mf_limits;
    const uint64_t raster = static_cast<uint64_t>(kMaxRasterPixels) * 3;
    // The engine's target and the picture (2 rasters), with coverage and a second play
    // for a transparent one (2.5); the PNG writer's pieces and the glyph cache besides.
    const uint64_t rasters = transparent ? raster * 5 / 2 : raster * 2;
    const uint64_t extras = uint64_t{64} << 20;
    return rasters + kBudgetFixedBytes + kBudgetBytesPerFileByte * fileBytes + fileBytes + extras;
}

size_t JobsWithinMemory(size_t wanted, uint64_t perJob, uint64_t available) {
    if (available == 0 || perJob == 0) return wanted;
    const uint64_t fit = available / perJob;
    if (fit >= wanted) return wanted;
    return fit == 0 ? 1 : static_cast<size_t>(fit);
}

uint64_t AvailableMemory() {
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (f == nullptr) return 0;
    char line[256];
    uint64_t kib = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        unsigned long long value = 0;
        if (std::strncmp(line, "MemAvailable:", 13) == 0 && std::sscanf(line + 13, "%llu", &value) == 1) {
            kib = value;
            break;
        }
    }
    std::fclose(f);
    return kib * 1024;
}

}  // namespace mfcli
