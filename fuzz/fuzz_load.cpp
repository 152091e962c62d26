// The whole load: fltInfo as the host asks it, then fltLoad into a target of the reported
// size (lowering the resolution, or for an EMF the target, to keep pictures small). Every
// row of a successful load must arrive once, in order, and nothing may stay alive.
#include <cstdio>
#include <cstdlib>

#include "filter_api.h"
#include "fuzz_support.h"
#include "info_on_path.h"

namespace {

constexpr int64_t kMaxPixels = 1 << 18;

struct Rows {
    int32_t next = 0;
    int32_t height = 0;
};

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fltLoad: %s\n", what);
    std::abort();
}

int32_t TakeRow(ImageInfo*, KernelBitmap*, uint8_t* row, uint32_t flags, int32_t index, int32_t count, uintptr_t user) {
    auto* rows = reinterpret_cast<Rows*>(user);
    Check(index == rows->next && count == 1, "rows out of order");
    Check(((flags & LOADROW_FIRST) != 0) == (index == 0), "first-row flag");
    Check(((flags & LOADROW_LAST) != 0) == (index == rows->height - 1), "last-row flag");
    volatile uint8_t first = row[0];
    (void)first;
    ++rows->next;
    return RESULT_SUCCESS;
}

// A row of no pixels still costs a callback, so an empty axis counts as one pixel.
bool Small(const ImageInfo& info) {
    return info.width >= 0 && info.height >= 0 &&
           static_cast<int64_t>(info.width > 0 ? info.width : 1) * (info.height > 0 ? info.height : 1) <= kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mffuzz::GdiLive before = mffuzz::GdiLiveNow();
    const std::string& path = mffuzz::WriteScratchFile(data, size);
    ImageInfo info{};
    int32_t dpi = 0;
    bool found = false;
    for (int32_t candidate : {96, 12, 1}) {
        if (mftest::InfoOnPath(path, candidate, &info) != RESULT_SUCCESS) return 0;
        dpi = candidate;
        if (info.formatCode == FORMAT_EMF || Small(info)) {
            found = true;
            break;
        }
    }
    if (!found) return 0;
    KernelBitmap target{};
    target.width = info.width;
    target.height = info.height;
    if (info.formatCode == FORMAT_EMF && !Small(info)) {
        target.width = 64;
        target.height = 48;
    }
    Rows rows;
    rows.height = info.formatCode == FORMAT_EMF ? target.height : info.height;
    LoadRequest request{};
    request.fileName = path.c_str();
    request.bitmap = &target;
    request.rowCallback = TakeRow;
    request.userData = reinterpret_cast<uintptr_t>(&rows);
    request.imageInfo = &info;
    request.resolutionOverride = dpi;
    int32_t result = fltLoad(&request);
    if (result == RESULT_SUCCESS) Check(rows.next == (rows.height > 0 ? rows.height : 0), "rows missing");
    mffuzz::RequireNothingLiveInKernel("fltLoad");
    mffuzz::RequireSameGdi(before, "fltLoad");
    return 0;
}
