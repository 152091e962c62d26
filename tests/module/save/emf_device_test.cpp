// Device measures for the EMF frame: what counts as usable, and the pixel size in
// hundredths of a millimetre, truncated before any multiplication.
#include <gtest/gtest.h>

#include "save/emf_device.h"

namespace {

bool Same(const EmfDeviceMeasures& a, const EmfDeviceMeasures& b) {
    return a.horzSize == b.horzSize && a.vertSize == b.vertSize && a.horzRes == b.horzRes && a.vertRes == b.vertRes;
}

TEST(EmfDevice, UsesReportedMeasuresUnlessThereAreNoPixels) {
    const EmfDeviceMeasures display = {320, 256, 1280, 1024};
    struct Case {
        EmfDeviceMeasures reported;
        EmfDeviceMeasures usable;
    } const cases[] = {
        {{270, 203, 1024, 768}, {270, 203, 1024, 768}},
        {{0, 0, 800, 600}, {0, 0, 800, 600}},  // no size is not a division by zero
        {{320, 256, 0, 1024}, display},
        {{320, 256, 1280, 0}, display},
        {{0, 0, 0, 0}, display},
        {{320, 256, -1280, 1024}, display},
    };
    for (const Case& c : cases) {
        const EmfDeviceMeasures got = UsableEmfDeviceMeasures(c.reported);
        EXPECT_TRUE(Same(got, c.usable)) << c.reported.horzSize << " " << c.reported.vertSize << " "
                                         << c.reported.horzRes << " " << c.reported.vertRes;
    }
}

TEST(EmfDevice, PixelSizeTruncatesTowardZero) {
    struct Case {
        int32_t millimetres;
        int32_t pixels;
        int64_t size;
    } const cases[] = {
        {270, 1024, 26},  // 26.37: a 100-pixel image is 2600 wide, not 2636
        {320, 1280, 25},   {256, 1024, 25}, {1, 3, 33},
        {-320, 1280, -25}, {-1, 3, -33},    {INT32_MAX, 1, int64_t{INT32_MAX} * 100},  // no overflow on the way
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmfPixelSize(c.millimetres, c.pixels), c.size) << c.millimetres << " / " << c.pixels;
}

}  // namespace
