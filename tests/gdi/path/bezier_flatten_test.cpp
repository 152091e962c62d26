// Curve points: each one from the Bernstein weights of its own parameter, whatever the
// flattening shares between points or curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "path/path.h"
#include "test_random.h"

using gdi::raster::PointFx;

namespace {

// The curve evaluated point by point at t = i / steps, rounded half away from zero.
std::vector<PointFx> Reference(PointFx p0, PointFx p1, PointFx p2, PointFx p3) {
    auto side = [](PointFx a, PointFx b) {
        return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
    };
    const double hull = side(p0, p1) + side(p1, p2) + side(p2, p3);
    const int steps = std::clamp(static_cast<int>(std::ceil(hull / 16 / 2)), 2, 512);
    std::vector<PointFx> out;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        const double x = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
        const double y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
        out.push_back(PointFx{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))});
    }
    return out;
}

void ExpectTheCurveAtEvenSteps() {
    mftest::TestRandom rng{1225};
    auto coord = [&](int range) { return rng.Range(-range, range); };
    // Sizes from a few pixels (two steps) to far past the 512-step cap, and curves met
    // again (their step count's weights reused).
    for (int round = 0; round < 3000; ++round) {
        const int range = round % 4 == 0 ? 40 : round % 4 == 1 ? 4000 : round % 4 == 2 ? 40000 : INT32_MAX;
        PointFx p[4];
        for (PointFx& q : p) q = PointFx{coord(range), coord(range)};
        for (int again = 0; again < 2; ++again) {
            std::vector<PointFx> got{PointFx{-1, -1}};  // points are appended after what is there
            gdi::FlattenBezier(p[0], p[1], p[2], p[3], &got);
            const std::vector<PointFx> want = Reference(p[0], p[1], p[2], p[3]);
            ASSERT_EQ(got.size(), want.size() + 1) << "round " << round;
            EXPECT_EQ(got[0].x, -1);
            for (size_t i = 0; i < want.size(); ++i) {
                ASSERT_EQ(got[i + 1].x, want[i].x) << "round " << round << " point " << i;
                ASSERT_EQ(got[i + 1].y, want[i].y) << "round " << round << " point " << i;
            }
        }
    }
}

}  // namespace

// However many points are worked out at once (the processor's widest lanes, and two).
TEST(BezierFlatten, PointsAreTheCurveAtEvenSteps) {
    for (int lanes : {0, 2}) {
        gdi::SetBezierLanes(lanes);
        SCOPED_TRACE("lanes " + std::to_string(gdi::BezierLanes()));
        ExpectTheCurveAtEvenSteps();
    }
    gdi::SetBezierLanes(0);
}
