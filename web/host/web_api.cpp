// The browser build's host: the C functions the JavaScript package calls. Each one puts
// the picture's bytes into the module's file system and makes the same calls to the module
// that the native host makes (host/filter_host.h), so sizes, resolutions, backgrounds and
// transparency come out as the command's. One picture at a time: a Web Worker owns the
// module, and the results of the last call are kept until the next one.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "css_colour.h"
#include "filter_host.h"
#include "playback_report.h"
#include "rgba_pixels.h"
#include "text/font_files_table.h"

namespace {

constexpr const char* kPicturePath = "/picture";

struct LastCall {
    std::string message;  // "" on success
    std::unique_ptr<uint8_t[]> rgba;  // width x height x 4 bytes
    int32_t width = 0, height = 0, xResolution = 0, yResolution = 0;
    std::string report;  // JSON
    std::string wantedFonts;  // one file name a line
};

LastCall& Last() {
    static LastCall last;
    return last;
}

mfhost::FilterModule& Module() {
    static mfhost::FilterModule module;
    if (!module.loaded()) {
        std::string error;
        module.Open("linked", error);
    }
    return module;
}

// The bytes as the file the module reads; false when the file system refuses them.
bool PutPicture(const uint8_t* bytes, uint32_t size) {
    std::FILE* file = std::fopen(kPicturePath, "wb");
    if (file == nullptr) return false;
    const bool written = (size == 0 || std::fwrite(bytes, 1, size, file) == size);
    return std::fclose(file) == 0 && written;
}

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// The report's keys as the command's --json gives them: records, recordTypes, fonts,
// budgetsHit.
std::string ReportJson(const mfhost::PlaybackReport& report) {
    std::string out = "{\"records\":{\"played\":" + std::to_string(report.Played()) +
                      ",\"skipped\":" + std::to_string(report.Skipped()) +
                      ",\"malformed\":" + std::to_string(report.Malformed()) + "},\"recordTypes\":[";
    for (size_t i = 0; i < report.records.size(); ++i) {
        const mfhost::RecordTally& r = report.records[i];
        if (i > 0) out += ',';
        out += "{\"record\":";
        AppendJsonString(out, r.name);
        out += ",\"played\":" + std::to_string(r.played) +
               ",\"skipped\":" + std::to_string(r.skipped) + ",\"malformed\":" + std::to_string(r.malformed) + "}";
    }
    out += "],\"fonts\":[";
    for (size_t i = 0; i < report.fonts.size(); ++i) {
        const mfhost::FontUse& f = report.fonts[i];
        if (i > 0) out += ',';
        out += "{\"face\":";
        AppendJsonString(out, f.face);
        out += ",\"family\":";
        AppendJsonString(out, f.family);
        out += ",\"match\":";
        AppendJsonString(out, f.match);
        out += '}';
    }
    out += "],\"budgetsHit\":[";
    for (size_t i = 0; i < report.budgetsHit.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(out, report.budgetsHit[i]);
    }
    out += "],\"recordsStopped\":" + std::to_string(report.recordsStopped) + "}";
    return out;
}

// The rows of a load straight into the RGBA pixels the page gets, so that a picture
// without transparency is held once on the heap besides the module's own bitmap.
class RgbaSink : public mfhost::RowSink {
public:
    explicit RgbaSink(LastCall& last) : last_(last) {}
    bool Begin(int32_t width, int32_t height, int32_t xResolution, int32_t yResolution) override {
        // Left unset: a load succeeds only when every row has come.
        last_.rgba.reset(new uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height) * 4]);
        last_.width = width;
        last_.height = height;
        last_.xResolution = xResolution;
        last_.yResolution = yResolution;
        return true;
    }
    bool Row(int32_t y, const uint8_t* bgr) override {
        mfweb::BgrToOpaqueRgba(last_.rgba.get() + static_cast<size_t>(y) * static_cast<size_t>(last_.width) * 4, bgr,
                               last_.width);
        return true;
    }
    std::string Error() const override { return {}; }

private:
    LastCall& last_;
};

// A raster with its cover (transparent loads) as the RGBA pixels the page gets.
void KeepRgba(LastCall& last, const mfhost::Raster& raster) {
    const size_t pixels = static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height);
    const bool hasAlpha = raster.alpha.size() == pixels;
    last.rgba.reset(new uint8_t[pixels * 4]);
    for (size_t i = 0; i < pixels; ++i) {
        last.rgba[i * 4 + 0] = raster.pixels[i * 3 + 0];
        last.rgba[i * 4 + 1] = raster.pixels[i * 3 + 1];
        last.rgba[i * 4 + 2] = raster.pixels[i * 3 + 2];
        last.rgba[i * 4 + 3] = hasAlpha ? raster.alpha[i] : 0xFF;
    }
    last.width = raster.width;
    last.height = raster.height;
    last.xResolution = raster.xResolution;
    last.yResolution = raster.yResolution;
}

int32_t Fail(LastCall& last, const mfhost::Outcome& outcome) {
    last.message = mfhost::DescribeOutcome(outcome);
    return outcome.result;
}

