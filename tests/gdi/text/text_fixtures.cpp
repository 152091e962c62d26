#include "text_fixtures.h"

namespace mftest {

namespace {

constexpr int kTransparent = 1;
constexpr int kOpaque = 2;
constexpr int kEtoOpaque = 0x0002;
constexpr int kEtoClipped = 0x0004;
constexpr int kTaRight = 2, kTaCenter = 6, kTaBottom = 8, kTaBaseline = 24, kTaUpdateCp = 1;

Bytes StringParam(const std::string& s) {
    Bytes b(s.begin(), s.end());
    if (b.size() % 2) b.push_back(0);
    return b;
}

}  // namespace

TextWmf::TextWmf(int w, int h) : w_(w), h_(h) {
    b_.SetPlaceable(0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h), 96);
    b_.SetWindowOrg(0, 0);
    b_.SetWindowExt(w, h);
    b_.SetBkMode(kTransparent);
}

TextWmf& TextWmf::Font(const FontSpec& f) {
    Bytes p;
    PutI16(p, static_cast<int16_t>(f.height));
    PutI16(p, static_cast<int16_t>(f.width));
    PutI16(p, static_cast<int16_t>(f.escapement));
    PutI16(p, static_cast<int16_t>(f.orientation));
    PutI16(p, static_cast<int16_t>(f.weight));
    for (int v : {f.italic, f.underline, f.strikeOut, f.charset, 0, 0, f.quality, f.pitchAndFamily})
        PutU8(p, static_cast<uint8_t>(v));
    Bytes face(32, 0);
    for (size_t i = 0; i < f.face.size() && i < 31; ++i) face[i] = static_cast<uint8_t>(f.face[i]);
    PutBytes(p, face);
    b_.RecordBytes(0x02FB, p);
    // Nothing is deleted, so the nth object takes the nth slot of the table.
    b_.SelectObject(objects_++);
    return *this;
}

TextWmf& TextWmf::TextOut(int x, int y, const std::string& s) {
    Bytes p;
    PutI16(p, static_cast<int16_t>(s.size()));
    PutBytes(p, StringParam(s));
    PutI16(p, static_cast<int16_t>(y));
    PutI16(p, static_cast<int16_t>(x));
    b_.RecordBytes(0x0521, p);
    return *this;
}

TextWmf& TextWmf::ExtTextOut(int x, int y, int options, const int rect[4], const std::string& s,
                             const std::vector<int>& dx) {
    Bytes p;
    PutI16(p, static_cast<int16_t>(y));
    PutI16(p, static_cast<int16_t>(x));
    PutI16(p, static_cast<int16_t>(s.size()));
    PutU16(p, static_cast<uint16_t>(options));
    if (options & (kEtoOpaque | kEtoClipped))
        for (int i = 0; i < 4; ++i) PutI16(p, static_cast<int16_t>(rect[i]));
    PutBytes(p, StringParam(s));
    for (int d : dx) PutI16(p, static_cast<int16_t>(d));
    b_.RecordBytes(0x0A32, p);
    return *this;
}

Bytes TextWmf::Build() {
    b_.mtNoObjects = static_cast<uint16_t>(objects_);
    b_.Eof();
    return b_.Build();
}

