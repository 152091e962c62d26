// Small text metafiles built in code. Each case is one picture of a few words, drawn
// one logical unit per pixel at 96 dpi (placeable header, inch 96), so that the same
// bytes can be rendered by this engine and by real GDI and the ink compared.
#ifndef METAFILTER_TESTS_TEXT_FIXTURES_H
#define METAFILTER_TESTS_TEXT_FIXTURES_H

#include <string>
#include <vector>

#include "record_builder.h"

namespace mftest {

struct FontSpec {
    int height = -20;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    int charset = 0;
    int quality = 3;  // NONANTIALIASED_QUALITY: the reference draws these without smoothing
    int pitchAndFamily = 0;
    std::string face = "Arial";
};

// A WMF whose records draw text; the constructor writes the mapping for w x h pixels.
class TextWmf {
public:
    TextWmf(int w, int h);
    TextWmf& Font(const FontSpec& f);  // creates and selects the next font object
    TextWmf& Align(int align) {
        b_.Record(0x012E, {align, 0});
        return *this;
    }
    TextWmf& BkMode(int mode) {
        b_.SetBkMode(mode);
        return *this;
    }
    TextWmf& BkColor(uint32_t c) {
        b_.SetBkColor(c);
        return *this;
    }
    TextWmf& TextColor(uint32_t c) {
        b_.SetTextColor(c);
        return *this;
    }
    TextWmf& CharExtra(int extra) {
        b_.Record(0x0108, {extra});
        return *this;
    }
    TextWmf& Justification(int extra, int count) {
        b_.Record(0x020A, {count, extra});
        return *this;
    }
    TextWmf& MoveTo(int x, int y) {
        b_.MoveTo(x, y);
        return *this;
    }
    TextWmf& TextOut(int x, int y, const std::string& s);
    // META_EXTTEXTOUT; the rectangle is written when the options ask for one.
    TextWmf& ExtTextOut(int x, int y, int options, const int rect[4], const std::string& s,
                        const std::vector<int>& dx = {});
    WmfBuilder& Builder() { return b_; }
    Bytes Build();
    int Width() const { return w_; }
    int Height() const { return h_; }

private:
    WmfBuilder b_;
    int w_, h_;
    int objects_ = 0;
};

struct TextCase {
    std::string name;
    int width;
    int height;
    Bytes wmf;
};

// Every case the text tests compare with the reference.
std::vector<TextCase> TextCases();

}  // namespace mftest

#endif
