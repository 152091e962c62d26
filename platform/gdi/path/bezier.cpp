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
// The 256-bit lanes only where the compiler keeps their stack slots aligned (not on
// Windows targets).
#if defined(__x86_64__) && !defined(_WIN32)
#include <immintrin.h>
#define MF_HAVE_AVX2_PATH 1
#endif

#include "path/path.h"

namespace gdi {
namespace {

constexpr int kMinSteps = 2;
constexpr int kMaxSteps = kMaxBezierSteps;

// The weights of four neighbouring parameters side by side (a of each, then b, c, d), so
// a row of lanes works out x (or y) of several points at once.
struct WeightQuad {
    double a[4], b[4], c[4], d[4];
};

// The weights of t = i / steps for i = 1 .. steps depend on the step count only, so they
// are worked out once per count and shared (at most 512 tables, 4 MB if every count is
// met; a table raced for by two threads is built twice and one copy dropped). The last
// quad of a count that is not a multiple of four repeats its last parameter.
const WeightQuad* WeightsFor(int steps) {
    static std::atomic<const WeightQuad*> tables[kMaxSteps + 1];
    const WeightQuad* table = tables[steps].load(std::memory_order_acquire);
    if (table != nullptr) return table;
    const size_t quads = static_cast<size_t>(steps + 3) / 4;
    std::unique_ptr<WeightQuad[]> fresh(new WeightQuad[quads]);
    for (size_t j = 0; j < 2 * quads; ++j) {
        const int first = static_cast<int>(2 * j + 1);
        const int at[2] = {std::min(first, steps), std::min(first + 1, steps)};
        WeightQuad& w = fresh[j / 2];
        const size_t lane = 2 * (j % 2);
        for (int k = 0; k < 2; ++k) {
            double t = static_cast<double>(at[k]) / steps, u = 1 - t;
            w.a[lane + k] = u * u * u;
            w.b[lane + k] = 3 * u * u * t;
            w.c[lane + k] = 3 * u * t * t;
            w.d[lane + k] = t * t * t;
        }
    }
    const WeightQuad* expected = nullptr;
    if (tables[steps].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel))
        return fresh.release();
    return expected;
}

// Every way below gives the same doubles: the same products and sums in the same order,
// never fused, and the same rounding half away from zero (truncated, then one more or
// one less when the exact fraction left reaches one half, which is when twice the
// fraction truncates to +-1; the values are within int32, so truncation cannot fail).

#if defined(__SSE2__)
// Two points a pass: x of both in one pair of lanes, y of both in another.
void FlattenSse2(const double* px, const double* py, const WeightQuad* w, int steps, raster::PointFx* o) {
    const __m128d x0 = _mm_set1_pd(px[0]), x1 = _mm_set1_pd(px[1]), x2 = _mm_set1_pd(px[2]), x3 = _mm_set1_pd(px[3]);
    const __m128d y0 = _mm_set1_pd(py[0]), y1 = _mm_set1_pd(py[1]), y2 = _mm_set1_pd(py[2]), y3 = _mm_set1_pd(py[3]);
    for (int i = 0; i < steps; i += 2) {
        const WeightQuad& k = w[i / 4];
        const int lane = i % 4;
        const __m128d a = _mm_loadu_pd(k.a + lane), b = _mm_loadu_pd(k.b + lane);
        const __m128d c = _mm_loadu_pd(k.c + lane), d = _mm_loadu_pd(k.d + lane);
        __m128d x = _mm_mul_pd(a, x0);
        x = _mm_add_pd(x, _mm_mul_pd(b, x1));
        x = _mm_add_pd(x, _mm_mul_pd(c, x2));
        x = _mm_add_pd(x, _mm_mul_pd(d, x3));
        __m128d y = _mm_mul_pd(a, y0);
        y = _mm_add_pd(y, _mm_mul_pd(b, y1));
        y = _mm_add_pd(y, _mm_mul_pd(c, y2));
        y = _mm_add_pd(y, _mm_mul_pd(d, y3));
        const __m128i xi = _mm_cvttpd_epi32(x), yi = _mm_cvttpd_epi32(y);
        const __m128d fx = _mm_sub_pd(x, _mm_cvtepi32_pd(xi)), fy = _mm_sub_pd(y, _mm_cvtepi32_pd(yi));
        const __m128i ax = _mm_cvttpd_epi32(_mm_add_pd(fx, fx)), ay = _mm_cvttpd_epi32(_mm_add_pd(fy, fy));
        // x, y of the first point, then the second's.
        const __m128i xy = _mm_add_epi32(_mm_unpacklo_epi32(xi, yi), _mm_unpacklo_epi32(ax, ay));
        if (i + 1 < steps) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), xy);
        else _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), xy);
    }
}
#else
inline int32_t RoundHalfAway(double v) {
    const double whole = static_cast<double>(static_cast<int32_t>(v));
    const double f = v - whole;
    return static_cast<int32_t>(whole) + static_cast<int32_t>(f + f);
}

