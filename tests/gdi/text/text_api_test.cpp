// The text calls used directly on a DC: metrics, extents, the symbol and ANSI mappings,
// the large-glyph path and the limits that keep absurd input cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gdi_surface.h"
#include "text/text_api.h"

namespace {

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), stride_((w * 3 + 3) & ~3), pixels_(static_cast<size_t>(stride_) * h, 0xFF) {
        dc_ = GdiCreateSurfaceDC(pixels_.data(), w, h, stride_, FALSE);
        SetBkMode(dc_, TRANSPARENT);
    }
    ~Canvas() {
        SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        if (font_ != nullptr) DeleteObject(font_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    void Font(int height, const char* face, int charset = ANSI_CHARSET, int quality = NONANTIALIASED_QUALITY) {
        LOGFONTW lf;
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = height;
        lf.lfCharSet = static_cast<BYTE>(charset);
        lf.lfQuality = static_cast<BYTE>(quality);
        for (size_t i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(face[i]);
        HFONT f = CreateFontIndirectW(&lf);
        SelectObject(dc_, f);
        if (font_ != nullptr) DeleteObject(font_);
        font_ = f;
    }
    void Clear() { std::fill(pixels_.begin(), pixels_.end(), 0xFF); }
    // Pixels that are not white, with their positions, for comparing two drawings.
    std::vector<int> InkPixels() const {
        std::vector<int> ink;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const uint8_t* p = &pixels_[static_cast<size_t>(y) * stride_ + x * 3];
                if (p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF) ink.push_back(y * w_ + x);
            }
        return ink;
    }

private:
    int w_, h_, stride_;
    std::vector<uint8_t> pixels_;
    HDC dc_;
    HFONT font_ = nullptr;
};

std::vector<WCHAR> Wide(const char* s) {
    std::vector<WCHAR> w;
    for (; *s; ++s) w.push_back(static_cast<uint8_t>(*s));
    return w;
}

// tmHeight and tmAveCharWidth for lfHeight -20, as real GDI under the reference set-up
// reports them (the reference renderer's fontmap command, which asks DEFAULT_CHARSET: a
// symbol face asked with ANSI_CHARSET gives way to the sans).
TEST(TextMetrics, HeightAndAverageWidthAsTheReferenceReports) {
    struct Case {
        const char* face;
        LONG height;
        LONG ave;
    };
    const Case cases[] = {
        {"Arial", 22, 12},     {"Times New Roman", 22, 11}, {"Courier New", 23, 12},  {"Calibri", 24, 10},
        {"Cambria", 26, 10},   {"Verdana", 24, 10},         {"Tahoma", 24, 12},       {"Symbol", 24, 12},
        {"Wingdings", 21, 16}, {"Webdings", 17, 19},        {"No Such Face", 22, 12},
    };
    Canvas c(10, 10);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.face);
        c.Font(-20, k.face, DEFAULT_CHARSET);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
        EXPECT_EQ(tm.tmHeight, k.height);
        EXPECT_EQ(tm.tmAveCharWidth, k.ave);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    }
}

// An explicit lfWidth is the average width GDI reports (a probe program under the
// reference set-up: Arial -20 with widths 5, 8, 11, 20, 40; Times 9 and 16; Tahoma 6 and 15).
TEST(TextMetrics, ExplicitWidthIsTheReportedAverage) {
    struct Case {
        const char* face;
        int height, width;
    };
    const Case cases[] = {{"Arial", -20, 5},  {"Arial", -20, 8},           {"Arial", -20, 11}, {"Arial", -20, 20},
                          {"Arial", -20, 40}, {"Times New Roman", -20, 9}, {"Tahoma", -18, 15}};
    Canvas c(10, 10);
    for (const Case& k : cases) {
        LOGFONTW lf;
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = k.height;
        lf.lfWidth = k.width;
        for (size_t i = 0; k.face[i] != 0; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(k.face[i]);
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(c.dc(), f);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
        EXPECT_EQ(tm.tmAveCharWidth, k.width) << k.face << " " << k.width;
        SelectObject(c.dc(), old);
        DeleteObject(f);
    }
}

// A DC's default font is the stock system font: 16 high and 7 wide, bold (a probe
// program under the reference set-up reports tmHeight 16, tmAveCharWidth 7, tmWeight 700).
TEST(TextMetrics, DefaultFontIsTheNarrowSystemFont) {
    Canvas c(10, 10);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmWeight, 700);
    LOGFONTW lf;
    ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, 16);
    EXPECT_EQ(lf.lfWidth, 7);
}

