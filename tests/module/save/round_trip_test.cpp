// A saved raster loads back: fltInfo on the saved file reports the saved size, and fltLoad
// at the file's own resolution (requested 0) gives back exactly the saved pixels, at 24
// bits as they were and at 8 bits as their colour-table colours.
#include <gtest/gtest.h>

#include <map>

#include "info_on_path.h"
#include "kernel_test.h"
#include "save_test_host.h"
#include "saved_file.h"

namespace savetest {
namespace {

struct LoadedRows {
    int32_t width = 0;
    std::map<int32_t, std::vector<uint8_t>> rows;  // by the row index fltLoad gives
};

int32_t KeepRow(ImageInfo*, KernelBitmap*, uint8_t* row, uint32_t, int32_t index, int32_t, uintptr_t user) {
    auto* loaded = reinterpret_cast<LoadedRows*>(user);
    loaded->rows[index].assign(row, row + 3 * static_cast<size_t>(loaded->width));
    return RESULT_SUCCESS;
}

// Row k of the picture, bottom row first, as 24-bit blue, green, red.
std::vector<uint8_t> SavedPixels(const TestHost& host, int32_t k) {
    std::vector<uint8_t> pixels;
    for (int32_t x = 0; x < host.descriptor.width; ++x) {
        if (host.descriptor.bitsPerPixel == 24) {
            for (int32_t c = 0; c < 3; ++c) pixels.push_back(PixelByte(k, 3 * x + c));
        } else {
            const uint8_t* entry = host.palette.data() + 8 + 4 * PixelByte(k, x);
            pixels.insert(pixels.end(), entry, entry + 3);
        }
    }
    return pixels;
}

struct RoundTripCase {
    const char* name;
    int32_t format;
    int32_t bits;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {
protected:
    void SetUp() override { KernelTestReset(); }

    // Saves a 13 x 7 image, checks what fltInfo reports, and loads it at its own resolution.
    void SaveInfoAndLoad(TestHost& host, LoadedRows* loaded) {
        const RoundTripCase& c = GetParam();
        host.SetImage({13, 7, c.bits, c.bits == 8 ? 256 : 0, 96});
        const std::string path = dir.File(c.format == FORMAT_EMF ? "trip.emf" : "trip.wmf");
        ASSERT_EQ(Save(host, path, c.format, c.bits), RESULT_SUCCESS);

        ImageInfo info{};
        ASSERT_EQ(mftest::InfoOnPath(path, 0, &info), RESULT_SUCCESS);
        EXPECT_EQ(info.formatCode, c.format);
        ASSERT_EQ(info.width, 13);
        ASSERT_EQ(info.height, 7);

        KernelBitmap target{};
        target.width = info.width;
        target.height = info.height;
        loaded->width = info.width;
        LoadRequest request{};
        request.fileName = path.c_str();
        request.bitmap = &target;
        request.rowCallback = KeepRow;
        request.userData = reinterpret_cast<uintptr_t>(loaded);
        request.imageInfo = &info;
        request.resolutionOverride = 0;
        ASSERT_EQ(fltLoad(&request), RESULT_SUCCESS);
        ASSERT_EQ(loaded->rows.size(), 7u);
        EXPECT_TRUE(NothingLive());
    }

    mftest::TempDir dir;
};

// Where two rows first differ, for a short failure message.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    if (got.size() != want.size()) return "size " + std::to_string(got.size()) + " for " + std::to_string(want.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(got[i]) + " for " + std::to_string(want[i]);
    return "";
}

TEST_P(RoundTripTest, ReportsTheSavedSizeAndDeliversEveryRow) {
    TestHost host;
    LoadedRows loaded;
    SaveInfoAndLoad(host, &loaded);
}

// Both platforms play the saved files back to exactly the saved pixels.
TEST_P(RoundTripTest, LoadsBackTheSavedPixels) {
    TestHost host;
    LoadedRows loaded;
    SaveInfoAndLoad(host, &loaded);
    if (HasFatalFailure()) return;
    // Both sides number rows from the bottom of the picture.
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(FirstDifference(loaded.rows[k], SavedPixels(host, k)), "") << "row " << k;
}

const RoundTripCase kRoundTrips[] = {
    {"Emf24", FORMAT_EMF, 24}, {"Emf8", FORMAT_EMF, 8}, {"Wmf24", FORMAT_WMF, 24}, {"Wmf8", FORMAT_WMF, 8}};

INSTANTIATE_TEST_SUITE_P(Formats, RoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace savetest
