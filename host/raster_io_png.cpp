// PNG files: read through libpng (opened at the first read, see png_library.h), written by
// our piece encoder (png_encode.h). libpng reports errors by longjmp, so the functions that
// call it keep no object with a destructor in their own frame: the handles and buffers
// live in the caller, which cleans up however the decode ends.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "png_encode.h"
#ifdef METAFILTER_OPENS_LIBPNG
#include "png_library.h"
#endif
#include "raster_io.h"

namespace mfhost {

namespace {

// A fixed array, so that the error callback can store its text without allocating. The initial
// text stands if no message is ever written.
struct PngErrorSink {
    char message[160] = "damaged PNG file";
};

// libpng requires that its error handler not return. This one copies the message, cut to the
// array's size, because it may not outlive the jump, then lands at the setjmp in RunPngDecode.
void OnPngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "PNG: %s", message);
    png_longjmp(png, 1);
}
// An empty handler, since libpng would otherwise print its warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

struct MemorySource {
    const uint8_t* data;
    size_t size;
    // Never beyond SIZE, which the subtraction in ReadFromMemory relies on.
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Comparing with what is left cannot wrap, as POSITION + COUNT could. png_error does not
    // return, so the copy is not reached.
    if (count > source->size - source->position) png_error(png, "file ends early");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

struct PngReadHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Covers every way out of DecodePng, including the one where the info struct could not be
    // made.
    ~PngReadHandles() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// What the decode produces: samples as libpng delivers them after our transformations.
struct PngDecoded {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;  // 1 (palette indices), 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> samples;
    std::vector<png_bytep> rows;
    std::vector<Rgb> palette;
    // May be shorter than the palette; the entries past its end are opaque.
    std::vector<uint8_t> paletteAlpha;
    int32_t xResolution = 0;
    int32_t yResolution = 0;
    // Tells a refused size from a libpng error, for which the sink holds the message.
    bool tooLarge = false;
};

// 1 on success, 0 after a libpng error (message in the sink).
int RunPngDecode(PngReadHandles& h, MemorySource& source, PngDecoded& d) {
    // Has to come before the libpng calls below, whose errors jump back here. What was decoded so
    // far belongs to the caller through the references, and no local changed since is read after
    // the jump.
    if (setjmp(png_jmpbuf(h.png))) return 0;
    png_set_read_fn(h.png, &source, ReadFromMemory);
    png_set_user_limits(h.png, static_cast<png_uint_32>(kMaxRasterSide), static_cast<png_uint_32>(kMaxRasterSide));
    png_read_info(h.png, h.info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(h.png, h.info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // The user limits above bound each side alone; this also bounds the number of pixels, before
    // anything is allocated for them.
    if (!RasterSizeAllowed(width, height)) {
        d.width = width;
        d.height = height;
        d.tooLarge = true;
        return 0;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(h.png, h.info, &entries, &count) == 0 || count <= 0) png_error(h.png, "palette missing");
        for (int i = 0; i < count; ++i) d.palette.push_back(Rgb{entries[i].red, entries[i].green, entries[i].blue});
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(h.png, h.info, &alpha, &alphaCount, nullptr) != 0 && alpha != nullptr)
            d.paletteAlpha.assign(alpha, alpha + (alphaCount < count ? alphaCount : count));
        // Spreads 1, 2 and 4-bit indices to a byte each without scaling them: the 2-bit byte 0x1B
        // becomes 0, 1, 2, 3.
        png_set_packing(h.png);
    } else {
        // Together these bring gray and RGB images to 3 or 4 samples of 8 bits. A 1-bit gray 1
        // becomes 255, 255, 255, and 16-bit gray with alpha becomes RGBA.
        if (png_get_valid(h.png, h.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(h.png);
        png_set_expand_gray_1_2_4_to_8(h.png);
        png_set_strip_16(h.png);
        png_set_gray_to_rgb(h.png);
    }
    // Lets png_read_image run all the passes of an interlaced file.
    png_set_interlace_handling(h.png);
    // Must follow the transformations: from here on the info describes the rows as delivered,
    // which the channel count and row length below depend on.
    png_read_update_info(h.png, h.info);
    d.width = width;
    d.height = height;
    d.channels = png_get_channels(h.png, h.info);
    const size_t rowBytes = png_get_rowbytes(h.png, h.info);
    // One byte per sample and no padding, as the indexing in DecodePng assumes.
    if (rowBytes != static_cast<size_t>(width) * d.channels) png_error(h.png, "unexpected row layout");
    d.samples.resize(rowBytes * height);
    d.rows.resize(height);
    // These point into SAMPLES, which must not be resized from here on.
    for (png_uint_32 y = 0; y < height; ++y) d.rows[y] = d.samples.data() + rowBytes * y;
    png_read_image(h.png, d.rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(h.png, nullptr);
    png_uint_32 xPpm = 0, yPpm = 0;
    int unit = 0;
    // Without the metre unit the values give only an aspect ratio. The resolution then stays 0 and
    // DecodePng puts 96 in its place.
    if (png_get_pHYs(h.png, h.info, &xPpm, &yPpm, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
        d.xResolution = PixelsPerMetreToDpi(xPpm);
        d.yResolution = PixelsPerMetreToDpi(yPpm);
    }
    return 1;
}

// Over a white background.
uint8_t OverWhite(uint8_t value, uint8_t alpha) {
    // The 127 rounds to nearest. Alpha 255 gives the value itself and alpha 0 gives 255; value 100
    // at alpha 51 gives (5100 + 52020 + 127) / 255 = 224.
    return static_cast<uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// A short write is a failure. Success means only that stdio took the bytes; an error may still
// appear when the caller flushes or closes the file.
bool WriteToFile(void* context, const uint8_t* bytes, size_t count) {
    return std::fwrite(bytes, 1, count, static_cast<std::FILE*>(context)) == count;
}

// Turns a failed allocation into false, because an exception would pass the encoder by before it
// frees its stream.
bool WriteToMemory(void* context, const uint8_t* bytes, size_t count) {
    try {
        auto* sink = static_cast<std::vector<uint8_t>*>(context);
        sink->insert(sink->end(), bytes, bytes + count);
        return true;
    } catch (...) {
        return false;
    }
}

// A raster's rows, with its coverage as the fourth sample when it has one.
bool RasterRow(void* context, int32_t y, uint8_t* samples) {
    const Raster& r = *static_cast<const Raster*>(context);
    const uint8_t* rgb = PixelAt(r, 0, y);
    // The same test as withAlpha in EncodePng, and the two must agree: it decides whether a row
    // has room for 3 or 4 samples a pixel.
    if (r.alpha.size() != static_cast<size_t>(r.width) * static_cast<size_t>(r.height)) {
        std::memcpy(samples, rgb, static_cast<size_t>(r.width) * 3);
        return true;
    }
    const uint8_t* alpha = r.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(r.width);
    for (int32_t x = 0; x < r.width; ++x, samples += 4, rgb += 3) {
        std::memcpy(samples, rgb, 3);
        samples[3] = alpha[x];
    }
    return true;
}

}  // namespace

RasterStatus DecodePng(const std::vector<uint8_t>& bytes, Raster& raster) {
#ifdef METAFILTER_OPENS_LIBPNG
    if (!PngLibraryOpen())
        return RasterError(std::string("PNG: cannot read PNG files: ") + PngLibraryName() + " could not be opened");
#endif
    // Declared before the handles, so it is destroyed after the libpng struct that points to it.
    PngErrorSink sink;
    PngReadHandles h;
    h.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (h.png == nullptr) return RasterError("PNG: out of memory");
    h.info = png_create_info_struct(h.png);
    if (h.info == nullptr) return RasterError("PNG: out of memory");
    // Borrows the bytes, which stay in place for the whole decode.
    MemorySource source{bytes.data(), bytes.size(), 0};
    PngDecoded d;
    if (RunPngDecode(h, source, d) == 0) {
        if (d.tooLarge)
            return RasterError("PNG size " + std::to_string(d.width) + " x " + std::to_string(d.height) + " refused");
        return RasterError(sink.message);
    }

    Raster out;
    ResizeRaster(out, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height));
    const size_t count = static_cast<size_t>(d.width) * d.height;
    if (d.channels == 1) {
        // A palette image: libpng has unpacked the indices to one byte each.
        std::vector<Rgb> palette = d.palette;
        // Only the colours are composited; the indices stay as the file has them. RunPngDecode has
        // cut the alpha list to the palette's length.
        for (size_t i = 0; i < d.paletteAlpha.size(); ++i) {
            palette[i].red = OverWhite(palette[i].red, d.paletteAlpha[i]);
            palette[i].green = OverWhite(palette[i].green, d.paletteAlpha[i]);
            palette[i].blue = OverWhite(palette[i].blue, d.paletteAlpha[i]);
        }
        out.indices.assign(d.samples.begin(), d.samples.end());
        for (size_t i = 0; i < count; ++i) {
            const uint8_t index = d.samples[i];
            // A file can hold an index its palette lacks, such as 5 with 4 entries, so each is
            // checked before the lookup.
            if (index >= palette.size())
                return RasterError("PNG pixel uses colour " + std::to_string(index) + " of a " +
                                   std::to_string(palette.size()) + "-entry palette");
            out.pixels[3 * i] = palette[index].red;
            out.pixels[3 * i + 1] = palette[index].green;
            out.pixels[3 * i + 2] = palette[index].blue;
        }
        out.palette = std::move(palette);
    } else if (d.channels == 3) {
        out.pixels.assign(d.samples.begin(), d.samples.end());
    } else if (d.channels == 4) {
        // The coverage is used up here and out.alpha stays empty, so the result counts as opaque.
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* s = d.samples.data() + 4 * i;
            out.pixels[3 * i] = OverWhite(s[0], s[3]);
            out.pixels[3 * i + 1] = OverWhite(s[1], s[3]);
            out.pixels[3 * i + 2] = OverWhite(s[2], s[3]);
        }
    } else {
        return RasterError("PNG with " + std::to_string(d.channels) + " channels");
    }
    out.xResolution = d.xResolution > 0 ? d.xResolution : 96;
    out.yResolution = d.yResolution > 0 ? d.yResolution : 96;
    // The caller's raster is replaced only now; every failure above leaves it untouched.
    raster = std::move(out);
    return {};
}

RasterStatus WritePngRows(std::FILE* file, int32_t width, int32_t height, int32_t xResolution, int32_t yResolution,
                          PngRowSource rows, void* context, int compression) {
    // Three channels, so the callback has room for width x 3 samples. The file stays open for the
    // caller.
    const PngPicture picture{width, height, 3, xResolution, yResolution, compression};
    return EncodePngImage(picture, rows, context, WriteToFile, file);
}

RasterStatus WritePngImageData(std::FILE* file, int32_t width, int32_t height, int32_t xResolution,
                               int32_t yResolution, PngImageData& data, int compression) {
    // DATA must have been reset for this size with 3 channels; EncodePngData refuses a block of
    // another length.
    const PngPicture picture{width, height, 3, xResolution, yResolution, compression};
    return EncodePngData(picture, data, WriteToFile, file);
}

RasterStatus EncodePng(const Raster& raster, std::vector<uint8_t>& bytes, int compression) {
    // Coverage of any other length is ignored and the picture is written as plain RGB.
    const bool withAlpha =
        raster.alpha.size() == static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height);
    const PngPicture picture{raster.width,       raster.height,      withAlpha ? 4 : 3,
                             raster.xResolution, raster.yResolution, compression};
    // The sink appends, so old content would end up in front of the signature.
    bytes.clear();
    // The cast only fits the raster through the void pointer; RasterRow takes it back as const.
    const RasterStatus status =
        EncodePngImage(picture, RasterRow, const_cast<Raster*>(&raster), WriteToMemory, &bytes);
    // Drops the part of the file the sink may already have taken.
    if (!status.ok) bytes.clear();
    return status;
}

}  // namespace mfhost
