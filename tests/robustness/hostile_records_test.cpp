// Records that lie about themselves: sizes past the data, counts that do not fit, object
// indices out of range, DIBs whose header, colour table or bits do not fit.
#include <gtest/gtest.h>

#include <cstdint>

#include "hostile_support.h"

// The case tables here are laid out by hand, one case to a line or two.
// clang-format off

namespace {

using mftest::Bytes;
using robust::HostileCase;
using robust::SmallDib;
using robust::SmallEmf;
using robust::SmallWmf;
using robust::Words;

// A well-formed WMF with one extra record appended by `add`.
HostileCase Wmf(const char* what, std::function<void(mftest::WmfBuilder&)> add) {
    // The added record sits between a selected pen and brush and a closing Rectangle, so a player
    // that carries on past it has something left to draw. The pen holds slot 0 and the brush slot
    // 1, which leaves 2 for an object the case creates.
    return {what, [add] {
                mftest::WmfBuilder wmf = SmallWmf();
                wmf.CreatePenIndirect(0, 3, 0x0000FF);
                wmf.CreateBrushIndirect(0, 0x00FF00, 0);
                wmf.SelectObject(0);
                wmf.SelectObject(1);
                add(wmf);
                wmf.Rectangle(10, 10, 500, 400);
                wmf.Eof();
                return wmf.Build();
            }};
}

HostileCase Emf(const char* what, std::function<void(mftest::EmfBuilder&)> add) {
    // Handle 1 is the pen and 2 the brush, both selected; cases that make their own object use 3.
    // The Rectangle after the added record puts such an object to use.
    return {what, [add] {
                mftest::EmfBuilder emf = SmallEmf();
                emf.CreatePen(1, 0, 3, 0x0000FF);
                emf.CreateBrushIndirect(2, 0, 0x00FF00, 0);
                emf.SelectObject(1);
                emf.SelectObject(2);
                add(emf);
                emf.Rectangle(10, 10, 50, 40);
                emf.Eof();
                return emf.Build();
            }};
}

// Unsigned, so that counts and offsets such as 0xFFFFFFF0 can be listed without a narrowing error.
Bytes Le32(std::initializer_list<uint32_t> values) {
    Bytes b;
    for (uint32_t v : values) mftest::PutU32(b, v);
    return b;
}

// A DIB of 8 x 8 at `bits`, with the 32-bit header field at `offset` replaced.
Bytes BentDib(int bits, size_t offset, uint32_t value) {
    // The buffer keeps the length of the true 8 x 8 DIB, so just the header lies. The offsets used
    // below are 0 for header size, 4 width, 8 height, 12 planes with bit count, 16 compression and
    // 32 colour count.
    Bytes dib = SmallDib(8, 8, bits);
    mftest::SetU32(dib, offset, value);
    return dib;
}

// WMF sizes count 16-bit words, and a record head takes 3 of them, so 0 and 1 are too small and 0
// would never advance. Doubling 0xFFFFFFFF to get bytes wraps to 0xFFFFFFFE in 32 bits. Counts are
// single words, where -1 and 65535 are the same bits; a polygon of 32767 points needs 65534 words,
// and the record brings 2.
TEST(HostileRecordsTest, WmfRecordSizesAndCounts) {
    robust::ExpectEachSurvives({
        Wmf("record size 0", [](auto& w) { w.RecordWithSize(0, 0x0213, {5, 5}); }),
        Wmf("record size 1, shorter than its head", [](auto& w) { w.RecordWithSize(1, 0x0213, {5, 5}); }),
        Wmf("record size past the data", [](auto& w) { w.RecordWithSize(0x7FFFFFFF, 0x0213, {5, 5}); }),
        Wmf("record size 0xFFFFFFFF", [](auto& w) { w.RecordWithSize(0xFFFFFFFFu, 0x0418, {5, 5, 1, 1}); }),
        Wmf("polygon of 32767 points with 1", [](auto& w) { w.Record(0x0324, Words({32767, 1, 2})); }),
        Wmf("polygon count -1", [](auto& w) { w.Record(0x0324, Words({-1, 1, 2, 3, 4})); }),
        Wmf("polypolygon of 65535 polygons", [](auto& w) { w.Record(0x0538, Words({65535, 3, 0, 0, 1, 1})); }),
        Wmf("polypolygon counts summing past the record",
            [](auto& w) { w.Record(0x0538, Words({2, 32767, 32767, 0, 0, 1, 1, 2, 2})); }),
        Wmf("text of 32767 characters", [](auto& w) { w.Record(0x0521, Words({32767, 0x4141, 10, 10})); }),
        Wmf("exttextout with dx past the record",
            [](auto& w) { w.Record(0x0A32, Words({10, 10, 200, 0, 0x4141, 0x4141})); }),
        Wmf("exttextout with a clip rectangle cut", [](auto& w) { w.Record(0x0A32, Words({10, 10, 2, 4, 1})); }),
        Wmf("region with 65535 scans", [](auto& w) {
            w.Record(0x06FF, Words({0, 6, 0, 0, 0, 100, 65535, 100, 0, 0, 10, 10, 2, 0, 10, 0, 5, 2}));
        }),
        Wmf("escape longer than its record", [](auto& w) { w.Record(0x0626, Words({15, 30000, 1, 2})); }),
        Wmf("palette of 65535 entries", [](auto& w) { w.Record(0x00F7, Words({0x300, 65535, 0, 0})); }),
        Wmf("set palette entries past the palette", [](auto& w) {
            // The palette has 2 entries and goes into slot 2. It has to be selected first, as the
            // set record names no palette and acts on the current one, here from entry 60000.
            w.Record(0x00F7, Words({0x300, 2, 0, 0, 0, 0}));
            w.Record(0x0234, {2});
            w.Record(0x0037, Words({60000, 300, 0, 0}));
        }),
        Wmf("resize palette to 65535", [](auto& w) {
            w.Record(0x00F7, Words({0x300, 1, 0, 0}));
            w.Record(0x0139, {65535});
        }),
    });
}

TEST(HostileRecordsTest, WmfObjectIndicesOutOfRange) {
    robust::ExpectEachSurvives({
        Wmf("select 65535", [](auto& w) { w.SelectObject(65535); }),
        Wmf("delete 65535, then select it", [](auto& w) {
            w.DeleteObject(65535);
            w.SelectObject(65535);
        }),
        Wmf("delete a selected pen, then draw", [](auto& w) {
            // Slot 0 is the pen that is still selected, so the line is drawn after its slot has
            // been emptied.
            w.DeleteObject(0);
            w.LineTo(900, 700);
        }),
        Wmf("more objects than the table holds", [](auto& w) {
            // With the pen and brush from Wmf this makes 42 objects.
            for (int k = 0; k < 40; ++k) w.CreatePenIndirect(0, k, 0);
        }),
        Wmf("select clip region of a pen", [](auto& w) { w.Record(0x012C, {0}); }),
        Wmf("select palette of a brush", [](auto& w) { w.Record(0x0234, {1}); }),
        Wmf("fill region with an empty slot and a pen", [](auto& w) { w.Record(0x0228, {3, 0}); }),
        {"table of 65535 slots, every one created", [] {
             // The slots run from 0 to 65534, so the last one is selected. A search for a free
             // slot that starts at 0 each time would take about 2.1 x 10^9 steps in all.
             mftest::WmfBuilder w = SmallWmf(65535);
             for (int k = 0; k < 65535; ++k) w.CreateBrushIndirect(0, static_cast<uint32_t>(k), 0);
             w.SelectObject(65534);
             w.Rectangle(0, 0, 1000, 800);
             w.Eof();
             return w.Build();
         }},
    });
}

TEST(HostileRecordsTest, WmfBitmapsThatDoNotFit) {
    // The DIB is captured by value, since the argument is gone by the time the case builds its
    // file.
    auto stretch = [](const char* what, Bytes dib) {
        return Wmf(what, [dib](auto& w) { w.StretchDib(0, 0, 1000, 800, 0, 0, 8, 8, dib); });
    };
    robust::ExpectEachSurvives({
        stretch("header size 0", BentDib(24, 0, 0)),
        stretch("header size past the record", BentDib(24, 0, 0x7FFFFFFF)),
        stretch("colour count 0xFFFFFFFF", BentDib(8, 32, 0xFFFFFFFFu)),
        stretch("colour table past the record", [] { Bytes d = SmallDib(8, 8, 8); d.resize(40 + 100); return d; }()),
        stretch("bits cut short", [] { Bytes d = SmallDib(8, 8, 24); d.resize(d.size() - 50); return d; }()),
        stretch("width 2^31 - 1", BentDib(24, 4, 0x7FFFFFFF)),
        stretch("height -2^31", BentDib(24, 8, 0x80000000u)),
        stretch("width x height past 2^32 bytes", [] {
            // At 4 bytes a pixel the size is 2^34 + 2^18 bytes, which a 32-bit product cuts to
            // 262144. The pixel count alone wraps as well, to 65536.
            Bytes d = BentDib(32, 4, 0x10000);
            mftest::SetU32(d, 8, 0x10001);
            return d;
        }()),
        stretch("bit count 0", BentDib(24, 12, 0x00000001)),  // planes 1, bit count 0
        stretch("bit count 7", BentDib(24, 12, 0x00070001)),
        stretch("compression 0xFFFFFFFF", BentDib(24, 16, 0xFFFFFFFFu)),
        stretch("RLE8 whose runs go past the picture", [] {
            // The bits after the 256-entry table are replaced by 14 bytes of runs. Two runs of 255
            // pixels overrun a row of 8, the escape 0, 2 then moves 255 right and 255 rows on, and
            // a further run is written from there before the end-of-line and end-of-bitmap codes.
            Bytes d = BentDib(8, 16, 1);
            d.resize(40 + 1024);
            Bytes runs = {255, 1, 255, 1, 0, 2, 255, 255, 255, 1, 0, 0, 0, 1};
            mftest::PutBytes(d, runs);
            mftest::SetU32(d, 20, static_cast<uint32_t>(runs.size()));
            return d;
        }()),
        stretch("RLE4 with an absolute run past the bits", [] {
            // The pair 0, 200 announces 200 literal pixels, which at two to a byte need 100 bytes;
            // one follows. The 64 bytes kept after the header are the table of 16 colours.
            Bytes d = SmallDib(8, 8, 4);
            mftest::SetU32(d, 16, 2);
            d.resize(40 + 64);
            mftest::PutBytes(d, Bytes{0, 200, 0x12});
            return d;
        }()),
        stretch("bitfields without their masks", [] {
            // Compression 3 puts three 4-byte masks at bytes 40 to 51, and a length of 44 leaves
            // room for the first alone.
            Bytes d = SmallDib(8, 8, 16);
            mftest::SetU32(d, 16, 3);
            d.resize(44);
            return d;
        }()),
        Wmf("stretchdib with a source outside the DIB",
            [](auto& w) { w.StretchDib(0, 0, 1000, 800, -30000, 30000, 32767, -32768, SmallDib(8, 8, 24)); }),
        Wmf("pattern brush of a cut DIB", [](auto& w) {
            Bytes p = {5, 0, 0, 0};  // BS_DIBPATTERN, DIB_RGB_COLORS
            // Rows of 8 pixels take 24 bytes, so the full bits are 192 bytes; cutting at 60 leaves
            // 20, less than one row.
            Bytes d = SmallDib(8, 8, 24);
            d.resize(60);
            mftest::PutBytes(p, d);
            w.RecordBytes(0x0142, p);
            w.SelectObject(2);
        }),
        Wmf("dibbitblt without a bitmap", [](auto& w) { w.Record(0x0940, Words({0x0020, 0x00CC, 0, 0, 8, 8, 0, 0})); }),
        Wmf("setdibtodev with 65535 scans", [](auto& w) {
            // Nine words come before the DIB, the second being the scan count. 65535 scans of 24
            // bytes would be 1572840 bytes, where the DIB holds 192.
            Bytes p;
            for (int v : {0, 65535, 0, 0, 0, 8, 8, 0, 0}) mftest::PutU16(p, static_cast<uint16_t>(v));
            mftest::PutBytes(p, SmallDib(8, 8, 24));
            w.RecordBytes(0x0D33, p);
        }),
    });
}

// EMF sizes count bytes, with a head of 8 and a multiple of 4 required. Counts are 32 bits wide,
// so their byte sizes can wrap to something that looks small: 2^31 points of 4 bytes come to 2^33,
// which is 0 in 32 bits. A count is better compared with the room left divided by the element
// size.
TEST(HostileRecordsTest, EmfRecordSizesAndCounts) {
    robust::ExpectEachSurvives({
        Emf("record size 0", [](auto& e) { e.RecordWithSize(0, 54, Le32({5, 5})); }),
        Emf("record size 4, shorter than its head", [](auto& e) { e.RecordWithSize(4, 54, Le32({5, 5})); }),
        Emf("record size not a multiple of 4", [](auto& e) { e.RecordWithSize(15, 54, Le32({5, 5})); }),
        Emf("record size past the data", [](auto& e) { e.RecordWithSize(0x7FFFFFF0, 54, Le32({5, 5})); }),
        Emf("polygon of 2^32 - 1 points", [](auto& e) { e.RecordBytes(3, Le32({0, 0, 9, 9, 0xFFFFFFFFu, 1, 2})); }),
        Emf("polygon16 of 2^31 points", [](auto& e) { e.RecordBytes(86, Le32({0, 0, 9, 9, 0x80000000u, 0x00020001})); }),
        Emf("polypolygon whose counts overflow when summed", [](auto& e) {
            // The two counts add up to 3 in 32 bits, and exactly three points follow, so a check
            // of the sum alone would pass.
            e.RecordBytes(8, Le32({0, 0, 9, 9, 2, 6, 0x80000000u, 0x80000003u, 1, 1, 2, 2, 3, 3}));
        }),
        Emf("polypolyline16 of 2^32 - 1 polylines", [](auto& e) { e.RecordBytes(90, Le32({0, 0, 9, 9, 0xFFFFFFFFu, 3, 2})); }),
        Emf("polydraw with types past the record", [](auto& e) { e.RecordBytes(56, Le32({0, 0, 9, 9, 1000, 1, 1})); }),
        Emf("exttextout with offsets past the record", [](auto& e) {
            // The last value is the dx offset: 0xFFFFFFFC plus one entry of 4 bytes wraps to 0.
            e.RecordBytes(84, Le32({0, 0, 9, 9, 1, 0, 0, 5, 5, 0x7FFFFFFF, 0xFFFFFFF0u, 0, 0, 0, 0, 0, 0xFFFFFFFCu}));
        }),
        Emf("polytextout of 2^31 strings", [](auto& e) { e.RecordBytes(97, Le32({0, 0, 9, 9, 1, 0, 0, 0x80000000u})); }),
        Emf("region data claiming 2^28 rectangles", [](auto& e) {
            // The byte size, 2^28 x 16, is itself 0 in 32 bits, while the data has a single
            // rectangle: 32 bytes of header and 16 of rectangle make the 48 at the front.
            e.RecordBytes(75, Le32({48, 1 /* RGN_AND */, 32, 1, 0x10000000u, 0x10000000u * 16, 0, 0, 10, 10, 0, 0, 5, 5}));
        }),
        Emf("gdi comment of 2^31 bytes", [](auto& e) { e.RecordBytes(70, Le32({0x80000000u, 0x2B464D45u})); }),
        Emf("palette of 65535 entries", [](auto& e) { e.RecordBytes(49, Le32({3, 0xFFFF0300u, 0})); }),
        Emf("set palette entries past the palette", [](auto& e) {
            // Start plus count wraps to 0x7FFFFFEF, and the start alone is far past the palette's
            // 2 entries.
            e.CreatePalette(3, {0x0000FF, 0x00FF00});
            e.RecordBytes(50, Le32({3, 0xFFFFFFF0u, 0x7FFFFFFF, 0}));
        }),
        Emf("extcreatepen with 2^31 style entries", [](auto& e) {
            // 0x00010007 is a geometric pen with a user style, the kind that reads the style
            // array. 2^31 entries of 4 bytes wrap to 0, while two entries follow.
            e.RecordBytes(95, Le32({3, 0, 0, 0, 0, 0x00010007u, 5, 0, 0xFF, 0, 0x80000000u, 1, 2}));
            e.SelectObject(3);
        }),
        Emf("gradient fill with 2^31 vertices", [](auto& e) { e.RecordBytes(118, Le32({0, 0, 9, 9, 0x80000000u, 1, 0})); }),
    });
}

TEST(HostileRecordsTest, EmfObjectIndicesOutOfRange) {
    robust::ExpectEachSurvives({
        Emf("create at index 0, the metafile's own", [](auto& e) { e.CreatePen(0, 0, 1, 0); }),
        Emf("create at 2^32 - 1", [](auto& e) { e.CreatePen(0xFFFFFFFFu, 0, 1, 0); }),
        Emf("create at 65535 with 4 handles", [](auto& e) { e.CreateBrushIndirect(65535, 0, 0, 0); }),
        Emf("select 0x7FFFFFFF", [](auto& e) { e.SelectObject(0x7FFFFFFFu); }),
        Emf("select stock object 0x800000FF", [](auto& e) { e.SelectObject(0x800000FFu); }),
        Emf("delete a stock object", [](auto& e) { e.DeleteObject(0x80000000u); }),
        Emf("delete a selected brush, then fill", [](auto& e) {
            // Handle 2 is the selected brush, so the ellipse is filled after its table entry is
            // gone.
            e.DeleteObject(2);
            e.Ellipse(0, 0, 90, 90);
        }),
        Emf("select palette that is a pen", [](auto& e) { e.Record(48, {1}); }),
        Emf("fill region with a pen as brush", [](auto& e) {
            // The region is well formed, with one rectangle of 10 x 10; the fault is handle 1,
            // which is a pen.
            e.RecordBytes(71, Le32({0, 0, 9, 9, 48, 1, 32, 1, 1, 16, 0, 0, 10, 10, 0, 0, 10, 10}));
        }),
        {"65535 handles, every one created twice", [] {
             mftest::EmfBuilder e = SmallEmf(65535);
             // Index 0 belongs to the metafile, so the handles are 1 to 65534. The second pass
             // creates over entries in use with no delete between, and a table that just overwrote
             // them would leave 65534 objects behind.
             for (int pass = 0; pass < 2; ++pass)
                 for (uint32_t k = 1; k < 65535; ++k) e.CreateBrushIndirect(k, 0, k, 0);
             e.SelectObject(65534);
             e.Rectangle(0, 0, 100, 100);
             e.Eof();
             return e.Build();
         }},
    });
}

TEST(HostileRecordsTest, EmfBitmapsThatDoNotFit) {
    auto stretch = [](const char* what, Bytes dib) {
        return Emf(what, [dib](auto& e) { e.StretchDIBits(0, 0, 100, 100, 0, 0, 8, 8, dib); });
    };
    // EMR_STRETCHDIBITS whose offset/size pairs (at 48..63 of the record) are bent.
    auto bentOffsets = [](const char* what, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits) {
        return Emf(what, [=](auto& e) {
            // A complete metafile is built to borrow one correct record. The size at byte 4 of the
            // header record is where the next record starts, and that record's own size gives its
            // end. Skipping 8 bytes drops type and size, which leaves the parameters alone.
            mftest::EmfBuilder probe;
            probe.StretchDIBits(0, 0, 100, 100, 0, 0, 8, 8, SmallDib(8, 8, 24));
            Bytes whole = probe.Build();
            const size_t at = mftest::GetU32(whole, 4);  // the record after the header
            Bytes params(whole.begin() + static_cast<long>(at) + 8,
                         whole.begin() + static_cast<long>(at + mftest::GetU32(whole, at + 4)));
            // Without the 8-byte head, the fields at 48 to 63 of the record are at 40 to 55 here.
            mftest::SetU32(params, 40, offBmi);
            mftest::SetU32(params, 44, cbBmi);
            mftest::SetU32(params, 48, offBits);
            mftest::SetU32(params, 52, cbBits);
            e.RecordBytes(81, params);
        });
    };
    // The unbent values are 80, 40, 120 and 192: 80 bytes of fixed fields, a 40-byte header, then
    // 8 rows of 24 bytes. Two cases have ends that wrap: 80 + 0xFFFFFFF0 gives 64, and 0xFFFFFFF0
    // + 0x20 gives 16, so testing offset plus size in 32 bits would accept them.
    robust::ExpectEachSurvives({
        stretch("colour count 0xFFFFFFFF", BentDib(8, 32, 0xFFFFFFFFu)),
        stretch("width 2^31 - 1", BentDib(24, 4, 0x7FFFFFFF)),
        stretch("height -2^31", BentDib(24, 8, 0x80000000u)),
        stretch("header size 0xFFFFFFFF", BentDib(24, 0, 0xFFFFFFFFu)),
        stretch("bits cut short", [] { Bytes d = SmallDib(8, 8, 24); d.resize(d.size() - 50); return d; }()),
        bentOffsets("header offset past the record", 0x7FFFFFFF, 40, 80, 192),
        bentOffsets("header size wrapping the offset", 80, 0xFFFFFFF0u, 120, 192),
        bentOffsets("bits past the record", 80, 40, 0xFFFFFFF0u, 0x20),
        bentOffsets("bits larger than the record", 80, 40, 120, 0x7FFFFFFF),
        bentOffsets("header over the record head", 0, 40, 120, 192),
        Emf("bitblt with a source DIB of 2^30 x 2^30", [](auto& e) {
            // The size in bits, 24 x 2^60, is more than 2^64, so even 64-bit arithmetic wraps if
            // it multiplies before dividing by 8. A row alone is 3 x 2^30 bytes, past the range of
            // int.
            Bytes dib = SmallDib(8, 8, 24);
            mftest::SetU32(dib, 4, 1u << 30);
            mftest::SetU32(dib, 8, 1u << 30);
            e.StretchDIBits(0, 0, 100, 100, 0, 0, 1 << 30, 1 << 30, dib);
        }),
        Emf("dib pattern brush with offsets past the record", [](auto& e) {
            // 0x7FFFFFF0 + 40 is 0x80000018, which is negative as a signed 32-bit end and would
            // pass a test against the record's length.
            e.RecordBytes(94, Le32({3, 0, 0x7FFFFFF0u, 40, 0x7FFFFFF0u, 100}));
            e.SelectObject(3);
        }),
        Emf("mono brush of a cut DIB", [](auto& e) {
            // The bits are claimed to be 400 bytes long, while 8 rows of one bit per pixel, each
            // padded to 4 bytes, make 32.
            Bytes p = Le32({3, 0, 24, 40, 64, 400});
            mftest::PutBytes(p, SmallDib(8, 8, 1));
            e.RecordBytes(93, p);
            e.SelectObject(3);
        }),
    });
}

}  // namespace
// clang-format on
