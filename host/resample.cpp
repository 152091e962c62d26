#include "resample.h"

#include <algorithm>
#include <vector>

#include "load_size.h"

namespace mfhost {

namespace {

// The source pixels one result pixel covers along a side, with their weights: in units
// where a source pixel is `to` long and a result pixel `from` long, result pixel k spans
// [k * from, (k + 1) * from); the weights of one pixel add up to `from`.
struct Tap {
    int32_t first = 0;
    std::vector<uint32_t> weights;
};

std::vector<Tap> Taps(int32_t from, int32_t to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    for (int32_t k = 0; k < to; ++k) {
        const int64_t start = int64_t{k} * from, end = start + from;
        Tap& tap = taps[static_cast<size_t>(k)];
        tap.first = static_cast<int32_t>(start / to);
        for (int64_t i = tap.first; i * to < end; ++i) {
            const int64_t lo = std::max(start, i * to), hi = std::min(end, (i + 1) * to);
            tap.weights.push_back(static_cast<uint32_t>(hi - lo));
        }
    }
    return taps;
}

}  // namespace

void ResampleArea(const Raster& source, int32_t width, int32_t height, Raster& out) {
    const int32_t w0 = source.width, h0 = source.height;
    const std::vector<Tap> across = Taps(w0, width), down = Taps(h0, height);
    Raster result;
    ResizeRaster(result, width, height);
    result.xResolution = ScaleRounded(source.xResolution, width, w0);
    result.yResolution = ScaleRounded(source.yResolution, height, h0);
    // Each result row: the source rows it covers, resampled across (weights adding up to
    // w0) and added with their weights down (adding up to h0).
    std::vector<uint64_t> sums(static_cast<size_t>(width) * 3);
    const uint64_t total = uint64_t(w0) * uint64_t(h0);
    for (int32_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const Tap& vertical = down[static_cast<size_t>(y)];
        for (size_t j = 0; j < vertical.weights.size(); ++j) {
            const uint8_t* line = PixelAt(source, 0, vertical.first + static_cast<int32_t>(j));
            for (int32_t x = 0; x < width; ++x) {
                const Tap& tap = across[static_cast<size_t>(x)];
                uint64_t r = 0, g = 0, b = 0;
                const uint8_t* p = line + 3 * static_cast<size_t>(tap.first);
                for (uint32_t weight : tap.weights) {
                    r += uint64_t{weight} * p[0];
                    g += uint64_t{weight} * p[1];
                    b += uint64_t{weight} * p[2];
                    p += 3;
                }
                uint64_t* s = &sums[3 * static_cast<size_t>(x)];
                s[0] += r * vertical.weights[j];
                s[1] += g * vertical.weights[j];
                s[2] += b * vertical.weights[j];
            }
        }
        uint8_t* to = PixelAt(result, 0, y);
        for (size_t i = 0; i < sums.size(); ++i) to[i] = static_cast<uint8_t>((sums[i] + total / 2) / total);
    }
    out = std::move(result);
}

}  // namespace mfhost