std::vector<TextCase> TextCases() {
    std::vector<TextCase> cases;
    auto add = [&](const std::string& name, TextWmf& t) {
        cases.push_back(TextCase{name, t.Width(), t.Height(), t.Build()});
    };
    const int none[4] = {0, 0, 0, 0};

    // Alignment: one reference point, each horizontal and vertical rule.
    struct AlignCase {
        const char* name;
        int align;
    };
    for (AlignCase a :
         {AlignCase{"align_left_top", 0}, AlignCase{"align_right_top", kTaRight},
          AlignCase{"align_center_top", kTaCenter}, AlignCase{"align_left_baseline", kTaBaseline},
          AlignCase{"align_left_bottom", kTaBottom}, AlignCase{"align_center_baseline", kTaCenter | kTaBaseline},
          AlignCase{"align_right_bottom", kTaRight | kTaBottom}}) {
        TextWmf t(200, 80);
        t.Font(FontSpec{}).Align(a.align).TextOut(100, 40, "Hxg");
        add(a.name, t);
    }

    // Heights: em height, cell height, and the faces the reference substitutes.
    struct FaceCase {
        const char* name;
        int height;
        const char* face;
    };
    for (FaceCase f : {FaceCase{"arial_em20", -20, "Arial"}, FaceCase{"arial_cell20", 20, "Arial"},
                       FaceCase{"arial_em48", -48, "Arial"}, FaceCase{"times_em20", -20, "Times New Roman"},
                       FaceCase{"courier_em20", -20, "Courier New"}, FaceCase{"unknown_face_em20", -20, "No Such Face"},
                       FaceCase{"calibri_em20", -20, "Calibri"}, FaceCase{"tahoma_em20", -20, "Tahoma"}}) {
        TextWmf t(260, 80);
        FontSpec spec;
        spec.height = f.height;
        spec.face = f.face;
        t.Font(spec).TextOut(10, 10, "Hamburgefonts");
        add(f.name, t);
    }

    // Escapement: tenths of a degree, counter-clockwise on the page.
    for (int esc : {900, 450, 2700, 1800}) {
        TextWmf t(160, 160);
        FontSpec spec;
        spec.escapement = esc;
        spec.orientation = esc;
        t.Font(spec).TextOut(80, 80, "Rotated");
        add("escapement_" + std::to_string(esc), t);
    }

    {  // A dx array places every glyph, whatever the font's advances.
        TextWmf t(200, 60);
        t.Font(FontSpec{}).ExtTextOut(10, 10, 0, none, "ABCD", {40, 10, 40, 10});
        add("dx_array", t);
    }
    {  // Opaque background behind the glyph cells.
        TextWmf t(200, 60);
        t.Font(FontSpec{}).BkMode(kOpaque).BkColor(0x0000FF).TextOut(10, 10, "Opaque");
        add("bk_opaque", t);
    }
    {  // ETO_OPAQUE fills the rectangle with the background colour before the text.
        TextWmf t(200, 60);
        const int rc[4] = {5, 5, 150, 50};
        t.Font(FontSpec{}).BkColor(0x00FF00).ExtTextOut(10, 10, kEtoOpaque, rc, "Filled");
        add("eto_opaque", t);
    }
    {  // ETO_CLIPPED cuts the glyphs at the rectangle.
        TextWmf t(200, 60);
        const int rc[4] = {10, 15, 60, 25};
        t.Font(FontSpec{}).ExtTextOut(10, 10, kEtoClipped, rc, "Clipped text");
        add("eto_clipped", t);
    }
    {  // Underline and strike-out lines span the text's advance.
        TextWmf t(200, 60);
        FontSpec spec;
        spec.underline = 1;
        t.Font(spec).TextOut(10, 10, "Under");
        add("underline", t);
    }
    {
        TextWmf t(200, 60);
        FontSpec spec;
        spec.strikeOut = 1;
        t.Font(spec).TextOut(10, 10, "Strike");
        add("strikeout", t);
    }
    {  // Bold and italic pick the bold and italic faces.
        TextWmf t(220, 60);
        FontSpec spec;
        spec.weight = 700;
        t.Font(spec).TextOut(10, 10, "Bold text");
        add("bold", t);
    }
    {
        TextWmf t(220, 60);
        FontSpec spec;
        spec.italic = 1;
        t.Font(spec).TextOut(10, 10, "Italic text");
        add("italic", t);
    }
    {  // A width stretches the glyphs horizontally.
        TextWmf t(300, 60);
        FontSpec spec;
        spec.width = 20;
        t.Font(spec).TextOut(10, 10, "Wide");
        add("width_20", t);
    }
    {  // Symbol charset: 8-bit codes go through the font's symbol cmap.
        TextWmf t(200, 60);
        FontSpec spec;
        spec.face = "Symbol";
        spec.charset = 2;
        t.Font(spec).TextOut(10, 10, "abgdp");
        add("symbol", t);
    }
    {  // Character extra and justification widen the advances.
        TextWmf t(260, 60);
        t.Font(FontSpec{}).CharExtra(6).TextOut(10, 10, "Spaced");
        add("char_extra", t);
    }
    {
        TextWmf t(260, 60);
        t.Font(FontSpec{}).Justification(40, 2).TextOut(10, 10, "a b c");
        add("justification", t);
    }
    {  // TA_UPDATECP: the second string starts where the first ended.
        TextWmf t(260, 60);
        t.Font(FontSpec{}).Align(kTaUpdateCp).MoveTo(10, 10).TextOut(0, 0, "First").TextOut(0, 0, "Second");
        add("update_cp", t);
    }
    {  // ANSI text is cp1252: 0x80 is the euro sign, 0xE9 e acute.
        TextWmf t(200, 60);
        t.Font(FontSpec{}).TextOut(10, 10, std::string("\x80\xE9\xFC", 3));
        add("cp1252", t);
    }
    // Quality: smoothing or not.
    struct QualityCase {
        const char* name;
        int quality;
    };
    for (QualityCase q : {QualityCase{"quality_default", 0}, QualityCase{"quality_antialiased", 4},
                          QualityCase{"quality_cleartype", 5}}) {
        TextWmf t(200, 60);
        FontSpec spec;
        spec.quality = q.quality;
        t.Font(spec).TextOut(10, 10, "Smooth");
        add(q.name, t);
    }
    {  // Smoothing blends the text colour into what is below: large glyphs, colours.
        TextWmf t(200, 70);
        FontSpec spec;
        spec.quality = 4;
        spec.height = -48;
        t.Font(spec).TextOut(10, 5, "Sm@");
        add("aa_large", t);
    }
    struct BlendCase {
        const char* name;
        uint32_t text;
        uint32_t bk;
    };
    for (BlendCase c :
         {BlendCase{"aa_red_on_black", 0x0000FF, 0x000000}, BlendCase{"aa_grey_on_white", 0x808080, 0xFFFFFF},
          BlendCase{"aa_white_on_blue", 0xFFFFFF, 0xFF0000}, BlendCase{"aa_teal_on_orange", 0x808000, 0x0080FF}}) {
        TextWmf t(200, 70);
        FontSpec spec;
        spec.quality = 4;
        spec.height = -48;
        const int rc[4] = {0, 0, 200, 70};
        t.Font(spec).TextColor(c.text).BkColor(c.bk).ExtTextOut(10, 5, kEtoOpaque, rc, "Sm@");
        add(c.name, t);
    }
    {  // Height 0 asks for the default size.
        TextWmf t(200, 60);
        FontSpec spec;
        spec.height = 0;
        t.Font(spec).TextOut(10, 10, "Default");
        add("height_zero", t);
    }
    {  // A y axis pointing up: the glyphs stay upright, the text goes where y says.
        TextWmf t(200, 80);
        t.Builder().SetWindowOrg(0, 80);
        t.Builder().SetWindowExt(200, -80);
        t.Font(FontSpec{}).TextOut(10, 60, "Upright");
        add("y_up_mapping", t);
    }
    {  // Logical units twice the pixel: the font scales with the mapping.
        TextWmf t(200, 80);
        t.Builder().SetWindowExt(400, 160);
        t.Font(FontSpec{}).TextOut(20, 20, "Mapped");
        add("mapped_half", t);
    }
    {  // 96 pixels for 74 units: heights cut to whole pixels before the em is derived.
        struct Scaled {
            const char* name;
            int height;
        } scaled[] = {{"mapped_74dpi_em10", -10}, {"mapped_74dpi_cell16", 16}, {"mapped_74dpi_em17", -17}};
        for (const Scaled& c : scaled) {
            TextWmf t(300, 96);
            t.Builder().SetWindowExt(231, 74);
            FontSpec f;
            f.height = c.height;
            t.Font(f).TextOut(5, 5, "Scaled heights here");
            add(c.name, t);
        }
    }
    {  // Odd lengths: the pad byte sits between the string and what follows it.
        TextWmf t(200, 60);
        t.Font(FontSpec{}).TextOut(10, 10, "Odd");
        add("odd_textout", t);
    }
    {
        TextWmf t(200, 60);
        t.Font(FontSpec{}).ExtTextOut(10, 10, 0, none, "ABC", {40, 10, 40});
        add("odd_exttextout_dx", t);
    }
    {
        TextWmf t(200, 60);
        const int rc[4] = {12, 16, 60, 26};
        t.Font(FontSpec{}).ExtTextOut(10, 10, kEtoClipped, rc, "Clip", {20, 20, 20, 20});
        add("clipped_exttextout_dx", t);
    }
    return cases;
}

}  // namespace mftest