TEST(TextMetrics, ExtentUsesTheMeasuredAdvancesAndScalesWithTheMapping) {
    Canvas c(10, 10);
    c.Font(-20, "Arial");
    auto text = Wide("Hxg");
    SIZE size{};
    // 35 is the width real GDI aligned "Hxg" by (TA_RIGHT fixture).
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), text.data(), 3, &size));
    EXPECT_EQ(size.cx, 35);
    EXPECT_EQ(size.cy, 22);
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "Hxg", 3, &size));
    EXPECT_EQ(size.cx, 35);
    // Two logical units per pixel: the font is half as many pixels, measured back in
    // logical units.
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(c.dc(), 2, 2, nullptr);
    SetViewportExtEx(c.dc(), 1, 1, nullptr);
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), text.data(), 3, &size));
    EXPECT_NEAR(size.cx, 35, 2);
    EXPECT_NEAR(size.cy, 22, 2);
    EXPECT_FALSE(GetTextExtentPoint32W(c.dc(), text.data(), -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, text.data(), 3, &size));
}

// The face the font mapper picks by name, character set and pitch and family, as
// GetTextFaceW reports it on real GDI under the reference set-up (a probe program under
// Wine with the stand-in fonts): a face that cannot serve the set gives way to one that
// can, an unknown face goes by its pitch and family.
TEST(FontChoice, FaceFollowsCharsetThenPitchAndFamily) {
    struct Case {
        const char* face;
        int charset;
        int pitchAndFamily;
        const char* used;
    };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET, 0, "Arial"},
        {"Arial", DEFAULT_CHARSET, 0, "Arial"},
        {"Arial", GB2312_CHARSET, 0, "Droid Sans Fallback"},
        {"Arial", SHIFTJIS_CHARSET, 0, "Droid Sans Fallback"},
        {"Arial", HANGUL_CHARSET, 0, "Droid Sans Fallback"},
        {"Arial", CHINESEBIG5_CHARSET, 0, "Droid Sans Fallback"},
        {"Arial", THAI_CHARSET, 0, "Droid Sans Fallback"},
        {"Arial", ARABIC_CHARSET, 0, "DejaVu Sans"},
        {"Arial", HEBREW_CHARSET, 0, "Arial"},
        {"Arial", GREEK_CHARSET, 0, "Arial"},
        {"Arial", RUSSIAN_CHARSET, 0, "Arial"},
        {"Courier New", ARABIC_CHARSET, 0, "DejaVu Sans"},
        {"Calibri", HEBREW_CHARSET, 0, "Liberation Sans"},
        {"Tahoma", HEBREW_CHARSET, 0, "Liberation Sans"},
        {"Tahoma", ARABIC_CHARSET, 0, "Tahoma"},
        {"SimSun", GB2312_CHARSET, 0, "Droid Sans Fallback"},
        {"SimSun", ANSI_CHARSET, 0, "Liberation Sans"},
        {"Wingdings", ANSI_CHARSET, 0, "Liberation Sans"},
        {"Wingdings", ANSI_CHARSET, FF_ROMAN, "Liberation Serif"},
        {"Wingdings", DEFAULT_CHARSET, 0, "Wingdings"},
        {"Wingdings", SYMBOL_CHARSET, 0, "Wingdings"},
        {"Webdings", ANSI_CHARSET, 0, "Liberation Sans"},
        {"Symbol", ANSI_CHARSET, 0, "Symbol"},
        {"Symbol", GB2312_CHARSET, 0, "Symbol"},
        {"No Such Face", ANSI_CHARSET, FIXED_PITCH, "Liberation Mono"},
        {"No Such Face", ANSI_CHARSET, FF_MODERN, "Liberation Mono"},
        {"No Such Face", ANSI_CHARSET, FF_SWISS | FIXED_PITCH, "Liberation Mono"},
        {"No Such Face", ANSI_CHARSET, FF_ROMAN | VARIABLE_PITCH, "Liberation Serif"},
        {"No Such Face", DEFAULT_CHARSET, FF_ROMAN, "Liberation Serif"},
        {"No Such Face", ANSI_CHARSET, FF_SWISS, "Liberation Sans"},
        {"No Such Face", ANSI_CHARSET, FF_SCRIPT, "Liberation Sans"},
        {"No Such Face", GB2312_CHARSET, FF_MODERN, "Droid Sans Fallback"},
        {"", ANSI_CHARSET, FF_ROMAN, "Liberation Serif"},
        {"MS Sans Serif", ANSI_CHARSET, 0, "Liberation Sans"},
        {"MS Sans Serif", ANSI_CHARSET, FF_ROMAN, "Liberation Serif"},
    };
    Canvas c(8, 8);
    for (const Case& k : cases) {
        LOGFONTW lf;
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = -20;
        lf.lfCharSet = static_cast<BYTE>(k.charset);
        lf.lfPitchAndFamily = static_cast<BYTE>(k.pitchAndFamily);
        for (size_t i = 0; k.face[i] != 0; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(k.face[i]);
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(c.dc(), f);
        WCHAR used[LF_FACESIZE] = {};
        ASSERT_GT(GetTextFaceW(c.dc(), LF_FACESIZE, used), 0);
        std::string got;
        for (int i = 0; used[i] != 0; ++i) got += static_cast<char>(used[i]);
        EXPECT_EQ(got, k.used) << k.face << ", charset " << k.charset << ", pitch and family " << k.pitchAndFamily;
        SelectObject(c.dc(), old);
        DeleteObject(f);
    }
}

