/*
 * Runs fltSave against a host object whose three callbacks record and judge what the module passes
 * them. SetImage gives the source, descriptor and row buffer their sizes, then Save builds a
 * request on the host and makes the call. Begin and Row find their host through the second user
 * value, while End relies on a file-level pointer, so only one save can be in flight at a time.
 * Row fills its buffer from the same byte formula that ExpectedRows uses, so a written file can be
 * checked without keeping the pixels.
 */
#include "save_test_host.h"

#include <algorithm>
#include <cstring>

#include "kernel_test.h"

namespace savetest {

namespace {

constexpr int kPaletteEntries = 256;
constexpr uintptr_t kUser1 = 0x1111;

TestHost* g_hostInFlight = nullptr;

TestHost* HostOf(uintptr_t user2) { return reinterpret_cast<TestHost*>(user2); }

int32_t Begin(KernelBitmap* source, KernelBitmap** descriptor, int32_t bitsPerPixel, uint32_t* flags,
              uint8_t** rowBuffer, int32_t rowCount, uintptr_t user1, uintptr_t user2, uint8_t** palette) {
    TestHost& host = *HostOf(user2);
    ++host.beginCalls;
    host.beginFlags = *flags;
    host.beginBits = bitsPerPixel;
    host.beginRowCount = rowCount;
    // The flags are compared by address, not by value: a copy holding the same bits fails the
    // check.
    host.beginArgumentsRight = source == &host.source && user1 == kUser1 && host.request != nullptr &&
                               flags == &host.request->flags && descriptor != nullptr && rowBuffer != nullptr &&
                               palette != nullptr;
    // A block the test withholds leaves the module's slot as it was on entry.
    if (descriptor != nullptr && host.giveDescriptor) *descriptor = &host.descriptor;
    if (rowBuffer != nullptr && host.giveRowBuffer) *rowBuffer = host.rowBuffer.data();
    if (palette != nullptr && host.givePalette) *palette = host.palette.data();
    host.paletteSlot = palette;
    return host.beginResult;
}

int32_t Row(KernelBitmap* source, KernelBitmap* descriptor, uint8_t* rowBuffer, int32_t rowIndex, int32_t rowCount,
            uint32_t flags, uintptr_t user1, uintptr_t user2, uint8_t* palette) {
    TestHost& host = *HostOf(user2);
    const int call = host.rowCalls++;
    host.rowIndices.push_back(rowIndex);
    host.rowFlags.push_back(flags);
    const bool right = source == &host.source && descriptor == &host.descriptor && rowBuffer == host.rowBuffer.data() &&
                       rowCount == 1 && user1 == kUser1 && palette == host.palette.data() &&
                       flags == host.request->flags;
    // One wrong call keeps this false for the rest of the host's life; a later right call cannot
    // restore it.
    host.rowArgumentsRight = host.rowArgumentsRight && right;
    // The hook runs before stopAtCall is read, so it can still stop this very call. Bytes it puts
    // in the row buffer survive only if the call stops, since the fill below overwrites them.
    if (host.beforeRow) host.beforeRow(host, call);
    if (call == host.stopAtCall) return host.rowStopResult;
    // The bytes depend on the row index asked for, not on the call number, so rows asked for in a
    // wrong order give wrong file contents.
    for (size_t x = 0; x < host.rowBuffer.size(); ++x) host.rowBuffer[x] = PixelByte(rowIndex, static_cast<int32_t>(x));
    return 1;
}

int32_t End(KernelBitmap* source, KernelBitmap** descriptor, uint32_t* flags, uint8_t** rowBuffer, uint8_t** palette) {
    // The end callback carries no user value: the host in flight is the one Save() set.
    TestHost& host = *g_hostInFlight;
    ++host.endCalls;
    // The null test on descriptor must stay ahead of the dereference in the last term.
    host.endArgumentsRight = source == &host.source && flags == &host.request->flags && descriptor != nullptr &&
                             rowBuffer != nullptr && palette == host.paletteSlot &&
                             (!host.giveDescriptor || *descriptor == &host.descriptor);
    return 1;
}

}  // namespace

int32_t RowLength(int32_t width, int32_t bitsPerPixel) {
    // Rounds the bits up to whole 32-bit units: width 5 at 24 bits is 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes. The product is taken in 64 bits because a huge width would overflow
    // 32.
    return static_cast<int32_t>((static_cast<int64_t>(width) * bitsPerPixel + 31) / 32 * 4);
}

// Wraps modulo 256: row 7, x 0 gives 260, stored as 4. As 37 is odd, a column repeats only after
// 256 rows.
uint8_t PixelByte(int32_t row, int32_t x) { return static_cast<uint8_t>(row * 37 + x * 3 + 1); }

uint32_t PaletteEntry(int k) {
    // blue = k, green = 255 - k, red = k * 7, fourth byte = k ^ 0x5A
    return static_cast<uint32_t>(k & 0xFF) | (static_cast<uint32_t>((255 - k) & 0xFF) << 8) |
           (static_cast<uint32_t>((k * 7) & 0xFF) << 16) | (static_cast<uint32_t>((k ^ 0x5A) & 0xFF) << 24);
}

TestHost::TestHost() : palette(8 + 4 * kPaletteEntries) {
    std::fill(palette.begin(), palette.begin() + 8, 0xEE);  // never read by the module
    for (int k = 0; k < kPaletteEntries; ++k) {
        const uint32_t e = PaletteEntry(k);
        // The low byte of the entry lands first, so entry 100, 0x3EBC9B64, is stored as 64 9B BC
        // 3E.
        std::memcpy(palette.data() + 8 + 4 * k, &e, 4);  // test machine is little-endian
    }
}

TestHost::~TestHost() { KernelFreeBitmap(&source); }

void TestHost::SetImage(const ImageSpec& spec, int32_t sourceRowOrder, int32_t sourceHeight) {
    // The old storage must go before the struct is cleared, or its pointer would be lost; this
    // lets a test set several images on one host.
    KernelFreeBitmap(&source);
    source = KernelBitmap{};
    const int32_t rows = sourceHeight >= 0 ? sourceHeight : spec.height;
    // A save reads only the source's row order and height and asks its device for measures;
    // nothing draws on it. So storage is capped, and the height field then says the rows
    // the test wants (0 included) whatever storage holds.
    KernelInitBitmap(&source, std::clamp(spec.width, 1, 1024), std::clamp(rows, 1, 1024), 24);
    KernelAllocateBitmap(&source, KERNEL_STORAGE_HEAP);
    source.height = rows;
    source.rowOrder = sourceRowOrder;

    descriptor = KernelBitmap{};
    descriptor.width = spec.width;
    descriptor.height = spec.height;
    descriptor.bitsPerPixel = spec.bitsPerPixel;
    // A given length is taken as it is, even zero or negative, which is why the row buffer's size
    // is clamped at zero below.
    descriptor.bytesPerLine = spec.bytesPerLine ? *spec.bytesPerLine : RowLength(spec.width, spec.bitsPerPixel);
    descriptor.colorCount = spec.colorCount;
    descriptor.xResolution = spec.xResolution;
    descriptor.yResolution = spec.xResolution;
    // No row buffer when no row will be asked for, so that descriptors of huge widths cost
    // nothing; data() of the empty buffer is then what the host hands out.
    rowBuffer.assign(spec.height > 0 ? static_cast<size_t>(std::max(descriptor.bytesPerLine, 0)) : 0, 0);
}

// The request points back at this host, which must outlive it. Row and End also read host.request,
// which Save alone sets, so a request handed straight to fltSave needs it set first.
SaveRequest TestHost::Request(const std::string& fileName, int32_t formatCode, int32_t bitsPerPixel) {
    SaveRequest r{};
    r.fileName = fileName.c_str();
    r.bitmap = &source;
    r.bitsPerPixel = bitsPerPixel;
    r.formatCode = formatCode;
    r.flags = requestFlags;
    r.userData1 = kUser1;
    r.userData2 = reinterpret_cast<uintptr_t>(this);
    r.beginCallback = Begin;
    r.rowCallback = Row;
    r.endCallback = End;
    return r;
}

// The counters and recorded rows are not reset, so a second save on the same host adds to them.
// The copy in out is taken after the call and shows any field the module changed.
int32_t Save(TestHost& host, const std::string& fileName, int32_t formatCode, int32_t bitsPerPixel, SaveRequest* out) {
    SaveRequest request = host.Request(fileName, formatCode, bitsPerPixel);
    host.request = &request;
    g_hostInFlight = &host;
    const int32_t result = fltSave(&request);
    g_hostInFlight = nullptr;
    host.request = nullptr;
    if (out != nullptr) *out = request;
    return result;
}

std::vector<uint8_t> ExpectedRows(const TestHost& host, int rows) {
    std::vector<uint8_t> bytes;
    for (int k = 0; k < rows; ++k) {
        // With a source of 3 rows that is not bottom-up, k = 0, 1, 2 gives rows 2, 1, 0.
        const int32_t index = host.source.rowOrder == KERNEL_ROWORDER_BOTTOM_UP ? k : host.source.height - 1 - k;
        for (int32_t x = 0; x < host.descriptor.bytesPerLine; ++x) bytes.push_back(PixelByte(index, x));
    }
    return bytes;
}

::testing::AssertionResult NothingLive(int hostBitmaps) {
    const int files = KernelTestOpenFiles();
    const int blocks = KernelTestLiveMemoryBlocks();
    const int dcs = KernelTestLiveDCs();
    const int bitmaps = KernelTestLiveBitmaps();
    // Bitmaps must match exactly, so a host's source freed too early fails as well as a leaked
    // one.
    if (files == 0 && blocks == 0 && dcs == 0 && bitmaps == hostBitmaps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "live: files " << files << ", memory blocks " << blocks
                                         << ", device contexts " << dcs << ", bitmaps " << bitmaps;
}

}  // namespace savetest
