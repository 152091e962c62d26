/*
 * Serializes EMF font and text records field by field into byte buffers and strings them into a
 * whole picture. The free functions build only the parameters, without the 8 bytes of type and
 * size. The chaining methods hand those bytes to the shared builder, so records stand in call
 * order and a font, colour or transform must be set before the text that uses it. Build closes the
 * picture.
 */
#include "emf_text_fixtures.h"

namespace mftest {

namespace {

// Writes exactly `units` UTF-16 units: a shorter name is padded with zeros, a longer one is cut,
// and one that fills the field gets no terminator.
void PutFace(Bytes& p, const std::string& s, size_t units) {
    for (size_t i = 0; i < units; ++i) PutU16(p, i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}

void Align4(Bytes& b) {
    while (b.size() % 4) b.push_back(0);
}

}  // namespace

// Each form extends the one before it or branches from it: 96 bytes for LogFont, 324 for Panose
// and 360 for ExDv, index included.
Bytes FontRecordParams(uint32_t index, const FontSpec& f, FontForm form) {
    Bytes p;
    PutU32(p, index);
    for (int v : {f.height, f.width, f.escapement, f.orientation, f.weight}) PutI32(p, v);
    for (int v : {f.italic, f.underline, f.strikeOut, f.charset, 0, 0, f.quality, f.pitchAndFamily})
        PutU8(p, static_cast<uint8_t>(v));
    PutFace(p, f.face, 32);
    if (form == FontForm::LogFont) return p;
    PutFace(p, f.face, 64);  // full name
    PutFace(p, "Regular", 32);
    if (form == FontForm::Panose) {
        for (int i = 0; i < 6; ++i) PutU32(p, 0);  // version, style size, match, reserved, vendor, culture
        for (int i = 0; i < 12; ++i) PutU8(p, 0);  // PANOSE and its padding
        return p;
    }
    PutFace(p, "", 32);     // script
    PutU32(p, 0x08007664);  // design vector signature
    PutU32(p, 0);           // no axes
    return p;
}

// Fixed 40-byte entries come first, then one tail with the strings and advances. The tail is built
// first because the entries hold offsets into it. One wide "ABCD" without poly has head = 28 + 40
// = 68, so its string is at 76 and its advances at 84.
Bytes TextRecordParams(const std::vector<EmrTextSpec>& texts, bool wide, bool poly, uint32_t graphicsMode,
                       float exScale, float eyScale) {
    Bytes p;
    for (int i = 0; i < 4; ++i) PutI32(p, 0);  // bounds, unused by playback
    PutU32(p, graphicsMode);
    PutF32(p, exScale);
    PutF32(p, eyScale);
    if (poly) PutU32(p, static_cast<uint32_t>(texts.size()));
    // Offsets count from the record start, 8 bytes before these parameters.
    size_t head = p.size() + 40 * texts.size();
    Bytes tail;
    std::vector<size_t> strings, dxs;
    for (const EmrTextSpec& t : texts) {
        strings.push_back(8 + head + tail.size());
        for (char16_t c : t.text) {
            if (wide) PutU16(tail, c);
            else PutU8(tail, static_cast<uint8_t>(c));
        }
        // The entries end on a multiple of 4, so aligning within the tail also aligns the advances
        // within the record.
        Align4(tail);
        dxs.push_back(t.dx.empty() ? 0 : 8 + head + tail.size());
        for (int32_t d : t.dx) PutI32(tail, d);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const EmrTextSpec& t = texts[i];
        PutI32(p, t.x);
        PutI32(p, t.y);
        PutU32(p, static_cast<uint32_t>(t.text.size()));
        PutU32(p, static_cast<uint32_t>(strings[i]));
        PutU32(p, t.options);
        for (int32_t v : t.rect) PutI32(p, v);
        PutU32(p, static_cast<uint32_t>(dxs[i]));
    }
    PutBytes(p, tail);
    return p;
}

Bytes SmallTextParams(int x, int y, uint32_t options, const int32_t rect[4], const std::u16string& text,
                      uint32_t graphicsMode) {
    constexpr uint32_t kNoRect = 0x100, kSmallChars = 0x200;
    Bytes p;
    PutI32(p, x);
    PutI32(p, y);
    PutU32(p, static_cast<uint32_t>(text.size()));
    PutU32(p, options);
    PutU32(p, graphicsMode);
    PutF32(p, 0);
    PutF32(p, 0);
    // Without a rectangle its 16 bytes are left out, not zeroed, so the text starts at byte 28 of
    // the parameters instead of 44, and `rect` is not read.
    if (!(options & kNoRect))
        for (int i = 0; i < 4; ++i) PutI32(p, rect[i]);
    for (char16_t c : text) {
        if (options & kSmallChars) PutU8(p, static_cast<uint8_t>(c));
        else PutU16(p, c);
    }
    return p;
}

TextEmf::TextEmf(int w, int h, int deviceDpi) : w_(w), h_(h) {
    // 10 inches of the reference device on 254 mm.
    b_.header.device[0] = b_.header.device[1] = deviceDpi * 10;
    b_.header.millimeters[0] = b_.header.millimeters[1] = 254;
    // Bounds are inclusive device pixels, frame is in hundredths of a millimetre: a width of 240
    // at 192 dpi gives 479 and 6350.
    int32_t bounds[4] = {0, 0, w * deviceDpi / 96 - 1, h * deviceDpi / 96 - 1};
    int32_t frame[4] = {0, 0, w * 2540 / 96, h * 2540 / 96};
    for (int i = 0; i < 4; ++i) b_.header.bounds[i] = bounds[i], b_.header.frame[i] = frame[i];
    // Transparent background, so text paints no box behind it unless a case asks for one.
    BkMode(1);
}

TextEmf& TextEmf::Font(const FontSpec& f, FontForm form) {
    // Counting starts at 1, since handle 0 is reserved for the picture itself.
    uint32_t index = ++fonts_;
    b_.RecordBytes(kEmrExtCreateFontIndirectW, FontRecordParams(index, f, form));
    b_.SelectObject(index);
    return *this;
}

TextEmf& TextEmf::WorldTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
    Bytes p;
    for (float v : {m11, m12, m21, m22, dx, dy}) PutF32(p, v);
    b_.RecordBytes(35, p);
    return *this;
}

TextEmf& TextEmf::ExtTextOut(const EmrTextSpec& t, bool wide, uint32_t graphicsMode) {
    b_.RecordBytes(wide ? kEmrExtTextOutW : kEmrExtTextOutA, TextRecordParams({t}, wide, false, graphicsMode));
    return *this;
}

TextEmf& TextEmf::PolyTextOut(const std::vector<EmrTextSpec>& t, bool wide, uint32_t graphicsMode) {
    b_.RecordBytes(wide ? kEmrPolyTextOutW : kEmrPolyTextOutA, TextRecordParams(t, wide, true, graphicsMode));
    return *this;
}

TextEmf& TextEmf::SmallTextOut(int x, int y, uint32_t options, const int32_t rect[4], const std::u16string& text) {
    b_.RecordBytes(kEmrSmallTextOut, SmallTextParams(x, y, options, rect, text));
    return *this;
}

// Call it once, after the last record: it adds the end record to the builder. The handle count
// includes the reserved handle 0.
Bytes TextEmf::Build() {
    b_.header.nHandles = static_cast<uint16_t>(fonts_ + 1);
    b_.Eof();
    return b_.Build();
}

}  // namespace mftest
