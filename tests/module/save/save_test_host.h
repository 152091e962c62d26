// A host for fltSave in tests: a real kernel bitmap as the source, a save descriptor, a
// 256-entry palette and a row buffer, with callbacks that count their calls, record what
// they were given, and can stop or bend the save on request.
#ifndef METAFILTER_TESTS_SAVE_TEST_HOST_H
#define METAFILTER_TESTS_SAVE_TEST_HOST_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter_api.h"

namespace savetest {

// The save descriptor's fields, as the host fills it.
struct ImageSpec {
    int32_t width = 4;
    int32_t height = 3;
    int32_t bitsPerPixel = 24;  // of the descriptor
    int32_t colorCount = 0;
    int32_t xResolution = 96;
    std::optional<int32_t> bytesPerLine = std::nullopt;  // absent: the DIB row length of width and bits
};

int32_t RowLength(int32_t width, int32_t bitsPerPixel);

// The byte the host puts at position x of source row r.
uint8_t PixelByte(int32_t row, int32_t x);

// Host palette entry k (blue, green, red, fourth byte), distinct for every k.
uint32_t PaletteEntry(int k);

struct TestHost {
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Sets up the descriptor, palette and row buffer for the image. The source bitmap is a
    // real 24-bit kernel bitmap (so that a device context can be made on it) of the same
    // width, of sourceHeight rows (-1: the image's height), with the given row order.
    void SetImage(const ImageSpec& spec, int32_t sourceRowOrder = KERNEL_ROWORDER_BOTTOM_UP, int32_t sourceHeight = -1);

    // A request on this host's callbacks; fileName must outlive the request.
    SaveRequest Request(const std::string& fileName, int32_t formatCode, int32_t bitsPerPixel);

    KernelBitmap source{};
    KernelBitmap descriptor{};
    std::vector<uint8_t> palette;  // 8 unread bytes, then 256 entries
    std::vector<uint8_t> rowBuffer;

    // The flags the request starts with.
    uint32_t requestFlags = 0;

    // What SaveBeginCallback does: its result, and which blocks it hands out.
    int32_t beginResult = 1;
    bool giveDescriptor = true;
    bool giveRowBuffer = true;
    bool givePalette = true;

    // SaveRowCallback returns rowStopResult at call number stopAtCall (0-based), else 1.
    int stopAtCall = -1;
    int32_t rowStopResult = 0;
    // Called before each row is filled, with the 0-based call number.
    std::function<void(TestHost&, int)> beforeRow;

    // What the callbacks saw.
    int beginCalls = 0;
    int rowCalls = 0;
    int endCalls = 0;
    std::vector<int32_t> rowIndices;
    std::vector<uint32_t> rowFlags;
    uint32_t beginFlags = 0;
    int32_t beginBits = 0;
    int32_t beginRowCount = 0;
    bool beginArgumentsRight = false;  // source, user values, out-pointers as expected
    bool rowArgumentsRight = true;     // every row call
    bool endArgumentsRight = false;
    SaveRequest* request = nullptr;   // the request in flight, for argument checks
    uint8_t** paletteSlot = nullptr;  // where begin stored the palette, for the end check
};

// Runs fltSave on the host's request.
int32_t Save(TestHost& host, const std::string& fileName, int32_t formatCode, int32_t bitsPerPixel,
             SaveRequest* out = nullptr);

// The rows as the file must hold them: bottom row of the picture first, each of the
// descriptor's bytesPerLine. With a bottom-up source this is rows 0, 1, ...
std::vector<uint8_t> ExpectedRows(const TestHost& host, int rows);

// Nothing the module used is left live in the kernel: no file, memory block or device
// context, and no bitmap besides the source bitmaps of the hosts alive.
::testing::AssertionResult NothingLive(int hostBitmaps = 1);

}  // namespace savetest

#endif