void FlattenScalar(const double* px, const double* py, const WeightQuad* w, int steps, raster::PointFx* o) {
    for (int i = 0; i < steps; ++i) {
        const WeightQuad& k = w[i / 4];
        const int lane = i % 4;
        const double x = k.a[lane] * px[0] + k.b[lane] * px[1] + k.c[lane] * px[2] + k.d[lane] * px[3];
        const double y = k.a[lane] * py[0] + k.b[lane] * py[1] + k.c[lane] * py[2] + k.d[lane] * py[3];
        o[i] = raster::PointFx{RoundHalfAway(x), RoundHalfAway(y)};
    }
}
#endif

#if MF_HAVE_AVX2_PATH
// Four points a pass, where the processor has the lanes for them.
__attribute__((target("avx2"))) void FlattenAvx2(const double* px, const double* py, const WeightQuad* w, int steps,
                                                 raster::PointFx* o) {
    const __m256d x0 = _mm256_set1_pd(px[0]), x1 = _mm256_set1_pd(px[1]);
    const __m256d x2 = _mm256_set1_pd(px[2]), x3 = _mm256_set1_pd(px[3]);
    const __m256d y0 = _mm256_set1_pd(py[0]), y1 = _mm256_set1_pd(py[1]);
    const __m256d y2 = _mm256_set1_pd(py[2]), y3 = _mm256_set1_pd(py[3]);
    for (int i = 0; i < steps; i += 4) {
        const WeightQuad& k = w[i / 4];
        const __m256d a = _mm256_loadu_pd(k.a), b = _mm256_loadu_pd(k.b);
        const __m256d c = _mm256_loadu_pd(k.c), d = _mm256_loadu_pd(k.d);
        __m256d x = _mm256_mul_pd(a, x0);
        x = _mm256_add_pd(x, _mm256_mul_pd(b, x1));
        x = _mm256_add_pd(x, _mm256_mul_pd(c, x2));
        x = _mm256_add_pd(x, _mm256_mul_pd(d, x3));
        __m256d y = _mm256_mul_pd(a, y0);
        y = _mm256_add_pd(y, _mm256_mul_pd(b, y1));
        y = _mm256_add_pd(y, _mm256_mul_pd(c, y2));
        y = _mm256_add_pd(y, _mm256_mul_pd(d, y3));
        const __m128i xi = _mm256_cvttpd_epi32(x), yi = _mm256_cvttpd_epi32(y);
        const __m256d fx = _mm256_sub_pd(x, _mm256_cvtepi32_pd(xi)), fy = _mm256_sub_pd(y, _mm256_cvtepi32_pd(yi));
        const __m128i rx = _mm_add_epi32(xi, _mm256_cvttpd_epi32(_mm256_add_pd(fx, fx)));
        const __m128i ry = _mm_add_epi32(yi, _mm256_cvttpd_epi32(_mm256_add_pd(fy, fy)));
        // x, y of the first two points, then of the last two.
        const __m128i first = _mm_unpacklo_epi32(rx, ry), second = _mm_unpackhi_epi32(rx, ry);
        const int left = steps - i;
        if (left >= 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 2), second);
        } else if (left >= 2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), first);
            if (left == 3) _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i + 2), second);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), first);
        }
    }
}

bool HasAvx2() noexcept {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

std::atomic<int> requestedLanes{0};  // 0: the widest the processor has

}  // namespace

int BezierLanes() noexcept {
    const int requested = requestedLanes.load(std::memory_order_relaxed);
#if MF_HAVE_AVX2_PATH
    if (requested != 2 && HasAvx2()) return 4;
#endif
    (void)requested;
#if defined(__SSE2__)
    return 2;
#else
    return 1;
#endif
}

void SetBezierLanes(int lanes) noexcept { requestedLanes.store(lanes, std::memory_order_relaxed); }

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
    const WeightQuad* w = WeightsFor(steps);
    const double px[4] = {static_cast<double>(p0.x), static_cast<double>(p1.x), static_cast<double>(p2.x),
                          static_cast<double>(p3.x)};
    const double py[4] = {static_cast<double>(p0.y), static_cast<double>(p1.y), static_cast<double>(p2.y),
                          static_cast<double>(p3.y)};
#if MF_HAVE_AVX2_PATH
    if (BezierLanes() == 4) {
        FlattenAvx2(px, py, w, steps, o);
        return;
    }
#endif
#if defined(__SSE2__)
    FlattenSse2(px, py, w, steps, o);
#else
    FlattenScalar(px, py, w, steps, o);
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
