// Builds WMF and EMF byte images in code, so fixtures stay readable and every test can
// say exactly which field it bends. Sizes and totals are computed unless overridden.
#ifndef METAFILTER_TESTS_RECORD_BUILDER_H
#define METAFILTER_TESTS_RECORD_BUILDER_H

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace mftest {

using Bytes = std::vector<uint8_t>;

// Little-endian appenders and patchers.
void PutU8(Bytes& b, uint8_t v);
void PutU16(Bytes& b, uint16_t v);
void PutU32(Bytes& b, uint32_t v);
inline void PutI16(Bytes& b, int16_t v) { PutU16(b, static_cast<uint16_t>(v)); }
inline void PutI32(Bytes& b, int32_t v) { PutU32(b, static_cast<uint32_t>(v)); }
void PutF32(Bytes& b, float v);
void PutBytes(Bytes& b, const Bytes& more);
void SetU16(Bytes& b, size_t offset, uint16_t v);
void SetU32(Bytes& b, size_t offset, uint32_t v);
uint16_t GetU16(const Bytes& b, size_t offset);
uint32_t GetU32(const Bytes& b, size_t offset);
inline int16_t GetI16(const Bytes& b, size_t offset) { return static_cast<int16_t>(GetU16(b, offset)); }
inline int32_t GetI32(const Bytes& b, size_t offset) { return static_cast<int32_t>(GetU32(b, offset)); }

// A device-independent bitmap: BITMAPINFOHEADER, colour table, bits (rows padded to 4).
struct DibSpec {
    int32_t width = 1;
    int32_t height = 1;  // positive: bottom-up rows
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> colors;  // RGBQUAD as 0x00RRGGBB
    Bytes bits;                    // empty: zero-filled rows of the right size
};
Bytes BuildDib(const DibSpec& spec);  // header + colour table + bits
uint32_t DibRowBytes(int32_t width, uint16_t bitCount);

// ---------------------------------------------------------------- WMF
struct Placeable {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t inch = 1440;
    std::optional<uint16_t> checksum;  // computed when absent
};

class WmfBuilder {
public:
    WmfBuilder& SetPlaceable(const Placeable& p);
    WmfBuilder& SetPlaceable(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch);
    // Header fields as written; mtSize, mtMaxRecord computed unless set.
    uint16_t mtType = 1;
    uint16_t mtHeaderSize = 9;
    uint16_t mtVersion = 0x0300;
    uint16_t mtNoObjects = 0;
    std::optional<uint32_t> mtSize;
    std::optional<uint32_t> mtMaxRecord;
    uint16_t mtNoParameters = 0;

    // A record with 16-bit parameter words in file order; rdSize computed.
    WmfBuilder& Record(uint16_t function, std::initializer_list<int> words);
    WmfBuilder& Record(uint16_t function, const std::vector<uint16_t>& words);
    // A record with raw parameter bytes (padded to a whole word).
    WmfBuilder& RecordBytes(uint16_t function, const Bytes& params);
    // A record whose rdSize says something other than its real length.
    WmfBuilder& RecordWithSize(uint32_t rdSize, uint16_t function, const std::vector<uint16_t>& words);
    // Raw bytes appended after the records so far (for truncation and junk).
    WmfBuilder& Raw(const Bytes& bytes);
    WmfBuilder& Eof();

    // Common records.
    WmfBuilder& SetWindowOrg(int x, int y) { return Record(0x020B, {y, x}); }
    WmfBuilder& SetWindowExt(int x, int y) { return Record(0x020C, {y, x}); }
    WmfBuilder& SetViewportOrg(int x, int y) { return Record(0x020D, {y, x}); }
    WmfBuilder& SetViewportExt(int x, int y) { return Record(0x020E, {y, x}); }
    WmfBuilder& SetMapMode(int mode) { return Record(0x0103, {mode}); }
    WmfBuilder& SetBkMode(int mode) { return Record(0x0102, {mode}); }
    WmfBuilder& SetROP2(int rop) { return Record(0x0104, {rop}); }
    WmfBuilder& SetPolyFillMode(int mode) { return Record(0x0106, {mode}); }
    WmfBuilder& SetBkColor(uint32_t colorref);
    WmfBuilder& SetTextColor(uint32_t colorref);
    WmfBuilder& CreatePenIndirect(int style, int width, uint32_t colorref);
    WmfBuilder& CreateBrushIndirect(int style, uint32_t colorref, int hatch);
    WmfBuilder& SelectObject(int index) { return Record(0x012D, {index}); }
    WmfBuilder& DeleteObject(int index) { return Record(0x01F0, {index}); }
    WmfBuilder& MoveTo(int x, int y) { return Record(0x0214, {y, x}); }
    WmfBuilder& LineTo(int x, int y) { return Record(0x0213, {y, x}); }
    WmfBuilder& Rectangle(int l, int t, int r, int b) { return Record(0x041B, {b, r, t, l}); }
    WmfBuilder& Ellipse(int l, int t, int r, int b) { return Record(0x0418, {b, r, t, l}); }
    WmfBuilder& Polygon(const std::vector<std::pair<int, int>>& points);
    WmfBuilder& Polyline(const std::vector<std::pair<int, int>>& points);
    // META_STRETCHDIB with SRCCOPY (or another ROP) and DIB_RGB_COLORS.
    WmfBuilder& StretchDib(int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH,
                           const Bytes& dib, uint32_t rop = 0x00CC0020u);

    size_t RecordCount() const { return recordCount_; }
    Bytes Build() const;  // placeable header (if set) + METAHEADER + records

private:
    std::optional<Placeable> placeable_;
    Bytes records_;
    uint32_t maxRecordWords_ = 0;
    size_t recordCount_ = 0;
};

uint16_t PlaceableChecksum(const Bytes& first20);

// ---------------------------------------------------------------- EMF
struct EmfHeaderSpec {
    int32_t bounds[4] = {0, 0, 99, 99};
    int32_t frame[4] = {0, 0, 2645, 2645};  // 0.01 mm
    uint32_t signature = 0x464D4520;        // " EMF"
    uint32_t version = 0x00010000;
    std::optional<uint32_t> nBytes;
    std::optional<uint32_t> nRecords;
    uint16_t nHandles = 1;
    uint32_t nPalEntries = 0;
    int32_t device[2] = {1280, 1024};
    int32_t millimeters[2] = {320, 256};
    uint32_t headerSize = 108;  // 88, 100 or 108
    uint32_t iType = 1;
};

class EmfBuilder {
public:
    EmfHeaderSpec header;

    EmfBuilder& Record(uint32_t type, std::initializer_list<int32_t> words);
    EmfBuilder& Record(uint32_t type, const std::vector<uint32_t>& words);
    EmfBuilder& RecordBytes(uint32_t type, const Bytes& params);  // padded to 4
    EmfBuilder& RecordWithSize(uint32_t nSize, uint32_t type, const Bytes& params);
    EmfBuilder& Raw(const Bytes& bytes);
    // EMR_EOF with optional palette entries (0x00BBGGRR as PALETTEENTRY bytes R,G,B,flags).
    EmfBuilder& Eof(const std::vector<uint32_t>& paletteEntries = {});

    // Common records.
    EmfBuilder& SetMapMode(int mode) { return Record(17, {mode}); }
    EmfBuilder& SetWindowExtEx(int x, int y) { return Record(9, {x, y}); }
    EmfBuilder& SetWindowOrgEx(int x, int y) { return Record(10, {x, y}); }
    EmfBuilder& SetViewportExtEx(int x, int y) { return Record(11, {x, y}); }
    EmfBuilder& SetViewportOrgEx(int x, int y) { return Record(12, {x, y}); }
    EmfBuilder& CreatePen(uint32_t index, int style, int width, uint32_t colorref);
    EmfBuilder& CreateBrushIndirect(uint32_t index, int style, uint32_t colorref, int hatch);
    EmfBuilder& SelectObject(uint32_t index) { return Record(37, {static_cast<int32_t>(index)}); }
    EmfBuilder& DeleteObject(uint32_t index) { return Record(40, {static_cast<int32_t>(index)}); }
    EmfBuilder& Rectangle(int l, int t, int r, int b) { return Record(43, {l, t, r, b}); }
    EmfBuilder& Ellipse(int l, int t, int r, int b) { return Record(42, {l, t, r, b}); }
    EmfBuilder& MoveToEx(int x, int y) { return Record(27, {x, y}); }
    EmfBuilder& LineTo(int x, int y) { return Record(54, {x, y}); }
    EmfBuilder& Polygon(const std::vector<std::pair<int, int>>& points);
    EmfBuilder& Polyline(const std::vector<std::pair<int, int>>& points);
    // EMR_STRETCHDIBITS with DIB_RGB_COLORS.
    EmfBuilder& StretchDIBits(int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH,
                              const Bytes& dib, uint32_t rop = 0x00CC0020u);
    // EMR_CREATEPALETTE: palette entries as 0x00BBGGRR.
    EmfBuilder& CreatePalette(uint32_t index, const std::vector<uint32_t>& entries);

    size_t RecordCount() const { return recordCount_ + 1; }
    Bytes Build() const;  // header + records; nBytes/nRecords computed unless set

private:
    Bytes records_;
    size_t recordCount_ = 0;
};

// ---------------------------------------------------------------- files
// A scratch directory removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string Write(const std::string& name, const Bytes& bytes) const;  // returns full path
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

Bytes ReadFileBytes(const std::string& path);

}  // namespace mftest

#endif
