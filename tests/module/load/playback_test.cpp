// That playback reaches the scratch bitmap through the mapping the load sets up. Each
// picture is a solid black fill whose edges lie far from any pixel in question, so no
// pixel rule decides the outcome.
#include <gtest/gtest.h>

#include "windows_api.h"
#include "load_support.h"

namespace {

using loadtest::Load;
using loadtest::LoadOutcome;
using loadtest::LoadRun;
using mftest::Bytes;

class PlaybackTest : public loadtest::LoadTest {};

constexpr int kSolid = 0;  // BS_SOLID

bool PixelIs(const std::vector<uint8_t>& row, int x, uint8_t value) {
    return row[3 * x] == value && row[3 * x + 1] == value && row[3 * x + 2] == value;
}

TEST_F(PlaybackTest, EmfFillsTheWholeTargetSize) {
    mftest::EmfBuilder emf;
    emf.header.nHandles = 2;
    emf.CreateBrushIndirect(1, kSolid, 0x000000, 0).SelectObject(1);
    emf.Rectangle(-100000, -100000, 100000, 100000).Eof();
    ImageInfo info{};
    LoadOutcome outcome = loadtest::LoadEmfAtSize(dir_.Write("black.emf", emf.Build()), 300, 200, info);
    ASSERT_EQ(outcome.result, RESULT_SUCCESS);
    ASSERT_EQ(outcome.rows.size(), 200u);
    for (const loadtest::Row& row : outcome.rows) {
        for (int x : {0, 150, 299}) EXPECT_TRUE(PixelIs(row.pixels, x, 0x00)) << "row " << row.index << ", x " << x;
    }
}

// A placeable WMF of 1000 x 500 units at 1440 per inch, asked at 96: 67 x 34 pixels. Its
// right half is filled, so the window must cover the frame for the fill to land there.
Bytes RightHalfFilled(bool textMapMode) {
    mftest::WmfBuilder wmf;
    wmf.SetPlaceable(0, 0, 1000, 500, 1440);
    wmf.mtNoObjects = 1;
    if (textMapMode) wmf.SetMapMode(MM_TEXT);
    wmf.CreateBrushIndirect(kSolid, 0x000000, 0).SelectObject(0);
    wmf.Rectangle(500, -1000, 3000, 2000).Eof();
    return wmf.Build();
}

TEST_F(PlaybackTest, WmfFrameCoversTheBitmap) {
    // With MM_TEXT restored by the picture, one unit would be one pixel and the fill would
    // start right of the bitmap; the repair keeps the frame.
    for (bool textMapMode : {false, true}) {
        SCOPED_TRACE(textMapMode ? "selects MM_TEXT" : "no map mode");
        std::string path = dir_.Write("half.wmf", RightHalfFilled(textMapMode));
        KernelBitmap target{};
        ImageInfo info{};
        LoadRun run;
        run.keepBytes = 67 * 3;
        LoadOutcome outcome = Load(path, 96, target, info, run);
        ASSERT_EQ(outcome.result, RESULT_SUCCESS);
        ASSERT_EQ(outcome.rows.size(), 34u);
        for (const loadtest::Row& row : outcome.rows) {
            for (int x : {0, 20, 30}) EXPECT_TRUE(PixelIs(row.pixels, x, 0xFF)) << "row " << row.index << ", x " << x;
            for (int x : {37, 50, 66}) EXPECT_TRUE(PixelIs(row.pixels, x, 0x00)) << "row " << row.index << ", x " << x;
        }
    }
}

}  // namespace
