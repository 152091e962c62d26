// The EMF text pictures compared with the reference: each record form once, and the
// graphics modes under world transforms that mirror, turn and scale.
#include "emf_text_fixtures.h"

namespace mftest {

namespace {

constexpr uint32_t kEtoOpaque = 0x0002, kEtoClipped = 0x0004, kEtoNoRect = 0x0100, kEtoSmallChars = 0x0200,
                   kEtoPdy = 0x2000;
constexpr uint32_t kCompatible = 1, kAdvanced = 2;
constexpr uint32_t kTaBaseline = 24;

EmrTextSpec Text(int x, int y, const std::u16string& s, uint32_t options = 0) {
    EmrTextSpec t;
    t.x = x;
    t.y = y;
    t.text = s;
    t.options = options;
    return t;
}

}  // namespace

std::vector<EmfTextCase> EmfTextCases() {
    std::vector<EmfTextCase> cases;
    auto add = [&](const std::string& name, TextEmf& t) {
        cases.push_back(EmfTextCase{name, t.Width(), t.Height(), t.Build()});
    };

    // The three lengths of the font record describe the same font.
    for (auto [name, form] : {std::pair{"font_logfont", FontForm::LogFont}, std::pair{"font_panose", FontForm::Panose},
                              std::pair{"font_exdv", FontForm::ExDv}}) {
        TextEmf t(240, 72);
        t.Font(FontSpec{}, form).ExtTextOut(Text(10, 10, u"Hamburgefonts"));
        add(name, t);
    }
    {
        TextEmf t(240, 72);
        EmrTextSpec s = Text(10, 10, u"ABCD");
        s.dx = {40, 10, 40, 10};
        t.Font(FontSpec{}).ExtTextOut(s);
        add("dx_array", t);
    }
    {  // x and y advances: each glyph steps down as well as along.
        TextEmf t(240, 96);
        EmrTextSpec s = Text(10, 10, u"ABCD", kEtoPdy);
        s.dx = {30, 10, 30, 10, 30, 10, 30, 10};
        t.Font(FontSpec{}).ExtTextOut(s);
        add("dx_pdy", t);
    }
    {
        TextEmf t(240, 72);
        EmrTextSpec s = Text(10, 10, u"Clipped text", kEtoClipped);
        int32_t rc[4] = {12, 16, 70, 26};
        std::copy(rc, rc + 4, s.rect);
        t.Font(FontSpec{}).ExtTextOut(s);
        add("eto_clipped", t);
    }
    {
        TextEmf t(240, 72);
        EmrTextSpec s = Text(10, 10, u"Filled", kEtoOpaque);
        int32_t rc[4] = {5, 5, 150, 50};
        std::copy(rc, rc + 4, s.rect);
        t.Font(FontSpec{}).BkColor(0x00FF00).ExtTextOut(s);
        add("eto_opaque", t);
    }
    {  // Eight-bit text in the font's code page (1252 here: e acute, pound sign).
        TextEmf t(240, 72);
        t.Font(FontSpec{}).ExtTextOut(Text(10, 10, u"Caf\u00e9 \u00a3", 0), false);
        add("exttextouta", t);
    }
    {
        TextEmf t(240, 96);
        // Each string with its advances, as GDI records them.
        EmrTextSpec first = Text(10, 10, u"First"), second = Text(60, 50, u"Second");
        first.dx = {12, 5, 7, 10, 6};
        second.dx = {13, 11, 10, 11, 11, 11};
        t.Font(FontSpec{}).PolyTextOut({first, second});
        add("polytextoutw", t);
    }
    {
        TextEmf t(240, 72);
        const int32_t none[4] = {0, 0, 0, 0};
        t.Font(FontSpec{}).SmallTextOut(10, 10, kEtoNoRect | kEtoSmallChars, none, u"Small chars");
        add("small_chars", t);
    }
    {
        TextEmf t(240, 72);
        const int32_t rc[4] = {12, 16, 70, 26};
        t.Font(FontSpec{}).SmallTextOut(10, 10, kEtoClipped, rc, u"Wide clipped");
        add("small_wide_clipped", t);
    }

    // World transforms: compatible text keeps its glyphs upright and unmirrored.
    struct Xf {
        const char* name;
        float m[6];
    };
    for (Xf x : {Xf{"flip_y", {1, 0, 0, -1, 0, 72}}, Xf{"rotate_30", {0.866f, -0.5f, 0.5f, 0.866f, 20, 100}},
                 Xf{"scale_2", {2, 0, 0, 2, 0, 0}}}) {
        for (uint32_t mode : {kCompatible, kAdvanced}) {
            TextEmf t(240, 144);
            t.WorldTransform(x.m[0], x.m[1], x.m[2], x.m[3], x.m[4], x.m[5]);
            t.Font(FontSpec{}).Align(kTaBaseline).ExtTextOut(Text(10, 30, u"Hxg"), true, mode);
            add(std::string(x.name) + (mode == kCompatible ? "_compatible" : "_advanced"), t);
        }
    }
    // A reference device of 192 dpi: its logical units are half an output pixel, and the
    // text shrinks with the picture in either graphics mode.
    for (uint32_t mode : {kCompatible, kAdvanced}) {
        TextEmf t(240, 72, 192);
        FontSpec big;
        big.height = -40;
        t.Font(big).ExtTextOut(Text(20, 20, u"Hamburgefonts"), true, mode);
        add(mode == kCompatible ? "device_192_compatible" : "device_192_advanced", t);
    }
    return cases;
}

}  // namespace mftest
