// Binary PPM: "P6", width, height and maximum value as decimal text separated by white
// space (with '#' comments up to the end of the line), one white-space byte, then the
// samples, one byte each up to a maximum of 255, else two bytes, most significant first.
#include <cstdio>
#include <cstring>

#include "raster_io.h"

namespace mfhost {

namespace {
bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one header number; stops at the byte after its last digit.
bool ReadHeaderNumber(const std::vector<uint8_t>& b, size_t& pos, int64_t& value) {
    for (;;) {
        while (pos < b.size() && IsSpace(b[pos])) ++pos;
        if (pos < b.size() && b[pos] == '#') {
            while (pos < b.size() && b[pos] != '\n' && b[pos] != '\r') ++pos;
            continue;
        }
        break;
    }
    if (pos >= b.size() || b[pos] < '0' || b[pos] > '9') return false;
    value = 0;
    while (pos < b.size() && b[pos] >= '0' && b[pos] <= '9') {
        value = value * 10 + (b[pos] - '0');
        if (value > 0x7FFFFFFF) return false;
        ++pos;
    }
    return true;
}
}  // namespace

RasterStatus DecodePpm(const std::vector<uint8_t>& bytes, Raster& raster) {
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') return RasterError("not a binary PPM (P6) file");
    size_t pos = 2;
    int64_t width = 0, height = 0, maxValue = 0;
    if (!ReadHeaderNumber(bytes, pos, width) || !ReadHeaderNumber(bytes, pos, height) ||
        !ReadHeaderNumber(bytes, pos, maxValue) || pos >= bytes.size() || !IsSpace(bytes[pos]))
        return RasterError("damaged PPM header");
    ++pos;
    if (maxValue < 1 || maxValue > 65535) return RasterError("PPM maximum value " + std::to_string(maxValue));
    if (!RasterSizeAllowed(width, height))
        return RasterError("PPM size " + std::to_string(width) + " x " + std::to_string(height) + " refused");
    const uint64_t sampleBytes = maxValue > 255 ? 2 : 1;
    const uint64_t need = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3 * sampleBytes;
    if (need > bytes.size() - pos) return RasterError("PPM pixel data ends early");

    Raster out;
    ResizeRaster(out, static_cast<int32_t>(width), static_cast<int32_t>(height));
    const uint8_t* src = bytes.data() + pos;
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        uint32_t v = sampleBytes == 2 ? static_cast<uint32_t>((src[2 * i] << 8) | src[2 * i + 1]) : src[i];
        if (v > static_cast<uint32_t>(maxValue)) v = static_cast<uint32_t>(maxValue);
        out.pixels[i] = maxValue == 255 ? static_cast<uint8_t>(v)
                                        : static_cast<uint8_t>((v * 255 + static_cast<uint32_t>(maxValue) / 2) /
                                                               static_cast<uint32_t>(maxValue));
    }
    raster = std::move(out);
    return {};
}

RasterStatus EncodePpm(const Raster& raster, std::vector<uint8_t>& bytes) {
    char header[64];
    int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", raster.width, raster.height);
    bytes.assign(header, header + n);
    bytes.insert(bytes.end(), raster.pixels.begin(), raster.pixels.end());
    return {};
}

}  // namespace mfhost
