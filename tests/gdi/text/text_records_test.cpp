// The text and font records as the players read them: every form of the EMF records and
// the WMF layouts with odd-length strings, against what real GDI drew for the same bytes;
// and records whose offsets or counts point outside themselves, which draw nothing.
//
// Provenance of the numbers: the fixtures were written with write_text_fixtures and
// rendered by the 32-bit reference renderer (real GDI of Wine 8.0 on Debian 12) at 96 dpi.
// Boxes are the bounding boxes of its non-white pixels, hashes FNV-1a over its RGB rows,
// top row first; a hash of 0 marks a case whose pixels are only compared by their box.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_diagnostics.h"
#include "text_render.h"

namespace mftest {
namespace {

// ExpectLike allows each edge of the box one pixel of slack and compares the hash exactly, so a
// non-zero hash is the strict part of a row and the box shows where the ink went.
struct Expected {
    const char* name;
    InkBox box;
    uint64_t hash;
};

// Find looks rows up by name, so each name must exist in EmfTextCases. The three font forms and
// both device_192 rows share one box and hash, so those five pictures must agree to the pixel.
const Expected kEmfExpected[] = {
    {"font_logfont", {11, 13, 142, 32}, 0xbc036cff0cf3523aull},
    {"font_panose", {11, 13, 142, 32}, 0xbc036cff0cf3523aull},
    {"font_exdv", {11, 13, 142, 32}, 0xbc036cff0cf3523aull},
    {"dx_array", {10, 14, 113, 28}, 0x5f713111fd56b95ull},
    {"dx_pdy", {10, 0, 83, 28}, 0x4ad44053811b3498ull},
    {"eto_clipped", {12, 16, 70, 26}, 0x3a214659ef342fafull},
    {"eto_opaque", {5, 5, 150, 50}, 0x8bb2abec2f8df72cull},
    {"exttextouta", {11, 13, 69, 28}, 0xfb61f39625e22b58ull},
    {"polytextoutw", {12, 13, 126, 68}, 0x387450926f6bad61ull},
    {"flip_y_compatible", {11, 28, 42, 46}, 0x4d79f2e3a0b7262dull},
    {"flip_y_advanced", {11, 38, 42, 56}, 0xd4e643e421952d49ull},
    {"rotate_30_compatible", {45, 109, 70, 125}, 0xa888b8abfaf42c7dull},
    {"rotate_30_advanced", {38, 95, 73, 120}, 0},
    {"scale_2_compatible", {23, 32, 86, 68}, 0x558070ae1112de1cull},
    {"scale_2_advanced", {23, 32, 86, 68}, 0x558070ae1112de1cull},
    {"device_192_compatible", {11, 13, 142, 32}, 0xbc036cff0cf3523aull},
    {"device_192_advanced", {11, 13, 142, 32}, 0xbc036cff0cf3523aull},
};

// Just these names are taken from TextCases; its other cases are not looked at here.
const Expected kWmfExpected[] = {
    {"odd_textout", {11, 13, 47, 28}, 0x68bfd37f60cdee5dull},
    {"odd_exttextout_dx", {10, 14, 73, 28}, 0xdd0116608a9f3aa0ull},
    {"clipped_exttextout_dx", {12, 16, 53, 26}, 0x321a30da511345bfull},
};

// Relies on unsigned 64-bit wraparound in the multiplication. Only the bytes enter the hash, not
// the width or height, and an empty vector gives the starting constant.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

// Returns a pointer into the caller's vector, so that vector must outlive it. The first match
// wins, and an unknown name gives nullptr.
template <typename Case>
const Case* Find(const std::vector<Case>& cases, const std::string& name) {
    for (const Case& c : cases)
        if (c.name == name) return &c;
    return nullptr;
}

// ASSERT_TRUE leaves only this helper, not the calling test, so the loops go on to their next row
// after a picture that did not play.
void ExpectLike(const Picture& p, const Expected& e) {
    ASSERT_TRUE(p.played);
    InkBox got = Ink(p);
    EXPECT_NEAR(got.left, e.box.left, 1);
    EXPECT_NEAR(got.top, e.box.top, 1);
    EXPECT_NEAR(got.right, e.box.right, 1);
    EXPECT_NEAR(got.bottom, e.box.bottom, 1);
    if (e.hash != 0) {
        EXPECT_EQ(Fnv1a(p.rgb), e.hash);
    }
}

TEST(TextRecords, EmfPicturesMatchTheReference) {
    std::vector<EmfTextCase> cases = EmfTextCases();
    for (const Expected& e : kEmfExpected) {
        SCOPED_TRACE(e.name);
        const EmfTextCase* c = Find(cases, e.name);
        ASSERT_NE(c, nullptr);
        ExpectLike(RenderCase(*c), e);
    }
}

TEST(TextRecords, WmfPicturesMatchTheReference) {
    std::vector<TextCase> cases = TextCases();
    for (const Expected& e : kWmfExpected) {
        SCOPED_TRACE(e.name);
        const TextCase* c = Find(cases, e.name);
        ASSERT_NE(c, nullptr);
        ExpectLike(RenderCase(*c), e);
    }
}

TEST(TextRecords, EveryFontRecordFormDrawsTheSameFont) {
    std::vector<EmfTextCase> cases = EmfTextCases();
    Picture plain = RenderCase(*Find(cases, std::string("font_logfont")));
    // Without ink here, three blank pictures would compare equal and the test would prove nothing.
    ASSERT_NE(Ink(plain).right, 0);
    for (const char* name : {"font_panose", "font_exdv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RenderCase(*Find(cases, std::string(name))).rgb, plain.rgb);
    }
}

// The reference does not play EMR_SMALLTEXTOUT at all; GDI draws it as ExtTextOutW with
// the same point, options and rectangle and the font's own advances.
TEST(TextRecords, SmallTextOutDrawsAsExtTextOutW) {
    constexpr uint32_t kClipped = 0x0004, kOpaque = 0x0002, kNoRect = 0x0100, kSmallChars = 0x0200;
    struct Case {
        const char* name;
        uint32_t options;
    };
    const int32_t rect[4] = {12, 16, 70, 26};
    for (Case k : {Case{"bytes without rectangle", kNoRect | kSmallChars}, Case{"utf16 without rectangle", kNoRect},
                   Case{"bytes clipped", kSmallChars | kClipped}, Case{"utf16 clipped", kClipped},
                   Case{"utf16 opaque", kOpaque}}) {
        SCOPED_TRACE(k.name);
        TextEmf small(240, 72), ext(240, 72);
        small.Font(FontSpec{}).BkColor(0x00FF00).SmallTextOut(10, 10, k.options, rect, u"Small text");
        EmrTextSpec s;
        s.x = 10, s.y = 10, s.text = u"Small text";
        // These two bits describe how the small record is laid out, not how it draws, so they are
        // removed for ExtTextOutW: 0x0204 becomes 0x0004, and 0x0300 becomes 0.
        s.options = k.options & ~(kNoRect | kSmallChars);
        // The rectangle is copied only when the small record is flagged as having one; otherwise
        // the spec keeps its default.
        if (!(k.options & kNoRect)) std::copy(rect, rect + 4, s.rect);
        ext.Font(FontSpec{}).BkColor(0x00FF00).ExtTextOut(s);
        Picture a = RenderEmf(small.Build(), 240, 72), b = RenderEmf(ext.Build(), 240, 72);
        EXPECT_NE(Ink(a).right, 0);
        EXPECT_EQ(a.rgb, b.rgb);
    }
}

// Offsets in the parameters of one EXTTEXTOUTW (the record starts 8 bytes earlier), and
// of a POLYTEXTOUTW: its count of strings, then the second EmrText's string offset.
constexpr size_t kChars = 36, kOffString = 40, kOptions = 44, kOffDx = 64;
// The first EmrText starts at 32 and takes 40 bytes; the string offset lies 12 bytes into the
// second, after its point (8) and count (4), which gives 84.
constexpr size_t kPolyStrings = 28, kPolySecondString = 32 + 40 + 12;

// Reads the counters of the most recent playback, so call it right after the render it is about. A
// type that is not listed gives 0, the same as one with no malformed record. The loop stops at 64
// entries even if n is larger.
uint32_t MalformedCount(uint32_t type) {
    GdiRecordCount counts[64];
    BOOL enhanced = FALSE;
    size_t n = GdiLastPlaybackCounts(counts, 64, &enhanced);
    for (size_t i = 0; i < n && i < 64; ++i)
        if (counts[i].recordType == type) return counts[i].malformed;
    return 0;
}

TEST(TextRecords, EmfRecordsReachingOutsideThemselvesDrawNothing) {
    EmrTextSpec text;
    text.x = 10, text.y = 10, text.text = u"Text";
    text.dx = {12, 12, 12, 12};
    struct Case {
        const char* name;
        uint32_t type;
        std::function<Bytes()> params;
    };
    // One EXTTEXTOUTW, or a POLYTEXTOUTW of two strings, with one field changed.
    auto patched = [&](size_t at, uint32_t value, bool poly = false) {
        // Captures by copy because at, value and poly are gone by the time the loop below calls
        // the function.
        return [=]() {
            Bytes p = poly ? TextRecordParams({text, text}, true, true, 1) : TextRecordParams({text}, true, false, 1);
            SetU32(p, at, value);
            return p;
        };
    };
    // Offsets count from the start of the record, so the 8 bytes of type and size are added. An
    // offset of size - 4 then leaves 4 bytes for a string that needs 8, and size - 8 leaves 8
    // bytes for advances that need 16.
    const size_t size = TextRecordParams({text}, true, false, 1).size() + 8;
    const int32_t rect[4] = {0, 0, 100, 40};
    // The wrapping values look small in 32-bit arithmetic: 0xFFFFFFFE plus the 8 string bytes is
    // 6, and 0x80000001 characters doubled is 2 bytes. Option 0x2000 is ETO_PDY, which takes two
    // values per character, so the four advances fill only half of the 32 bytes asked for.
    const std::vector<Case> cases = {
        {"string past the end", kEmrExtTextOutW, patched(kOffString, static_cast<uint32_t>(size - 4))},
        {"string offset wraps", kEmrExtTextOutW, patched(kOffString, 0xFFFFFFFEu)},
        {"count past the end", kEmrExtTextOutW, patched(kChars, 200)},
        {"count wraps", kEmrExtTextOutW, patched(kChars, 0x80000001u)},
        {"advances past the end", kEmrExtTextOutW, patched(kOffDx, static_cast<uint32_t>(size - 8))},
        {"advance pairs past the end", kEmrExtTextOutW, patched(kOptions, 0x2000)},
        {"ansi count past the end", kEmrExtTextOutA,
         [&]() {
             Bytes p = TextRecordParams({text}, false, false, 1);
             SetU32(p, kChars, 100);
             return p;
         }},
        {"record shorter than its EmrText", kEmrExtTextOutW,
         [&]() {
             Bytes p = TextRecordParams({text}, true, false, 1);
             // The cut falls just after the options; the EmrText starts at 28 and would run to 68.
             p.resize(48);
             return p;
         }},
        {"more strings than the record holds", kEmrPolyTextOutW, patched(kPolyStrings, 1000, true)},
        {"second string past the end", kEmrPolyTextOutW, patched(kPolySecondString, 0x7FFFFFF0u, true)},
        {"small text past the end", kEmrSmallTextOut,
         [&]() {
             Bytes p = SmallTextParams(10, 10, 0x0100, rect, u"Text");
             // Offset 8 is the character count, behind the two coordinates: 64 is claimed for a
             // text of four.
             SetU32(p, 8, 64);
             return p;
         }},
        {"small text count wraps", kEmrSmallTextOut,
         [&]() {
             Bytes p = SmallTextParams(10, 10, 0, rect, u"Text");
             // Doubled in 32 bits this count is 0xFFFFFFFE, or -2, so an unchecked sum would end
             // before the text starts.
             SetU32(p, 8, 0xFFFFFFFFu);
             return p;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEmf t(240, 72);
        t.Font(FontSpec{});
        t.Builder().RecordBytes(c.type, c.params());
        Picture p = RenderEmf(t.Build(), 240, 72);
        // A blank picture alone could also mean the record was never looked at; the count shows it
        // was met and rejected, once per record even with two strings.
        EXPECT_EQ(MalformedCount(c.type), 1u);
        // In the case of the bad second string the first one is valid, yet it must not appear
        // either: a record is refused as a whole.
        EXPECT_EQ(Ink(p).right, 0);
    }
}

TEST(TextRecords, ShortEmfFontRecordIsRefused) {
    TextEmf t(240, 72);
    Bytes font = FontRecordParams(1, FontSpec{}, FontForm::LogFont);
    // Keeps the 4-byte handle index and 40 of the 92 bytes of a LOGFONTW, so the record ends
    // inside the face name.
    font.resize(4 + 40);
    t.Builder().RecordBytes(kEmrExtCreateFontIndirectW, font);
    // The picture is not needed; playing the file fills the counters read next.
    RenderEmf(t.Build(), 240, 72);
    EXPECT_EQ(MalformedCount(kEmrExtCreateFontIndirectW), 1u);
}

TEST(TextRecords, WmfRecordsReachingOutsideThemselvesDrawNothing) {
    constexpr uint16_t kTextOut = 0x0521, kExtTextOut = 0x0A32;
    struct Case {
        const char* name;
        uint16_t function;
        Bytes params;
    };
    auto words = [](std::initializer_list<int> w) {
        Bytes b;
        for (int v : w) PutI16(b, static_cast<int16_t>(v));
        return b;
    };
    // Takes the bytes by value and appends to its own copy. No pad byte is added, which suits the
    // even length of "Text".
    auto withText = [](Bytes b, const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return b;
    };
    // TextOut parameters are length, string, y, x; ExtTextOut ones are y, x, count, options, then
    // the rectangle if the options ask for it. So words({4}) with "Text" holds the whole string
    // but no point, and the last case has option 4 (clipped) with one word of the four its
    // rectangle needs.
    const std::vector<Case> cases = {
        {"textout length past the end", kTextOut, withText(words({40}), "Text")},
        {"textout without its point", kTextOut, withText(words({4}), "Text")},
        {"textout negative length", kTextOut, words({-2, 10, 10})},
        {"exttextout count past the end", kExtTextOut, withText(words({10, 10, 40, 0}), "Text")},
        {"exttextout negative count", kExtTextOut, withText(words({10, 10, -4, 0}), "Text")},
        {"exttextout rectangle missing", kExtTextOut, words({10, 10, 0, 4, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextWmf t(200, 60);
        t.Font(FontSpec{});
        // Goes through the builder directly, since TextWmf::TextOut and ExtTextOut derive the
        // length from the string and could not write these mismatches.
        t.Builder().RecordBytes(c.function, c.params);
        // Build also writes the end record, so it has to come after the raw record and run once
        // per fixture.
        Picture p = RenderCase(TextCase{c.name, t.Width(), t.Height(), t.Build()});
        EXPECT_EQ(MalformedCount(c.function), 1u);
        EXPECT_EQ(Ink(p).right, 0);
    }
}

}  // namespace
}  // namespace mftest
