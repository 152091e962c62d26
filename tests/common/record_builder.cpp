/*
 * Assembles WMF and EMF metafiles in memory, byte by byte and little-endian, and handles the
 * scratch files that tests store them in. Record methods of both builders append to `records_` and
 * return the builder for chaining, while running tallies of record count and, for WMF, largest
 * record are kept on the side. `Build()` then writes the header from those tallies, or from
 * explicit overrides where the caller set them, and appends the records as they stand. Sizes and
 * counts are deliberately not checked against the content, so a fixture can lie about itself. The
 * end record is not added by `Build()`, so call `Eof()` last when the file needs one.
 */
#include "record_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "little_endian.h"

namespace mftest {

void PutU8(Bytes& b, uint8_t v) { b.push_back(v); }
void PutU16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies the bit pattern rather than converting the value, so 1.0f goes out as 0x3F800000, low
// byte first.
void PutF32(Bytes& b, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutU32(b, u);
}
void PutBytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// The patchers and readers use the product's byte order helpers, checked against the
// bytes: a test that reads or patches past its fixture fails loudly.
namespace {
// Callers run this before forming a pointer into the vector, since the store helpers receive no
// length of their own.
void Require(const Bytes& b, size_t offset, size_t bytes) {
    if (!le::Fits(b.size(), offset, bytes)) throw std::out_of_range("fixture read or patch past its bytes");
}
}  // namespace
void SetU16(Bytes& b, size_t offset, uint16_t v) {
    Require(b, offset, 2);
    le::StoreU16(b.data() + offset, v);
}
void SetU32(Bytes& b, size_t offset, uint32_t v) {
    Require(b, offset, 4);
    le::StoreU32(b.data() + offset, v);
}
uint16_t GetU16(const Bytes& b, size_t offset) {
    Require(b, offset, 2);
    return le::U16(b.data(), b.size(), offset);
}
uint32_t GetU32(const Bytes& b, size_t offset) {
    Require(b, offset, 4);
    return le::U32(b.data(), b.size(), offset);
}

// Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 gives 4
// units, so 16 bytes. A negative width counts by its magnitude, and is widened first because
// negating the smallest int32 would overflow.
uint32_t DibRowBytes(int32_t width, uint16_t bitCount) {
    uint64_t bits = static_cast<uint64_t>(width < 0 ? -static_cast<int64_t>(width) : width) * bitCount;
    return static_cast<uint32_t>((bits + 31) / 32 * 4);
}

// Writes the 40-byte info header and then the colour table. A negative height, which marks a
// top-down DIB, is stored with its sign but counted by magnitude for the image size.
static Bytes DibHeaderAndColors(const DibSpec& s) {
    Bytes b;
    uint32_t rows = static_cast<uint32_t>(s.height < 0 ? -static_cast<int64_t>(s.height) : s.height);
    PutU32(b, 40);
    PutI32(b, s.width);
    PutI32(b, s.height);
    PutU16(b, 1);
    PutU16(b, s.bitCount);
    PutU32(b, s.compression);
    // Explicit bits set the image size by their real length, even when width and height call for
    // more.
    PutU32(b, s.bits.empty() ? DibRowBytes(s.width, s.bitCount) * rows : static_cast<uint32_t>(s.bits.size()));
    PutI32(b, 0);
    PutI32(b, 0);
    PutU32(b, static_cast<uint32_t>(s.colors.size()));
    PutU32(b, 0);
    // Entries are 0x00RRGGBB here, unlike the red-lowest colours the record methods take: 0xFF0000
    // is stored as 00 00 FF 00. The fourth byte is 0 whatever the entry holds in its top byte.
    for (uint32_t c : s.colors) {
        PutU8(b, static_cast<uint8_t>(c));        // blue
        PutU8(b, static_cast<uint8_t>(c >> 8));   // green
        PutU8(b, static_cast<uint8_t>(c >> 16));  // red
        PutU8(b, 0);
    }
    return b;
}

// Explicit bits go out untouched, so a DIB can claim more rows than it carries. Without them the
// image is zero-filled to its full computed size.
static Bytes DibBits(const DibSpec& s) {
    if (!s.bits.empty()) return s.bits;
    uint32_t rows = static_cast<uint32_t>(s.height < 0 ? -static_cast<int64_t>(s.height) : s.height);
    return Bytes(static_cast<size_t>(DibRowBytes(s.width, s.bitCount)) * rows, 0);
}

Bytes BuildDib(const DibSpec& spec) {
    Bytes b = DibHeaderAndColors(spec);
    PutBytes(b, DibBits(spec));
    return b;
}

// ---------------------------------------------------------------- WMF

uint16_t PlaceableChecksum(const Bytes& first20) {
    uint16_t sum = 0;
    // XORs the 16-bit words at offsets 0 to 18, ten in all. Shorter input stops at its last
    // complete word.
    for (size_t i = 0; i + 1 < 20 && i + 1 < first20.size(); i += 2) sum ^= GetU16(first20, i);
    return sum;
}

WmfBuilder& WmfBuilder::SetPlaceable(const Placeable& p) {
    placeable_ = p;
    return *this;
}

WmfBuilder& WmfBuilder::SetPlaceable(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch) {
    Placeable p;
    p.left = left;
    p.top = top;
    p.right = right;
    p.bottom = bottom;
    p.inch = inch;
    return SetPlaceable(p);
}

// Negative values wrap to 16 bits, so -1 is stored as 0xFFFF.
WmfBuilder& WmfBuilder::Record(uint16_t function, std::initializer_list<int> words) {
    std::vector<uint16_t> w;
    for (int v : words) w.push_back(static_cast<uint16_t>(v));
    return Record(function, w);
}

// WMF sizes count 16-bit words and include the record's own prefix: two words of size and one of
// function. Two parameter words therefore give a size of 5.
WmfBuilder& WmfBuilder::Record(uint16_t function, const std::vector<uint16_t>& words) {
    return RecordWithSize(static_cast<uint32_t>(3 + words.size()), function, words);
}

// Pairs bytes low first, so that writing the words restores the original order. An odd tail gets a
// zero byte: 01 02 03 becomes 0x0201, 0x0003.
WmfBuilder& WmfBuilder::RecordBytes(uint16_t function, const Bytes& params) {
    std::vector<uint16_t> words;
    for (size_t i = 0; i < params.size(); i += 2) {
        uint16_t lo = params[i];
        uint16_t hi = i + 1 < params.size() ? params[i + 1] : 0;
        words.push_back(static_cast<uint16_t>(lo | (hi << 8)));
    }
    return Record(function, words);
}

// `rdSize` is written as given and may disagree with `words`. The claimed size also feeds the
// maximum that `Build()` puts in the header.
WmfBuilder& WmfBuilder::RecordWithSize(uint32_t rdSize, uint16_t function, const std::vector<uint16_t>& words) {
    PutU32(records_, rdSize);
    PutU16(records_, function);
    for (uint16_t w : words) PutU16(records_, w);
    if (rdSize > maxRecordWords_) maxRecordWords_ = rdSize;
    ++recordCount_;
    return *this;
}

// Raw bytes lengthen the file size in the header but touch neither the record count nor the
// largest-record tally.
WmfBuilder& WmfBuilder::Raw(const Bytes& bytes) {
    PutBytes(records_, bytes);
    return *this;
}

WmfBuilder& WmfBuilder::Eof() { return Record(0x0000, std::vector<uint16_t>{}); }

WmfBuilder& WmfBuilder::SetBkColor(uint32_t c) {
    return Record(0x0201, std::vector<uint16_t>{static_cast<uint16_t>(c), static_cast<uint16_t>(c >> 16)});
}
WmfBuilder& WmfBuilder::SetTextColor(uint32_t c) {
    return Record(0x0209, std::vector<uint16_t>{static_cast<uint16_t>(c), static_cast<uint16_t>(c >> 16)});
}
WmfBuilder& WmfBuilder::CreatePenIndirect(int style, int width, uint32_t c) {
    // The pen width is a point in this record; the zero is its unused y half.
    return Record(0x02FA, std::vector<uint16_t>{static_cast<uint16_t>(style), static_cast<uint16_t>(width), 0,
                                                static_cast<uint16_t>(c), static_cast<uint16_t>(c >> 16)});
}
WmfBuilder& WmfBuilder::CreateBrushIndirect(int style, uint32_t c, int hatch) {
    return Record(0x02FC, std::vector<uint16_t>{static_cast<uint16_t>(style), static_cast<uint16_t>(c),
                                                static_cast<uint16_t>(c >> 16), static_cast<uint16_t>(hatch)});
}

static std::vector<uint16_t> PointWords(const std::vector<std::pair<int, int>>& points) {
    // The braces make a vector with one element, the point count, not that many zeros.
    std::vector<uint16_t> w{static_cast<uint16_t>(points.size())};
    for (auto [x, y] : points) {
        w.push_back(static_cast<uint16_t>(x));
        w.push_back(static_cast<uint16_t>(y));
    }
    return w;
}
WmfBuilder& WmfBuilder::Polygon(const std::vector<std::pair<int, int>>& points) {
    return Record(0x0324, PointWords(points));
}
WmfBuilder& WmfBuilder::Polyline(const std::vector<std::pair<int, int>>& points) {
    return Record(0x0325, PointWords(points));
}

WmfBuilder& WmfBuilder::StretchDib(int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH,
                                   const Bytes& dib, uint32_t rop) {
    Bytes p;
    PutU16(p, static_cast<uint16_t>(rop));
    PutU16(p, static_cast<uint16_t>(rop >> 16));
    PutU16(p, 0);  // DIB_RGB_COLORS
    // WMF stores these parameters in reverse of the call order, source height first and
    // destination x last.
    for (int v : {srcH, srcW, srcY, srcX, dstH, dstW, dstY, dstX}) PutI16(p, static_cast<int16_t>(v));
    PutBytes(p, dib);
    return RecordBytes(0x0F43, p);
}

Bytes WmfBuilder::Build() const {
    Bytes out;
    if (placeable_) {
        const Placeable& p = *placeable_;
        PutU32(out, 0x9AC6CDD7u);
        PutU16(out, 0);
        PutI16(out, p.left);
        PutI16(out, p.top);
        PutI16(out, p.right);
        PutI16(out, p.bottom);
        PutU16(out, p.inch);
        PutU32(out, 0);
        // At this point `out` holds exactly the 20 bytes the checksum covers, so this field has to
        // be written last in the placeable header.
        PutU16(out, p.checksum ? *p.checksum : PlaceableChecksum(out));
    }
    PutU16(out, mtType);
    PutU16(out, mtHeaderSize);
    PutU16(out, mtVersion);
    // The size is in words: 9 for the standard header plus the records, leaving out the placeable
    // header. A file holding just the end record has 9 + 3 = 12.
    PutU32(out, mtSize ? *mtSize : static_cast<uint32_t>(9 + records_.size() / 2));
    PutU16(out, mtNoObjects);
    PutU32(out, mtMaxRecord ? *mtMaxRecord : maxRecordWords_);
    PutU16(out, mtNoParameters);
    PutBytes(out, records_);
    return out;
}

// ---------------------------------------------------------------- EMF

EmfBuilder& EmfBuilder::Record(uint32_t type, std::initializer_list<int32_t> words) {
    std::vector<uint32_t> w;
    for (int32_t v : words) w.push_back(static_cast<uint32_t>(v));
    return Record(type, w);
}

EmfBuilder& EmfBuilder::Record(uint32_t type, const std::vector<uint32_t>& words) {
    Bytes p;
    for (uint32_t v : words) PutU32(p, v);
    return RecordBytes(type, p);
}

// Pads to a multiple of four before taking the size, so the size includes the padding: 5 parameter
// bytes become 8 and the record claims 16. EMF sizes are in bytes, not words.
EmfBuilder& EmfBuilder::RecordBytes(uint32_t type, const Bytes& params) {
    Bytes p = params;
    while (p.size() % 4) p.push_back(0);
    return RecordWithSize(static_cast<uint32_t>(8 + p.size()), type, p);
}

// No padding or checking happens here: a size that disagrees with `params` goes out as is. Type
// comes before size, the reverse of WMF.
EmfBuilder& EmfBuilder::RecordWithSize(uint32_t nSize, uint32_t type, const Bytes& params) {
    PutU32(records_, type);
    PutU32(records_, nSize);
    PutBytes(records_, params);
    ++recordCount_;
    return *this;
}

// Counted in the header's byte total but not in its record count.
EmfBuilder& EmfBuilder::Raw(const Bytes& bytes) {
    PutBytes(records_, bytes);
    return *this;
}

EmfBuilder& EmfBuilder::Eof(const std::vector<uint32_t>& entries) {
    Bytes p;
    PutU32(p, static_cast<uint32_t>(entries.size()));
    // The palette starts 16 bytes into the record, after type, size, count and this offset.
    PutU32(p, entries.empty() ? 0 : 16);
    for (uint32_t c : entries) PutU32(p, c);
    // The closing field repeats the record size: 8 for type and size, what `p` holds so far, and 4
    // for the field itself. With no entries that is 8 + 8 + 4 = 20, matching the size
    // `RecordBytes` writes.
    PutU32(p, static_cast<uint32_t>(8 + p.size() + 4));
    return RecordBytes(14, p);
}

EmfBuilder& EmfBuilder::CreatePen(uint32_t index, int style, int width, uint32_t c) {
    return Record(38, std::vector<uint32_t>{index, static_cast<uint32_t>(style), static_cast<uint32_t>(width), 0, c});
}

EmfBuilder& EmfBuilder::CreateBrushIndirect(uint32_t index, int style, uint32_t c, int hatch) {
    return Record(39, std::vector<uint32_t>{index, static_cast<uint32_t>(style), c, static_cast<uint32_t>(hatch)});
}

// The first point seeds all four edges, so the starting values survive only for an empty list,
// giving the empty rectangle 0, 0, -1, -1. Points (10, 5) and (-2, 7) give -2, 5, 10, 7, edges
// inclusive.
static Bytes BoundsAndPoints(const std::vector<std::pair<int, int>>& points) {
    Bytes p;
    int l = 0, t = 0, r = -1, b = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        auto [x, y] = points[i];
        if (i == 0 || x < l) l = x;
        if (i == 0 || y < t) t = y;
        if (i == 0 || x > r) r = x;
        if (i == 0 || y > b) b = y;
    }
    for (int v : {l, t, r, b}) PutI32(p, v);
    PutU32(p, static_cast<uint32_t>(points.size()));
    for (auto [x, y] : points) {
        PutI32(p, x);
        PutI32(p, y);
    }
    return p;
}