TEST(TextOutput, SymbolCharsetBytesUseTheSymbolRange) {
    Canvas c(60, 40);
    c.Font(-20, "Symbol", SYMBOL_CHARSET);
    ASSERT_TRUE(TextOutA(c.dc(), 5, 5, "a", 1));
    std::vector<int> fromByte = c.InkPixels();
    c.Clear();
    const WCHAR alpha[] = {0xF061};
    ASSERT_TRUE(TextOutW(c.dc(), 5, 5, alpha, 1));
    EXPECT_EQ(c.InkPixels(), fromByte);
    ASSERT_FALSE(fromByte.empty());
    c.Clear();
    c.Font(-20, "Arial");
    ASSERT_TRUE(TextOutA(c.dc(), 5, 5, "a", 1));
    EXPECT_NE(c.InkPixels(), fromByte);  // a Greek alpha, not a Latin a
}

// Every code of the symbol character map draws its glyph, whatever set the Symbol face
// was asked with: bracket pieces, summation, intersection, bullet (the reference's
// Symbol stand-in carries the Windows symbol map; these codes are in the corpus's
// formula pictures). Our Symbol face keeps those codes in its Macintosh map only.
// The CJK fallback face has no Latin letters; the faces it stands in for have them, so
// Latin text in a CJK set draws the default sans' glyphs, not missing-glyph boxes (the
// reference's stand-in draws boxes there, which is not taken for what GDI draws).
TEST(TextOutput, LatinInACjkSetDrawsTheSansGlyphs) {
    Canvas c(60, 60);
    SetTextAlign(c.dc(), TA_BASELINE);
    const WCHAR latin[] = {'A'};
    c.Font(-24, "Arial", ANSI_CHARSET, ANTIALIASED_QUALITY);
    ASSERT_TRUE(TextOutW(c.dc(), 5, 40, latin, 1));
    const std::vector<int> sans = c.InkPixels();
    ASSERT_FALSE(sans.empty());
    for (int charset : {GB2312_CHARSET, SHIFTJIS_CHARSET}) {
        c.Clear();
        c.Font(-24, "Arial", charset, ANTIALIASED_QUALITY);
        ASSERT_TRUE(TextOutW(c.dc(), 5, 40, latin, 1));
        EXPECT_EQ(c.InkPixels(), sans) << "charset " << charset;
    }
}

