/*
 * Drives fltLoad on behalf of the load tests and keeps a record of each row it delivers. Load puts
 * a request and a callback context on its own stack and passes the context's address as userData;
 * RecordRow casts that back and appends to the outcome's rows. The LoadTest fixture brackets a
 * test with two LiveNow snapshots, each taken after ResetFaults, and fails the test if they
 * differ.
 */
#include "load_support.h"

#include <sstream>

#include "kernel_test.h"
#ifndef _WIN32
#include "gdi_surface.h"
#include "platform_test.h"
#endif

namespace loadtest {

// The fields skipped under Windows keep the 0 of their initialisers, so snapshots still compare
// equal there.
LiveCounts LiveNow() {
    LiveCounts c;
    c.files = KernelTestOpenFiles();
    c.memoryBlocks = KernelTestLiveMemoryBlocks();
    c.bitmaps = KernelTestLiveBitmaps();
    c.kernelDCs = KernelTestLiveDCs();
#ifndef _WIN32
    c.globalBlocks = PlatformTestLiveGlobalBlocks();
    c.gdiDCs = GdiTestLiveDCs();
    c.gdiObjects = GdiTestLiveObjects();
    c.metafiles = GdiTestLiveMetafiles();
#endif
    return c;
}

std::string Describe(const LiveCounts& c) {
    std::ostringstream s;
    s << "files " << c.files << ", memory blocks " << c.memoryBlocks << ", bitmaps " << c.bitmaps << ", kernel DCs "
      << c.kernelDCs << ", global blocks " << c.globalBlocks << ", GDI DCs " << c.gdiDCs << ", GDI objects "
      << c.gdiObjects << ", metafiles " << c.metafiles;
    return s.str();
}

void ResetFaults() {
    KernelTestReset();
#ifndef _WIN32
    PlatformTestResetFaults();
    PlatformTestClearDebugOutput();
#endif
}

#ifndef _WIN32
// The first call only asks for the length. The buffer gets one byte more, and resizing to the
// second call's result trims it.
std::string DebugOutput() {
    std::string text(PlatformTestDebugOutput(nullptr, 0) + 1, '\0');
    text.resize(PlatformTestDebugOutput(text.data(), text.size()));
    return text;
}
#endif

void LoadTest::SetUp() {
    ResetFaults();
    before_ = LiveNow();
}

void LoadTest::TearDown() {
    ResetFaults();
    LiveCounts after = LiveNow();
    EXPECT_EQ(after, before_) << "before: " << Describe(before_) << "\nafter:  " << Describe(after);
}

namespace {

// Borrows request and rows from Load's frame, so it is valid only while fltLoad runs.
struct CallbackContext {
    const LoadRequest* request = nullptr;
    LoadRun run;
    std::vector<Row>* rows = nullptr;
};

int32_t RecordRow(ImageInfo* info, KernelBitmap* bitmap, uint8_t* row, uint32_t flags, int32_t index, int32_t count,
                  uintptr_t userData) {
    auto* context = reinterpret_cast<CallbackContext*>(userData);
    Row r;
    r.flags = flags;
    r.index = index;
    r.count = count;
    // Compares addresses, not contents: a copy of the image info or bitmap would count as a
    // mismatch.
    r.argumentsMatch = info == context->request->imageInfo && bitmap == context->request->bitmap &&
                       userData == context->request->userData;
    // The row buffer must hold at least keepBytes; the default of 0 stores no pixels.
    r.pixels.assign(row, row + context->run.keepBytes);
    r.liveDuring = LiveNow();
    context->rows->push_back(std::move(r));
    // The row is already stored, so the stopping row appears in the outcome too. With stopRow 3,
    // rows 0 to 2 get RESULT_SUCCESS; -1 never stops.
    if (context->run.stopRow >= 0 && index >= context->run.stopRow) return context->run.stopValue;
    return RESULT_SUCCESS;
}

}  // namespace

LoadOutcome Load(const std::string& path, int32_t resolution, KernelBitmap& target, ImageInfo& info,
                 const LoadRun& run) {
    LoadOutcome outcome;
    LoadRequest request{};
    CallbackContext context;
    context.request = &request;
    context.run = run;
    context.rows = &outcome.rows;
    request.fileName = path.c_str();
    request.bitmap = &target;
    request.rowCallback = RecordRow;
    request.userData = reinterpret_cast<uintptr_t>(&context);
    request.imageInfo = &info;
    request.resolutionOverride = resolution;
    outcome.result = fltLoad(&request);
    return outcome;
}

LoadOutcome LoadEmfAtSize(const std::string& path, int32_t width, int32_t height, ImageInfo& info) {
    KernelBitmap target{};
    target.width = width;
    target.height = height;
    LoadRun run;
    // Width must not be negative, or the cast yields a huge count; 300 pixels keep 900 bytes.
    run.keepBytes = static_cast<size_t>(width) * 3;
    LoadOutcome outcome = Load(path, 0, target, info, run);
    EXPECT_EQ(target.width, width);
    EXPECT_EQ(target.height, height);
    return outcome;
}

// An empty vector counts as white, so keep some bytes before relying on this.
bool AllWhite(const std::vector<uint8_t>& pixels) {
    for (uint8_t b : pixels) {
        if (b != 0xFF) return false;
    }
    return true;
}

mftest::Bytes PlaceableWmf(int16_t right, int16_t bottom, uint16_t inch) {
    mftest::WmfBuilder wmf;
    wmf.SetPlaceable(0, 0, right, bottom, inch);
    wmf.Eof();
    return wmf.Build();
}

mftest::Bytes EmfWithPalette(const std::vector<uint32_t>& entries) {
    mftest::EmfBuilder emf;
    emf.header.nPalEntries = static_cast<uint32_t>(entries.size());
    emf.Eof(entries);
    return emf.Build();
}

}  // namespace loadtest
