// A fake filter module for the host's tests: fltInfo, fltLoad and fltSave that follow the
// row contract exactly, or break it in one chosen way, so that the host's side can be
// checked without the real module's drawing.
#ifndef METAFILTER_TESTS_HOST_FAKE_MODULE_H
#define METAFILTER_TESTS_HOST_FAKE_MODULE_H

#include <cstdint>
#include <vector>

#include "filter_api.h"
#include "module_loader.h"

namespace mfhosttest {

enum class LoadBreach {
    None,
    FlagsWithoutBase,
    NoFirstFlag,
    NoLastFlag,
    TwoRows,
    SkipRow,
    RepeatRow,
    StopEarly,
    RowPastEnd
};
enum class SaveBreach { None, NoEnd, TwoEnds, RowsOutOfOrder, WrongDepthToBegin };

struct FakeModule {
    // fltInfo: a WMF's size follows the resolution like a placeable header's frame of
    // logicalWidth x logicalHeight at unitsPerInch; an EMF's size is fixed.
    int32_t infoResult = RESULT_SUCCESS;
    int32_t formatCode = FORMAT_WMF;
    int32_t logicalWidth = 1000, logicalHeight = 500, unitsPerInch = 1440;
    int32_t emfWidth = 200, emfHeight = 100, emfResolution = 81;
    int32_t rowOrder = 2;  // ImageInfo.rowOrder reported
    int infoCalls = 0;

    // fltLoad: rows of the target size (EMF) or the info size (WMF); row i is filled with
    // blue = i, green = 0x40, red = 0x80. The resolution recorded is loadResolution.
    int32_t loadResult = RESULT_SUCCESS;
    LoadBreach loadBreach = LoadBreach::None;
    int32_t loadResolution = 96;
    int loadCalls = 0;
    int32_t targetWidth = 0, targetHeight = 0, requestResolution = 0;
    int32_t callbackStop = 0;  // what stopped the delivery, 0 when nothing did

    // fltSave: follows the driver's order; records what the host supplied.
    SaveBreach saveBreach = SaveBreach::None;
    int32_t sourceRowOrder = -1;  // when 0 or more, set on the source bitmap before begin
    int saveCalls = 0;
    int32_t beginResult = 0;
    uint32_t flagsAtBegin = 0;
    KernelBitmap descriptor{};               // copy of the save descriptor
    std::vector<uint8_t> paletteBytes;       // 8 + 4 x 256 bytes of the host palette
    std::vector<int32_t> rowIndices;         // asked for, in order
    std::vector<std::vector<uint8_t>> rows;  // bytesPerLine bytes each, bottom row first
    int32_t saveResult = 0;
};

// The fake that the functions below act as; one at a time.
FakeModule& Fake();
void ResetFake();

// A FilterModule whose entry points are the fake's.
mfhost::FilterModule FakeFilterModule();

}  // namespace mfhosttest

#endif