TEST(TextOutput, SymbolFaceDrawsEveryCodeOfItsMap) {
    const unsigned char codes[] = {0xE9, 0xEA, 0xEB, 0xE5, 0xC7, 0xB7, 0xD6, 0xF2};
    Canvas c(60, 60);
    std::vector<std::vector<int>> drawn;
    for (int charset : {SYMBOL_CHARSET, DEFAULT_CHARSET, ANSI_CHARSET}) {
        c.Font(-32, "Symbol", charset);
        for (size_t i = 0; i < sizeof codes; ++i) {
            c.Clear();
            const char byte = static_cast<char>(codes[i]);
            ASSERT_TRUE(TextOutA(c.dc(), 10, 10, &byte, 1));
            std::vector<int> ink = c.InkPixels();
            EXPECT_FALSE(ink.empty()) << "code " << int(codes[i]) << ", charset " << charset;
            if (charset == SYMBOL_CHARSET) drawn.push_back(ink);
            else EXPECT_EQ(ink, drawn[i]) << "code " << int(codes[i]) << ", charset " << charset;
        }
    }
    // Distinct glyphs, not one missing-glyph box for all.
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t k = i + 1; k < drawn.size(); ++k) EXPECT_NE(drawn[i], drawn[k]) << i << " and " << k;
}

TEST(TextOutput, AnsiTextIsDecodedByTheFontsCodePage) {
    struct Case {
        int charset;
        const char* bytes;
        WCHAR unicode;
    };
    const Case cases[] = {
        {ANSI_CHARSET, "\x80", 0x20AC},                                           // euro sign in cp1252
        {ANSI_CHARSET, "\xE9", 0x00E9},       {RUSSIAN_CHARSET, "\xC0", 0x0410},  // cyrillic A in cp1251
        {GREEK_CHARSET, "\xE1", 0x03B1},                                          // alpha in cp1253
        {EASTEUROPE_CHARSET, "\x8A", 0x0160},
    };
    Canvas c(60, 40);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bytes);
        c.Font(-20, "Arial", k.charset);
        c.Clear();
        ASSERT_TRUE(TextOutA(c.dc(), 5, 5, k.bytes, 1));
        std::vector<int> fromByte = c.InkPixels();
        c.Clear();
        ASSERT_TRUE(TextOutW(c.dc(), 5, 5, &k.unicode, 1));
        EXPECT_EQ(c.InkPixels(), fromByte);
        EXPECT_FALSE(fromByte.empty());
    }
}

TEST(TextOutput, DxArrayWinsOverTheFontsAdvances) {
    Canvas c(200, 40);
    c.Font(-20, "Arial");
    auto text = Wide("ii");
    const INT dx[] = {60, 0};
    ASSERT_TRUE(ExtTextOutW(c.dc(), 10, 5, 0, nullptr, text.data(), 2, dx));
    std::vector<int> ink = c.InkPixels();
    ASSERT_FALSE(ink.empty());
    int minX = 200, maxX = 0;
    for (int p : ink) minX = std::min(minX, p % 200), maxX = std::max(maxX, p % 200);
    EXPECT_GE(maxX - minX, 60);  // the second i sits 60 pixels after the first
}

TEST(TextOutput, UpdateCpMovesThePenByTheExtent) {
    Canvas c(200, 40);
    c.Font(-20, "Arial");
    SetTextAlign(c.dc(), TA_UPDATECP);
    MoveToEx(c.dc(), 10, 5, nullptr);
    auto text = Wide("Hxg");
    ASSERT_TRUE(TextOutW(c.dc(), 0, 0, text.data(), 3));
    POINT pt{};
    GetCurrentPositionEx(c.dc(), &pt);
    EXPECT_EQ(pt.x, 45);
    EXPECT_EQ(pt.y, 5);
    SetTextAlign(c.dc(), TA_UPDATECP | TA_RIGHT);
    ASSERT_TRUE(TextOutW(c.dc(), 0, 0, text.data(), 3));
    GetCurrentPositionEx(c.dc(), &pt);
    EXPECT_EQ(pt.x, 10);
}