EmfBuilder& EmfBuilder::Polygon(const std::vector<std::pair<int, int>>& points) {
    return RecordBytes(3, BoundsAndPoints(points));
}
EmfBuilder& EmfBuilder::Polyline(const std::vector<std::pair<int, int>>& points) {
    return RecordBytes(4, BoundsAndPoints(points));
}

EmfBuilder& EmfBuilder::StretchDIBits(int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH,
                                      const Bytes& dib, uint32_t rop) {
    // The DIB's information part is its header plus colour table; the rest is bits.
    uint32_t headerSize = dib.size() >= 4 ? GetU32(dib, 0) : 0;
    // Offset 32 is the used-colours field and offset 14 the bit depth. The length guards let a
    // truncated DIB through as zeros instead of making the readers throw.
    uint32_t colors = dib.size() >= 36 ? GetU32(dib, 32) : 0;
    uint16_t bitCount = dib.size() >= 16 ? GetU16(dib, 14) : 0;
    // Zero used colours means a full table at 8 bits or fewer, so an 8-bit DIB has 256 entries
    // and, with a 40-byte header, an information part of 1064 bytes.
    if (colors == 0 && bitCount <= 8 && bitCount > 0) colors = 1u << bitCount;
    uint32_t bmiSize = headerSize + 4 * colors;
    // Clamping keeps the subtraction below from wrapping when the DIB is shorter than its header
    // claims.
    if (bmiSize > dib.size()) bmiSize = static_cast<uint32_t>(dib.size());
    uint32_t bitsSize = static_cast<uint32_t>(dib.size()) - bmiSize;
    Bytes p;
    // The bounds include their last pixel: x 10 with width 20 ends at 29.
    for (int v : {dstX, dstY, dstX + dstW - 1, dstY + dstH - 1}) PutI32(p, v);
    for (int v : {dstX, dstY, srcX, srcY, srcW, srcH}) PutI32(p, v);
    // The fixed fields take 80 bytes, type and size included, so the DIB begins there. Adding a
    // field before it means changing both offsets.
    PutU32(p, 80);
    PutU32(p, bmiSize);
    PutU32(p, 80 + bmiSize);
    PutU32(p, bitsSize);
    PutU32(p, 0);  // DIB_RGB_COLORS
    PutU32(p, rop);
    PutI32(p, dstW);
    PutI32(p, dstH);
    // Information part and bits lie back to back in `dib`, so one copy serves both offsets.
    PutBytes(p, dib);
    return RecordBytes(81, p);
}

