// Bézier flattening: uniform subdivision, each point evaluated directly from the four
// Bernstein weights of its parameter (no forward differencing, so rounding errors do not
// build up along the curve).
#include <atomic>
#include <cmath>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "path/path.h"

namespace gdi {
namespace {

constexpr int kMinSteps = 2;
constexpr int kMaxSteps = 512;

struct Weights {
    double a, b, c, d;
};

// The weights of t = i / steps for i = 1 .. steps depend on the step count only, so they
// are worked out once per count and shared (at most 512 tables, 4 MB if every count is
// met; a table raced for by two threads is built twice and one copy dropped).
const Weights* WeightsFor(int steps) {
    static std::atomic<const Weights*> tables[kMaxSteps + 1];
    const Weights* table = tables[steps].load(std::memory_order_acquire);
    if (table != nullptr) return table;
    std::unique_ptr<Weights[]> fresh(new Weights[static_cast<size_t>(steps)]);
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps, u = 1 - t;
        fresh[static_cast<size_t>(i - 1)] = Weights{u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    }
    const Weights* expected = nullptr;
    if (tables[steps].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel))
        return fresh.release();
    return expected;
}

#if !defined(__SSE2__)
// std::lround for the range of a curve point (within int32), without the library call:
// the fraction left after truncation is exact, so the comparison with one half is too.
inline int32_t RoundHalfAway(double v) {
    // Without branches: the fraction's side of one half is as good as random.
    int64_t i = static_cast<int64_t>(v);
    const double f = v - static_cast<double>(i);
    i += static_cast<int64_t>(f >= 0.5) - static_cast<int64_t>(f <= -0.5);
    return static_cast<int32_t>(i);
}
#endif

}  // namespace

void FlattenBezier(raster::PointFx p0, raster::PointFx p1, raster::PointFx p2, raster::PointFx p3,
                   std::vector<raster::PointFx>* out) {
    // A step count from the control polygon's length: about one segment per 2 pixels of
    // hull, at least 2, at most 512.
    // (Differences in 64 bits: points may lie more than 2^31 apart.)
    auto side = [](raster::PointFx a, raster::PointFx b) {
        return std::hypot(static_cast<double>(int64_t{b.x} - a.x), static_cast<double>(int64_t{b.y} - a.y));
    };
    double hull = side(p0, p1) + side(p1, p2) + side(p2, p3);
    double pixels = hull / (1 << raster::kFxShift);
    int steps = static_cast<int>(std::ceil(pixels / 2));
    if (steps < kMinSteps) steps = kMinSteps;
    if (steps > kMaxSteps) steps = kMaxSteps;
    const Weights* w = WeightsFor(steps);
    const size_t at = out->size();
    out->resize(at + static_cast<size_t>(steps));
    raster::PointFx* o = out->data() + at;
#if defined(__SSE2__)
    // x and y side by side, with the same operations in the same order as one at a time.
    const __m128d q0 = _mm_set_pd(p0.y, p0.x), q1 = _mm_set_pd(p1.y, p1.x);
    const __m128d q2 = _mm_set_pd(p2.y, p2.x), q3 = _mm_set_pd(p3.y, p3.x);
    const __m128d half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5), one = _mm_set1_pd(1.0);
    for (int i = 0; i < steps; ++i) {
        const __m128d ab = _mm_loadu_pd(&w[i].a), cd = _mm_loadu_pd(&w[i].c);
        __m128d v = _mm_mul_pd(_mm_unpacklo_pd(ab, ab), q0);
        v = _mm_add_pd(v, _mm_mul_pd(_mm_unpackhi_pd(ab, ab), q1));
        v = _mm_add_pd(v, _mm_mul_pd(_mm_unpacklo_pd(cd, cd), q2));
        v = _mm_add_pd(v, _mm_mul_pd(_mm_unpackhi_pd(cd, cd), q3));
        // Rounded half away from zero: truncated, then one more when the exact fraction
        // left reaches one half (the values are within int32, so truncation cannot fail).
        const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
        const __m128d f = _mm_sub_pd(v, whole);
        const __m128d adjust = _mm_sub_pd(_mm_and_pd(_mm_cmpge_pd(f, half), one), _mm_and_pd(_mm_cmple_pd(f, minusHalf), one));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), _mm_cvttpd_epi32(_mm_add_pd(whole, adjust)));
    }
#else
    const double x0 = p0.x, x1 = p1.x, x2 = p2.x, x3 = p3.x;
    const double y0 = p0.y, y1 = p1.y, y2 = p2.y, y3 = p3.y;
    for (int i = 0; i < steps; ++i) {
        const Weights& k = w[i];
        const double x = k.a * x0 + k.b * x1 + k.c * x2 + k.d * x3;
        const double y = k.a * y0 + k.b * y1 + k.c * y2 + k.d * y3;
        o[i] = raster::PointFx{RoundHalfAway(x), RoundHalfAway(y)};
    }
#endif
}

}  // namespace gdi
