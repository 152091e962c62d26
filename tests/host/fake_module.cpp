/*
 * Plays the module's part in the info, load and save calls, working from one global FakeModule
 * that holds both the settings a test chose and the record of what the host did. Info derives the
 * picture's size, load pushes rows into the host's callback, and save pulls rows from it between a
 * begin and an end callback. A breach setting bends one step of those sequences. Tests reset the
 * state, adjust it, call the host with the module built here, then read the record.
 */
#include "fake_module.h"

#include <cstring>

namespace mfhosttest {

namespace {

// The entry points take nothing but their request, so settings and records have to be reached
// through a global.
FakeModule g_fake;

int32_t PixelSize(int32_t logical, int32_t resolution, int32_t unitsPerInch) {
    if (resolution == 0) return logical;
    return (logical * resolution + unitsPerInch - 1) / unitsPerInch;
}

int32_t FakeInfo(InfoRequest* request) {
    FakeModule& f = g_fake;
    ++f.infoCalls;
    // A failing result leaves the request untouched, though the call has been counted.
    if (f.infoResult != RESULT_SUCCESS) return f.infoResult;
    ImageInfo* info = request->imageInfo;
    info->formatCode = f.formatCode;
    if (f.formatCode == FORMAT_EMF) {
        // The request is written back only when the caller left the resolution open; that is how
        // the host learns an EMF's own value.
        if (request->resolutionOverride == 0) request->resolutionOverride = f.emfResolution;
        info->width = f.emfWidth;
        info->height = f.emfHeight;
        info->xResolution = info->yResolution = f.emfResolution;
    } else {
        info->width = PixelSize(f.logicalWidth, request->resolutionOverride, f.unitsPerInch);
        info->height = PixelSize(f.logicalHeight, request->resolutionOverride, f.unitsPerInch);
        info->xResolution = info->yResolution = f.unitsPerInch;
    }
    info->bitsPerPixel = 24;
    // 32-bit arithmetic that wraps, as the module's size rule.
    const uint32_t rowBytes = (static_cast<uint32_t>(info->width) * 24u + 31u) / 32u * 4u;
    // For 67 x 34 pixels a row takes 201 bytes, padded to 204, which makes 6936 in all.
    info->sizeInBytes = rowBytes * static_cast<uint32_t>(info->height);
    info->rowOrder = f.rowOrder;
    info->layoutCode = 1;
    std::strcpy(info->compression, "None");
    return RESULT_SUCCESS;
}

int32_t FakeLoad(LoadRequest* request) {
    FakeModule& f = g_fake;
    ++f.loadCalls;
    // Recorded ahead of the failure return, so a test can see the target size even when the load
    // is set to fail.
    f.targetWidth = request->bitmap->width;
    f.targetHeight = request->bitmap->height;
    f.requestResolution = request->resolutionOverride;
    if (f.loadResult != RESULT_SUCCESS) return f.loadResult;
    request->bitmap->xResolution = request->bitmap->yResolution = f.loadResolution;
    // An EMF scales to the bitmap the host supplied, while a WMF keeps the size that info
    // reported.
    const int32_t width = f.formatCode == FORMAT_EMF ? f.targetWidth : request->imageInfo->width;
    const int32_t height = f.formatCode == FORMAT_EMF ? f.targetHeight : request->imageInfo->height;
    std::vector<uint8_t> row(static_cast<size_t>((width * 24 + 31) / 32 * 4));
    for (int32_t i = 0; i < height; ++i) {
        int32_t index = i, count = 1;
        // A picture of one row carries the first and the last flag together.
        uint32_t flags = LOADROW_BASE | (i == 0 ? LOADROW_FIRST : 0) | (i == height - 1 ? LOADROW_LAST : 0);
        switch (f.loadBreach) {
            case LoadBreach::None: break;
            case LoadBreach::FlagsWithoutBase: flags &= ~LOADROW_BASE; break;
            case LoadBreach::NoFirstFlag: flags &= ~LOADROW_FIRST; break;
            case LoadBreach::NoLastFlag: flags &= ~LOADROW_LAST; break;
            case LoadBreach::TwoRows: count = 2; break;
            // The skip and repeat cases act on the second and third row, so a shorter picture
            // would show no breach.
            case LoadBreach::SkipRow: index = i == 1 ? 2 : i; break;
            case LoadBreach::RepeatRow: index = i == 2 ? 1 : i; break;
            case LoadBreach::StopEarly:
                // Reports success with the last row undelivered; no callback sees this, so the
                // host has to count rows itself.
                if (i == height - 1) return RESULT_SUCCESS;
                break;
            case LoadBreach::RowPastEnd: index = i == height - 1 ? height : i; break;
        }
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(index);
            row[3 * x + 1] = 0x40;
            row[3 * x + 2] = 0x80;
        }
        const int32_t r = request->rowCallback(request->imageInfo, request->bitmap, row.data(), flags, index, count,
                                               request->userData);
        // Any other value from the host ends the delivery and becomes the result of the load.
        if (r != RESULT_SUCCESS) {
            f.callbackStop = r;
            return r;
        }
    }
    return RESULT_SUCCESS;
}

int32_t FakeSave(SaveRequest* request) {
    FakeModule& f = g_fake;
    ++f.saveCalls;
    // An unknown format returns before begin, so no end callback follows either.
    if (request->formatCode != FORMAT_EMF && request->formatCode != FORMAT_WMF) return RESULT_UNSUPPORTED_FORMAT;
    if (request->bitsPerPixel == 24) request->flags |= SAVE_FLAG_24BPP;
    if (f.sourceRowOrder >= 0) request->bitmap->rowOrder = f.sourceRowOrder;
    KernelBitmap* descriptor = nullptr;
    uint8_t* rowBuffer = nullptr;
    uint8_t* palette = nullptr;
    f.flagsAtBegin = request->flags;
    const int32_t bpp = f.saveBreach == SaveBreach::WrongDepthToBegin ? 16 : request->bitsPerPixel;
    f.beginResult = request->beginCallback(request->bitmap, &descriptor, bpp, &request->flags, &rowBuffer, 1,
                                           request->userData1, request->userData2, &palette);
    int32_t result = f.beginResult;
    // When begin gives less than 1, its value becomes the result and no row is asked for.
    if (f.beginResult >= 1) {
        // Copied now, because the end callback receives the addresses of these pointers and the
        // test reads the data after it.
        f.descriptor = *descriptor;
        f.paletteBytes.assign(palette, palette + 8 + 4 * 256);
        result = RESULT_SUCCESS;
        const KernelBitmap* source = request->bitmap;
        for (int32_t k = 0; k < descriptor->height; ++k) {
            // The bottom row is asked for first in both layouts: index 0 when the row order is 2,
            // otherwise height - 1.
            int32_t index = source->rowOrder == 2 ? k : source->height - 1 - k;
            // The second request skips a row, so the source needs at least three.
            if (f.saveBreach == SaveBreach::RowsOutOfOrder && k == 1)
                index = source->rowOrder == 2 ? 2 : source->height - 3;
            f.rowIndices.push_back(index);
            const int32_t r = request->rowCallback(request->bitmap, descriptor, rowBuffer, index, 1, request->flags,
                                                   request->userData1, request->userData2, palette);
            if (r != RESULT_SUCCESS) {
                result = r;
                break;
            }
            // A refused row leaves its index in rowIndices but adds no bytes here.
            f.rows.emplace_back(rowBuffer, rowBuffer + descriptor->bytesPerLine);
        }
    }
    // End is called even after a failed begin or row, so the host must be able to release a
    // partial set of buffers.
    if (f.saveBreach != SaveBreach::NoEnd)
        request->endCallback(request->bitmap, &descriptor, &request->flags, &rowBuffer, &palette);
    if (f.saveBreach == SaveBreach::TwoEnds)
        request->endCallback(request->bitmap, &descriptor, &request->flags, &rowBuffer, &palette);
    f.saveResult = result;
    return result;
}

}  // namespace

FakeModule& Fake() { return g_fake; }
// Assigning a fresh value keeps the same object, so references from Fake() stay valid.
void ResetFake() { g_fake = FakeModule{}; }

mfhost::FilterModule FakeFilterModule() {
    mfhost::FilterModule module;
    module.info = FakeInfo;
    module.load = FakeLoad;
    module.save = FakeSave;
    return module;
}

}  // namespace mfhosttest
