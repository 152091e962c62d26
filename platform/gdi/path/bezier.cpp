// Bézier flattening: uniform subdivision, each point evaluated directly from the four
// Bernstein weights of its parameter (no forward differencing, so rounding errors do not
// build up along the curve).
#include <algorithm>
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

// The weights of two neighbouring parameters side by side (a of the first, a of the
// second, then b, c, d), so one pair of lanes works out x (or y) of two points at once.
struct WeightPair {
    double a[2], b[2], c[2], d[2];
};

// The weights of t = i / steps for i = 1 .. steps depend on the step count only, so they
// are worked out once per count and shared (at most 512 tables, 4 MB if every count is
// met; a table raced for by two threads is built twice and one copy dropped). An odd
// count's last pair repeats its last parameter.
const WeightPair* WeightsFor(int steps) {
    static std::atomic<const WeightPair*> tables[kMaxSteps + 1];
    const WeightPair* table = tables[steps].load(std::memory_order_acquire);
    if (table != nullptr) return table;
    const size_t pairs = static_cast<size_t>(steps + 1) / 2;
    std::unique_ptr<WeightPair[]> fresh(new WeightPair[pairs]);
    for (size_t j = 0; j < pairs; ++j) {
        const int first = static_cast<int>(2 * j + 1), second = std::min(first + 1, steps);
        WeightPair& w = fresh[j];
#if defined(__SSE2__)
        const __m128d t = _mm_div_pd(_mm_set_pd(second, first), _mm_set1_pd(steps));
        const __m128d u = _mm_sub_pd(_mm_set1_pd(1.0), t), three = _mm_set1_pd(3.0);
        _mm_storeu_pd(w.a, _mm_mul_pd(_mm_mul_pd(u, u), u));
        _mm_storeu_pd(w.b, _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(three, u), u), t));
        _mm_storeu_pd(w.c, _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(three, u), t), t));
        _mm_storeu_pd(w.d, _mm_mul_pd(_mm_mul_pd(t, t), t));
#else
        const int at[2] = {first, second};
        for (int lane = 0; lane < 2; ++lane) {
            double t = static_cast<double>(at[lane]) / steps, u = 1 - t;
            w.a[lane] = u * u * u;
            w.b[lane] = 3 * u * u * t;
            w.c[lane] = 3 * u * t * t;
            w.d[lane] = t * t * t;
        }
#endif
    }
    const WeightPair* expected = nullptr;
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

int BezierSteps(raster::PointFx p0, raster::PointFx p1, raster::PointFx p2, raster::PointFx p3) {
    // About one segment per 2 pixels of the control polygon's length, at least 2, at
    // most 512. (Differences in 64 bits: points may lie more than 2^31 apart.)
    auto side = [](raster::PointFx a, raster::PointFx b) {
        return std::hypot(static_cast<double>(int64_t{b.x} - a.x), static_cast<double>(int64_t{b.y} - a.y));
    };
    double hull = side(p0, p1) + side(p1, p2) + side(p2, p3);
    double pixels = hull / (1 << raster::kFxShift);
    int steps = static_cast<int>(std::ceil(pixels / 2));
    if (steps < kMinSteps) steps = kMinSteps;
    if (steps > kMaxSteps) steps = kMaxSteps;
    return steps;
}

void FlattenBezierSteps(raster::PointFx p0, raster::PointFx p1, raster::PointFx p2, raster::PointFx p3, int steps,
                        raster::PointFx* o) {
    const WeightPair* w = WeightsFor(steps);
#if defined(__SSE2__)
    // Two points at a time: x of both in one pair of lanes, y of both in another, with the
    // same operations in the same order as one value at a time.
    const __m128d x0 = _mm_set1_pd(p0.x), x1 = _mm_set1_pd(p1.x), x2 = _mm_set1_pd(p2.x), x3 = _mm_set1_pd(p3.x);
    const __m128d y0 = _mm_set1_pd(p0.y), y1 = _mm_set1_pd(p1.y), y2 = _mm_set1_pd(p2.y), y3 = _mm_set1_pd(p3.y);
    // Rounded half away from zero: truncated, then one more (or one less) when the exact
    // fraction left reaches one half, which is when twice the fraction truncates to +-1
    // (the values are within int32, so truncation cannot fail).
    auto round = [](__m128d x, __m128d y) {
        const __m128i xi = _mm_cvttpd_epi32(x), yi = _mm_cvttpd_epi32(y);
        const __m128d fx = _mm_sub_pd(x, _mm_cvtepi32_pd(xi)), fy = _mm_sub_pd(y, _mm_cvtepi32_pd(yi));
        const __m128i ax = _mm_cvttpd_epi32(_mm_add_pd(fx, fx)), ay = _mm_cvttpd_epi32(_mm_add_pd(fy, fy));
        // x, y of the first point, then the second's.
        return _mm_add_epi32(_mm_unpacklo_epi32(xi, yi), _mm_unpacklo_epi32(ax, ay));
    };
    for (int i = 0; i < steps; i += 2) {
        const WeightPair& k = w[i / 2];
        const __m128d a = _mm_loadu_pd(k.a), b = _mm_loadu_pd(k.b), c = _mm_loadu_pd(k.c), d = _mm_loadu_pd(k.d);
        __m128d x = _mm_mul_pd(a, x0);
        x = _mm_add_pd(x, _mm_mul_pd(b, x1));
        x = _mm_add_pd(x, _mm_mul_pd(c, x2));
        x = _mm_add_pd(x, _mm_mul_pd(d, x3));
        __m128d y = _mm_mul_pd(a, y0);
        y = _mm_add_pd(y, _mm_mul_pd(b, y1));
        y = _mm_add_pd(y, _mm_mul_pd(c, y2));
        y = _mm_add_pd(y, _mm_mul_pd(d, y3));
        const __m128i xy = round(x, y);
        if (i + 1 < steps) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), xy);
        else _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), xy);
    }
#else
    const double x0 = p0.x, x1 = p1.x, x2 = p2.x, x3 = p3.x;
    const double y0 = p0.y, y1 = p1.y, y2 = p2.y, y3 = p3.y;
    for (int i = 0; i < steps; ++i) {
        const WeightPair& k = w[i / 2];
        const int lane = i % 2;
        const double x = k.a[lane] * x0 + k.b[lane] * x1 + k.c[lane] * x2 + k.d[lane] * x3;
        const double y = k.a[lane] * y0 + k.b[lane] * y1 + k.c[lane] * y2 + k.d[lane] * y3;
        o[i] = raster::PointFx{RoundHalfAway(x), RoundHalfAway(y)};
    }
#endif
}

void FlattenBezier(raster::PointFx p0, raster::PointFx p1, raster::PointFx p2, raster::PointFx p3,
                   std::vector<raster::PointFx>* out) {
    // Written where the cache is warm, then appended in one copy (a vector's growth would
    // clear the points before they are written).
    raster::PointFx points[kMaxSteps];
    const int steps = BezierSteps(p0, p1, p2, p3);
    FlattenBezierSteps(p0, p1, p2, p3, steps, points);
    out->insert(out->end(), points, points + steps);
}

}  // namespace gdi
