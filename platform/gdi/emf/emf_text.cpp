// EMF text and font records. Every string, advance array and EmrText structure is
// located through the record's own offsets and counts, and each is checked to lie inside
// the record before anything is read; a text record that fails a check draws nothing.
// The text records carry the graphics mode they were recorded in, which the text engine
// applies to the glyphs (see text_playback.h); exScale and eyScale only describe the
// recording device and change nothing on playback.
#include <cstring>
#include <vector>

#include "emf/emf_playback.h"
#include "text/text_api.h"
#include "text/text_playback.h"

namespace gdi::emf {
namespace {

constexpr size_t kLogFontBytes = 92;
constexpr size_t kEmrTextBytes = 40;
// The options that describe the record's layout rather than the drawing.
constexpr UINT kLayoutOptions = ETO_NO_RECT | ETO_SMALL_CHARS;

int GraphicsModeAt(const Record& r, size_t at) { return r.U32(at) == GM_ADVANCED ? GM_ADVANCED : GM_COMPATIBLE; }

// One EmrText, read and checked: the string's bytes and the advances stay inside the record.
struct TextRun {
    int x = 0, y = 0;
    UINT options = 0;
    RECT rect{0, 0, 0, 0};
    bool hasRect = false;
    const uint8_t* string = nullptr;
    uint32_t chars = 0;
    std::vector<INT> dx;
};

bool ReadEmrText(const Record& r, size_t at, bool wide, TextRun* run) {
    if (!r.Has(at, kEmrTextBytes)) return false;
    run->x = r.I32(at);
    run->y = r.I32(at + 4);
    run->chars = r.U32(at + 8);
    uint32_t offString = r.U32(at + 12);
    run->options = r.U32(at + 16);
    uint32_t offDx = r.U32(at + 36);
    size_t unit = wide ? 2 : 1;
    if (run->chars > r.size / unit) return false;
    if (run->chars > 0 && !r.Has(offString, run->chars * unit)) return false;
    run->string = r.data + (run->chars > 0 ? offString : 0);
    run->hasRect = (run->options & (ETO_OPAQUE | ETO_CLIPPED)) != 0 && (run->options & ETO_NO_RECT) == 0;
    if (run->hasRect) run->rect = RECT{r.I32(at + 20), r.I32(at + 24), r.I32(at + 28), r.I32(at + 32)};
    // GDI writes an advance for every character; a record without them takes the font's.
    if (run->chars > 0 && offDx != 0) {
        size_t perChar = (run->options & ETO_PDY) ? 2 : 1;
        if (run->chars > r.size / (4 * perChar) || !r.Has(offDx, run->chars * 4 * perChar)) return false;
        run->dx.resize(run->chars * perChar);
        for (size_t i = 0; i < run->dx.size(); ++i) run->dx[i] = r.I32(offDx + 4 * i);
    }
    return true;
}

void DrawRun(Playback& p, const TextRun& run, bool wide, int graphicsMode) {
    const RECT* rect = run.hasRect ? &run.rect : nullptr;
    const INT* dx = run.dx.empty() ? nullptr : run.dx.data();
    UINT options = run.options & ~kLayoutOptions;
    if (wide) {
        std::vector<WCHAR> text(run.chars);
        if (run.chars > 0) std::memcpy(text.data(), run.string, run.chars * 2);
        text::PlayTextW(p.hdc, run.x, run.y, options, rect, text.data(), run.chars, dx, graphicsMode);
    } else {
        text::PlayTextA(p.hdc, run.x, run.y, options, rect, reinterpret_cast<const char*>(run.string), run.chars, dx,
                        graphicsMode);
    }
}

// EMR_EXTTEXTOUTW/A: bounds, graphics mode, exScale, eyScale, then one EmrText.
template <bool wide>
Result ExtTextOutRec(Playback& p, const Record& r) {
    NEED(36 + kEmrTextBytes);
    TextRun run;
    if (!ReadEmrText(r, 36, wide, &run)) return Result::Malformed;
    DrawRun(p, run, wide, GraphicsModeAt(r, 24));
    return Result::Played;
}

// EMR_POLYTEXTOUTW/A: as above with a count of EmrText structures; all of them are
// checked before the first is drawn.
template <bool wide>
Result PolyTextOutRec(Playback& p, const Record& r) {
    NEED(40);
    uint32_t strings = r.U32(36);
    if (strings > (r.size - 40) / kEmrTextBytes) return Result::Malformed;
    std::vector<TextRun> runs(strings);
    for (uint32_t i = 0; i < strings; ++i)
        if (!ReadEmrText(r, 40 + kEmrTextBytes * i, wide, &runs[i])) return Result::Malformed;
    int mode = GraphicsModeAt(r, 24);
    for (const TextRun& run : runs) DrawRun(p, run, wide, mode);
    return Result::Played;
}

// EMR_SMALLTEXTOUT: a reference point, count, options, graphics mode and scales, the
// rectangle unless ETO_NO_RECT, then the characters: bytes with ETO_SMALL_CHARS (each
// one a UTF-16 unit below 256), else UTF-16. No advances.
Result SmallTextOutRec(Playback& p, const Record& r) {
    NEED(36);
    TextRun run;
    run.x = r.I32(8);
    run.y = r.I32(12);
    run.chars = r.U32(16);
    run.options = r.U32(20);
    size_t at = 36;
    if (!(run.options & ETO_NO_RECT)) {
        if (!r.Has(36, 16)) return Result::Malformed;
        run.rect = RECT{r.I32(36), r.I32(40), r.I32(44), r.I32(48)};
        run.hasRect = (run.options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        at = 52;
    }
    bool small = (run.options & ETO_SMALL_CHARS) != 0;
    size_t unit = small ? 1 : 2;
    if (run.chars > r.size / unit || !r.Has(at, run.chars * unit)) return Result::Malformed;
    const RECT* rect = run.hasRect ? &run.rect : nullptr;
    UINT options = run.options & ~kLayoutOptions;
    std::vector<WCHAR> text(run.chars);
    for (uint32_t i = 0; i < run.chars; ++i) text[i] = small ? r.data[at + i] : r.U16(at + 2 * i);
    text::PlayTextW(p.hdc, run.x, run.y, options, rect, text.data(), run.chars, nullptr, GraphicsModeAt(r, 24));
    return Result::Played;
}

// EMR_EXTCREATEFONTINDIRECTW: the index, then a LOGFONTW, alone or followed by the full
// name, style and script and a design vector, or by the PANOSE form. Only the LOGFONTW
// takes part in matching, so every form reads the same 92 bytes.
Result CreateFontRec(Playback& p, const Record& r) {
    NEED(12);
    if (!r.Has(12, kLogFontBytes)) {
        // The index is still taken, so later selections find no stale font there.
        StoreObject(p, r.U32(8), nullptr);
        return Result::Malformed;
    }
    LOGFONTW lf;
    std::memcpy(&lf, r.data + 12, sizeof lf);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    StoreObject(p, r.U32(8), CreateFontIndirectW(&lf));
    return Result::Played;
}

}  // namespace

const HandlerEntry kTextHandlers[] = {
    {16, "EMR_SETMAPPERFLAGS", Fields<SetMapperFlags, uint32_t>},
    {22, "EMR_SETTEXTALIGN", Fields<SetTextAlign, uint32_t>},
    {82, "EMR_EXTCREATEFONTINDIRECTW", CreateFontRec},
    {83, "EMR_EXTTEXTOUTA", ExtTextOutRec<false>},
    {84, "EMR_EXTTEXTOUTW", ExtTextOutRec<true>},
    {96, "EMR_POLYTEXTOUTA", PolyTextOutRec<false>},
    {97, "EMR_POLYTEXTOUTW", PolyTextOutRec<true>},
    {108, "EMR_SMALLTEXTOUT", SmallTextOutRec},
    {120, "EMR_SETTEXTJUSTIFICATION", Fields<SetTextJustification, int32_t, int32_t>},
    {0, nullptr, nullptr},
};

}  // namespace gdi::emf