TEST(TextOutput, OpaqueRectangleIsFilledEvenWithoutText) {
    Canvas c(40, 40);
    SetBkColor(c.dc(), RGB(0, 0, 255));
    RECT rc{5, 6, 15, 20};
    ASSERT_TRUE(ExtTextOutW(c.dc(), 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr));
    EXPECT_EQ(c.InkPixels().size(), 10u * 14u);
}

TEST(TextOutput, LargeGlyphsDrawFromTheirOutlineAndAbsurdSizesStayCheap) {
    Canvas c(300, 300);
    // Far above the glyph image limit: filled from the outline.
    c.Font(-1000, "Arial");
    auto text = Wide("W");
    ASSERT_TRUE(TextOutW(c.dc(), -100, -100, text.data(), 1));
    EXPECT_GT(c.InkPixels().size(), 1000u);
    // Beyond any page: nothing to draw, nothing allocated for it, no hang.
    for (int h : {-30000000, 30000000, INT32_MIN + 1}) {
        SCOPED_TRACE(h);
        c.Clear();
        c.Font(h, "Arial");
        EXPECT_TRUE(TextOutW(c.dc(), 10, 10, text.data(), 1));
        TEXTMETRICW tm;
        EXPECT_TRUE(GetTextMetricsW(c.dc(), &tm));
    }
    // A string longer than any call accepts is refused before anything is read.
    EXPECT_FALSE(ExtTextOutW(c.dc(), 0, 0, 0, nullptr, text.data(), 0x7FFFFFFF, nullptr));
    EXPECT_FALSE(TextOutW(nullptr, 0, 0, text.data(), 1));
}

// Fonts that differ only by their turn share one open face; each glyph must still be
// loaded with its own font's turn. A tall letter upright, then turned a quarter (wide),
// then another letter upright again (tall).
TEST(TextOutput, TurnedFontsOfOneSizeKeepTheirOwnTurn) {
    Canvas c(120, 120);
    HDC dc = c.dc();
    auto box = [&c](int w) {
        int x0 = w, x1 = -1, y0 = w, y1 = -1;
        for (int i : c.InkPixels()) {
            x0 = std::min(x0, i % w), x1 = std::max(x1, i % w);
            y0 = std::min(y0, i / w), y1 = std::max(y1, i / w);
        }
        return std::make_pair(x1 - x0 + 1, y1 - y0 + 1);
    };
    const struct {
        int escapement;
        WCHAR letter;
        bool tall;
    } steps[] = {{0, 'l', true}, {900, 'l', false}, {0, 'I', true}, {2700, 'I', false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.escapement);
        LOGFONTW lf{};
        lf.lfHeight = -40;
        lf.lfEscapement = lf.lfOrientation = step.escapement;
        lf.lfQuality = NONANTIALIASED_QUALITY;
        for (int i = 0; i < 5; ++i) lf.lfFaceName[i] = static_cast<WCHAR>("Arial"[i]);
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, f);
        c.Clear();
        ASSERT_TRUE(TextOutW(dc, 60, 60, &step.letter, 1));
        const auto [w, h] = box(120);
        if (step.tall) EXPECT_GT(h, 3 * w);
        else EXPECT_GT(w, 3 * h);
        SelectObject(dc, old);
        DeleteObject(f);
    }
}

TEST(TextOutput, ThreadsDrawTheSamePixels) {
    auto draw = [](std::vector<int>* out) {
        Canvas c(160, 40);
        c.Font(-18, "Times New Roman", ANSI_CHARSET, ANTIALIASED_QUALITY);
        auto text = Wide("Threads");
        for (int i = 0; i < 20; ++i) {
            c.Clear();
            TextOutW(c.dc(), 4, 4, text.data(), static_cast<int>(text.size()));
        }
        *out = c.InkPixels();
    };
    std::vector<int> alone;
    draw(&alone);
    std::vector<std::vector<int>> results(6);
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back(draw, &r);
    for (auto& t : threads) t.join();
    ASSERT_FALSE(alone.empty());
    for (const auto& r : results) EXPECT_EQ(r, alone);
}

}  // namespace
