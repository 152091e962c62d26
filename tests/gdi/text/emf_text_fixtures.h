// EMF text records built in code: the font record in its three lengths, EXTTEXTOUTW/A,
// POLYTEXTOUTW/A and SMALLTEXTOUT with every field the test wants to bend, inside a
// picture of w x h pixels on a 96 dpi reference device.
#ifndef METAFILTER_TESTS_TEXT_EMF_TEXT_FIXTURES_H
#define METAFILTER_TESTS_TEXT_EMF_TEXT_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "record_builder.h"
#include "text_fixtures.h"

namespace mftest {

constexpr uint32_t kEmrExtCreateFontIndirectW = 82;
constexpr uint32_t kEmrExtTextOutA = 83;
constexpr uint32_t kEmrExtTextOutW = 84;
constexpr uint32_t kEmrPolyTextOutA = 96;
constexpr uint32_t kEmrPolyTextOutW = 97;
constexpr uint32_t kEmrSmallTextOut = 108;

// How much of the font record follows the LOGFONTW.
enum class FontForm { LogFont, Panose, ExDv };

// One EmrText. `text` holds UTF-16 units for the W records and bytes for the A ones.
struct EmrTextSpec {
    int x = 0, y = 0;
    std::u16string text;
    uint32_t options = 0;
    int32_t rect[4] = {0, 0, 0, 0};
    std::vector<int32_t> dx;  // written when not empty (x, y pairs with ETO_PDY)
};

// The parameters (after type and size) of the records, each field where GDI writes it.
// String and dx follow the EmrText structures, 4-byte aligned.
Bytes FontRecordParams(uint32_t index, const FontSpec& f, FontForm form);
Bytes TextRecordParams(const std::vector<EmrTextSpec>& texts, bool wide, bool poly, uint32_t graphicsMode,
                       float exScale = 0, float eyScale = 0);
Bytes SmallTextParams(int x, int y, uint32_t options, const int32_t rect[4], const std::u16string& text,
                      uint32_t graphicsMode = 1);

class TextEmf {
public:
    // The picture is w x h pixels at 96 dpi; the reference device it was recorded on
    // has `deviceDpi` pixels per inch, which are its logical units.
    explicit TextEmf(int w, int h, int deviceDpi = 96);
    TextEmf& Font(const FontSpec& f, FontForm form = FontForm::ExDv);  // creates and selects
    TextEmf& Align(uint32_t align) { return Rec(22, {static_cast<int32_t>(align)}); }
    TextEmf& BkMode(int mode) { return Rec(18, {mode}); }
    TextEmf& BkColor(uint32_t c) { return Rec(25, {static_cast<int32_t>(c)}); }
    TextEmf& TextColor(uint32_t c) { return Rec(24, {static_cast<int32_t>(c)}); }
    TextEmf& WorldTransform(float m11, float m12, float m21, float m22, float dx, float dy);
    TextEmf& ExtTextOut(const EmrTextSpec& t, bool wide = true, uint32_t graphicsMode = 1);
    TextEmf& PolyTextOut(const std::vector<EmrTextSpec>& t, bool wide = true, uint32_t graphicsMode = 1);
    TextEmf& SmallTextOut(int x, int y, uint32_t options, const int32_t rect[4], const std::u16string& text);
    EmfBuilder& Builder() { return b_; }
    Bytes Build();
    int Width() const { return w_; }
    int Height() const { return h_; }

private:
    TextEmf& Rec(uint32_t type, std::initializer_list<int32_t> words) {
        b_.Record(type, words);
        return *this;
    }
    EmfBuilder b_;
    int w_, h_;
    uint32_t fonts_ = 0;
};

struct EmfTextCase {
    std::string name;
    int width;
    int height;
    Bytes emf;
};

// The EMF cases compared with the reference.
std::vector<EmfTextCase> EmfTextCases();

}  // namespace mftest

#endif