EmfBuilder& EmfBuilder::CreatePalette(uint32_t index, const std::vector<uint32_t>& entries) {
    Bytes p;
    PutU32(p, index);
    PutU16(p, 0x0300);
    PutU16(p, static_cast<uint16_t>(entries.size()));
    // Written low byte first, each entry supplies red, green, blue and then the flags byte.
    for (uint32_t c : entries) PutU32(p, c);
    return RecordBytes(49, p);
}

Bytes EmfBuilder::Build() const {
    Bytes out;
    const EmfHeaderSpec& h = header;
    PutU32(out, h.iType);
    PutU32(out, h.headerSize);
    for (int v : h.bounds) PutI32(out, v);
    for (int v : h.frame) PutI32(out, v);
    PutU32(out, h.signature);
    PutU32(out, h.version);
    size_t total = h.headerSize + records_.size();
    PutU32(out, h.nBytes ? *h.nBytes : static_cast<uint32_t>(total));
    // The header is itself a record in EMF, hence the extra one.
    PutU32(out, h.nRecords ? *h.nRecords : static_cast<uint32_t>(recordCount_ + 1));
    PutU16(out, h.nHandles);
    PutU16(out, 0);
    PutU32(out, 0);  // nDescription
    PutU32(out, 0);  // offDescription
    PutU32(out, h.nPalEntries);
    PutI32(out, h.device[0]);
    PutI32(out, h.device[1]);
    PutI32(out, h.millimeters[0]);
    PutI32(out, h.millimeters[1]);
    // The fields so far end at byte 88. The pixel-format and OpenGL extension brings the header to
    // 100 bytes, and the micrometre size to 108.
    if (h.headerSize >= 100) {
        PutU32(out, 0);
        PutU32(out, 0);
        PutU32(out, 0);
    }
    if (h.headerSize >= 108) {
        // Wraps like the 32-bit field it fills, for hostile millimetre counts too.
        PutU32(out, static_cast<uint32_t>(h.millimeters[0]) * 1000u);
        PutU32(out, static_cast<uint32_t>(h.millimeters[1]) * 1000u);
    }
    while (out.size() < h.headerSize) out.push_back(0);
    // The loop above has padded a long header; this cuts a short one, so the records start exactly
    // at `headerSize`.
    out.resize(h.headerSize);
    PutBytes(out, records_);
    return out;
}

// ---------------------------------------------------------------- files

#ifdef _WIN32
// No mkdtemp on Windows: try random names until one is new.
TempDir::TempDir() {
    const std::string base = std::filesystem::temp_directory_path().string() + "/metafilter-test-";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = base + std::to_string(random()) + std::to_string(random());
        std::error_code ec;
        // Returns false when the directory already exists, so a directory made by someone else is
        // not adopted and later deleted by the destructor.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch directory");
}
#else
TempDir::TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/metafilter-test-XXXXXX";
    // `mkdtemp` replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name.data();
}
#endif

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor;
    // leftovers are ignored.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const {
    std::string full = File(name);
    std::ofstream f(full, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state through the write, so this one test covers
    // both. An existing file of that name is replaced.
    if (!f) throw std::runtime_error("cannot write " + full);
    return full;
}

// A file that does not open yields an empty result, the same as an empty file.
Bytes ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {};
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace mftest
