// Loads a file the way a host does, within a pixel budget: fltInfo at 96 dpi, then fltLoad
// into a target of the size it reports. A picture over the budget is loaded at a lower
// resolution (a WMF) or into a smaller target of the same aspect (an EMF), and skipped
// when even that does not bring it under.
#ifndef METAFILTER_TESTS_ROBUSTNESS_HOST_LOAD_H
#define METAFILTER_TESTS_ROBUSTNESS_HOST_LOAD_H

#include <cstdint>
#include <string>

namespace robust {

struct HostLoad {
    int32_t infoResult = 0;
    int32_t loadResult = 0;  // 0 when fltLoad was not called
    bool loaded = false;     // fltLoad was called
    bool reduced = false;    // loaded smaller than fltInfo's size at 96 dpi, to fit the budget
    int32_t dpi = 0;         // resolution asked of fltLoad
    int32_t width = 0;       // size loaded (target of an EMF, fltInfo's size of a WMF)
    int32_t height = 0;
    int32_t rowsDelivered = 0;
    bool rowsInOrder = true;  // indices 0, 1, ... with the first and last flags right
};

HostLoad LoadLikeHost(const std::string& path, int64_t maxPixels);

// True when nothing that a load acquires is still alive: kernel files, memory blocks,
// bitmaps and DCs, global blocks, GDI DCs, objects and metafiles, against `before`.
struct Live {
    int files, memoryBlocks, bitmaps, kernelDCs, globalBlocks, gdiDCs, gdiObjects, metafiles;
    bool operator==(const Live&) const = default;
};
Live LiveNow();
std::string Describe(const Live& live);

}  // namespace robust

#endif