void Reset(LastCall& last) {
    last.message.clear();
    last.rgba.reset();
    last.width = last.height = last.xResolution = last.yResolution = 0;
    last.report.clear();
    last.wantedFonts.clear();
}

}  // namespace

extern "C" {

// fltInfo at `dpi` (0: the file's own). On success out[0..6] are the format (15 WMF,
// 116 EMF), width, height, bits per pixel, size in bytes, x and y resolution.
EMSCRIPTEN_KEEPALIVE int32_t mfw_info(const uint8_t* bytes, uint32_t size, int32_t dpi, int32_t* out) {
    LastCall& last = Last();
    Reset(last);
    try {
        if (!PutPicture(bytes, size)) return Fail(last, {RESULT_WRITE_ERROR, "the picture could not be stored"});
        mfhost::PictureInfo info;
        const mfhost::Outcome outcome = mfhost::QueryPicture(Module(), kPicturePath, dpi, info);
        std::remove(kPicturePath);
        if (!outcome.ok()) return Fail(last, outcome);
        out[0] = info.formatCode;
        out[1] = info.width;
        out[2] = info.height;
        out[3] = info.bitsPerPixel;
        out[4] = static_cast<int32_t>(info.sizeInBytes);
        out[5] = info.xResolution;
        out[6] = info.yResolution;
        return RESULT_SUCCESS;
    } catch (...) {
        std::remove(kPicturePath);
        return Fail(last, {RESULT_FAILURE, "out of memory"});
    }
}

// Plays the picture as the command's convert does: `dpi` (0: the file's own), a size in
// pixels (0: from the resolution), `background` 0xRRGGBB or -1 for the module's white,
// `transparent` for an alpha channel. The pixels are RGBA, top row first (mfw_pixels).
EMSCRIPTEN_KEEPALIVE int32_t mfw_render(const uint8_t* bytes, uint32_t size, int32_t dpi, int32_t width,
                                        int32_t height, int32_t background, int32_t transparent) {
    LastCall& last = Last();
    Reset(last);
    gdi::text::TakeWantedFontFiles();  // what earlier calls missed is theirs
    try {
        if (!PutPicture(bytes, size)) return Fail(last, {RESULT_WRITE_ERROR, "the picture could not be stored"});
        mfhost::LoadOptions options;
        options.dpi = dpi;
        options.width = width;
        options.height = height;
        if (background >= 0) options.background = static_cast<uint32_t>(background) & 0xFFFFFFu;
        options.transparent = transparent != 0;
        mfhost::Outcome outcome;
        if (!options.transparent) {
            RgbaSink sink(last);
            mfhost::PictureInfo info;
            outcome = mfhost::StreamPicture(Module(), kPicturePath, options, sink, info);
        } else {
            // Two plays side by side, as the native host solves the cover from.
            mfhost::LoadedPicture picture;
            outcome = mfhost::LoadPicture(Module(), kPicturePath, options, picture);
            if (outcome.ok()) KeepRgba(last, picture.raster);
        }
        std::remove(kPicturePath);
        for (const std::string& file : gdi::text::TakeWantedFontFiles()) last.wantedFonts += file + "\n";
        last.report = ReportJson(mfhost::LastPlaybackReport());
        if (!outcome.ok()) {
            const std::string report = std::move(last.report), wanted = std::move(last.wantedFonts);
            Reset(last);
            last.report = report;
            last.wantedFonts = wanted;
            return Fail(last, outcome);
        }
        return RESULT_SUCCESS;
    } catch (...) {
        std::remove(kPicturePath);
        Reset(last);
        return Fail(last, {RESULT_FAILURE, "out of memory"});
    }
}

// The command's colour text (--background): 1 with out[0] 0xRRGGBB and out[1] its alpha
// (0-255), or 0 for text that is not a colour.
EMSCRIPTEN_KEEPALIVE int32_t mfw_parse_colour(const char* text, int32_t* out) {
    try {
        const std::optional<mfcli::Colour> colour = mfcli::ParseColour(text);
        if (!colour) return 0;
        out[0] = static_cast<int32_t>(colour->rgb);
        out[1] = colour->alpha;
        return 1;
    } catch (...) {
        return 0;
    }
}

EMSCRIPTEN_KEEPALIVE const uint8_t* mfw_pixels() { return Last().rgba.get(); }
EMSCRIPTEN_KEEPALIVE int32_t mfw_width() { return Last().width; }
EMSCRIPTEN_KEEPALIVE int32_t mfw_height() { return Last().height; }
EMSCRIPTEN_KEEPALIVE int32_t mfw_x_resolution() { return Last().xResolution; }
EMSCRIPTEN_KEEPALIVE int32_t mfw_y_resolution() { return Last().yResolution; }
EMSCRIPTEN_KEEPALIVE const char* mfw_message() { return Last().message.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* mfw_report() { return Last().report.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* mfw_wanted_fonts() { return Last().wantedFonts.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* mfw_font_folder() { return gdi::text::FontFolder(); }
// Lets the last picture's memory go once the page has copied it.
EMSCRIPTEN_KEEPALIVE void mfw_release() { Reset(Last()); }

}  // extern "C"
