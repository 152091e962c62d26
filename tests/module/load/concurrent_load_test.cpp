// Loads on several threads at once share nothing but the kernel and GDI: each gives the
// picture it gives alone, for different files and for the same file loaded many times.
#include <gtest/gtest.h>

#include <thread>

#include "load_support.h"

namespace {

using mftest::Bytes;

class ConcurrentLoadTest : public loadtest::LoadTest {};

// What one load needs: the target size stays 0 for a WMF, which takes its size from the file.
// rowBytes is 3 bytes for each pixel of the width.
struct Fixture {
    std::string path;
    int32_t width = 0;  // of the target bitmap, for an EMF
    int32_t height = 0;
    size_t rowBytes = 0;
};

// The defaulted comparison covers every member, so a field added here is compared between threads
// without further code.
struct Picture {
    int32_t result = 0;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint32_t> flags;
    int32_t xResolution = 0;
    int32_t bitsPerPixel = 0;
    bool operator==(const Picture&) const = default;
};

// Target, info and run are locals of each call, so threads can call this at once with the same
// Fixture, which is just read.
Picture LoadPicture(const Fixture& f) {
    KernelBitmap target{};
    target.width = f.width;
    target.height = f.height;
    ImageInfo info{};
    loadtest::LoadRun run;
    // Leaves the row padding out of the comparison: 90 pixels take 270 bytes in a row padded to
    // 272.
    run.keepBytes = f.rowBytes;
    loadtest::LoadOutcome outcome = loadtest::Load(f.path, 0, target, info, run);
    Picture p;
    p.result = outcome.result;
    for (const loadtest::Row& row : outcome.rows) {
        p.rows.push_back(row.pixels);
        p.flags.push_back(row.flags);
    }
    p.xResolution = target.xResolution;
    p.bitsPerPixel = info.bitsPerPixel;
    return p;
}

Bytes WmfPicture(int16_t size, uint32_t colour, int inset) {
    mftest::WmfBuilder wmf;
    wmf.SetPlaceable(0, 0, size, size, 96);
    // The size of the object table a player sets up. The brush is the one object and takes slot 0.
    wmf.mtNoObjects = 1;
    wmf.CreateBrushIndirect(0, colour, 0).SelectObject(0);
    wmf.Rectangle(inset, inset, size - inset, size - 2 * inset);
    wmf.Ellipse(0, size / 2, size / 2, size);
    wmf.Eof();
    return wmf.Build();
}

Bytes EmfPicture(uint32_t colour, std::vector<uint32_t> palette) {
    mftest::EmfBuilder emf;
    emf.header.nPalEntries = static_cast<uint32_t>(palette.size());
    // Slot 0 of an EMF's handle table is reserved for the metafile itself, so one brush needs two
    // slots and has index 1.
    emf.header.nHandles = 2;
    emf.CreateBrushIndirect(1, 0, colour, 0).SelectObject(1);
    emf.Rectangle(10, 20, 80, 70);
    emf.Polygon({{0, 0}, {99, 10}, {50, 99}});
    emf.Eof(palette);
    return emf.Build();
}

TEST_F(ConcurrentLoadTest, EightThreadsGiveThePicturesOfOne) {
    std::vector<Fixture> fixtures = {
        {dir_.Write("a.wmf", WmfPicture(60, 0x0000FF, 5)), 0, 0, 60 * 3},
        {dir_.Write("b.wmf", WmfPicture(90, 0x00FF00, 20)), 0, 0, 90 * 3},
        {dir_.Write("c.emf", EmfPicture(0xFF0000, {})), 120, 80, 120 * 3},
        {dir_.Write("d.emf", EmfPicture(0x808000, {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00})), 64, 64, 64 * 3},
    };
    std::vector<Picture> alone;
    for (const Fixture& f : fixtures) {
        alone.push_back(LoadPicture(f));
        // Without this, a load that fails alone and again on the threads would compare equal and
        // pass.
        ASSERT_EQ(alone.back().result, RESULT_SUCCESS) << f.path;
    }

    // Threads 0 to 3 load one file each, threads 4 to 7 all load the first one.
    constexpr int kThreads = 8;
    constexpr int kRounds = 4;
    std::vector<size_t> which(kThreads);
    for (int t = 0; t < kThreads; ++t) which[t] = t < 4 ? static_cast<size_t>(t) : 0;
    // Sized before the threads start. Each thread appends to its own element, so no lock is
    // needed.
    std::vector<std::vector<Picture>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it. The captured references stay valid until the
        // joins below.
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) seen[t].push_back(LoadPicture(fixtures[which[t]]));
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        for (int r = 0; r < kRounds; ++r) {
            EXPECT_TRUE(seen[t][r] == alone[which[t]]) << "thread " << t << ", round " << r;
        }
    }
}

}  // namespace
