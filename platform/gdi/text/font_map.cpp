/*
 * Turns the face name, charset and pitch-and-family byte of a Windows font request into the names
 * of font families to look for. Most of it rests on one table of substitutes, searched without
 * regard to case. The candidate list starts from that table's answer and adds ever more general
 * families, while the generic name is the coarser answer for a request that needs only a kind of
 * font. The charset test stands apart and works on a face's code page bits. Nothing here changes
 * shared state, so the calls can come in any order.
 */
#include "text/font_map.h"

#include <strings.h>

namespace gdi::text {

namespace {

// Some rows map a name to itself. They matter because a null answer means that the face is not
// listed.
struct Substitute {
    const char* windowsFace;
    const char* family;
};

// Measured against the reference renders: "System" came out in Tahoma. "MS Sans Serif"
// is not among them: the reference treats it as an unknown face (serif when FF_ROMAN).
constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Calibri", "Carlito"},
    {"Calibri Light", "Carlito"},
    {"Cambria", "Caladea"},
    {"Verdana", "DejaVu Sans"},
    {"Tahoma", "Tahoma"},
    {"System", "Tahoma"},
    {"Symbol", "Symbol"},
    {"Wingdings", "Wingdings"},
    {"Webdings", "Webdings"},
    {"Liberation Sans", "Liberation Sans"},
    {"Liberation Serif", "Liberation Serif"},
    {"Liberation Mono", "Liberation Mono"},
};

constexpr const char* kDefaultFamily = "Liberation Sans";
constexpr const char* kSerifFamily = "Liberation Serif";
constexpr const char* kMonoFamily = "Liberation Mono";
constexpr const char* kCjkFamily = "Droid Sans Fallback";  // also serves Thai there
constexpr const char* kWideSansFamily = "DejaVu Sans";     // Arabic

constexpr int kShiftJisCharset = 128, kHangulCharset = 129, kJohabCharset = 130, kGb2312Charset = 134,
              kBig5Charset = 136, kThaiCharset = 222;

}  // namespace

const char* DefaultFamily() noexcept { return kDefaultFamily; }
const char* CjkFallbackFamily() noexcept { return kCjkFamily; }

// The result points to a string constant, so it outlives the argument. Whole names are compared:
// "Arial Black" does not match the "Arial" row and gives null.
const char* SubstituteFamily(const std::string& windowsFace) noexcept {
    const char* face = windowsFace.c_str();
    if (*face == '@') ++face;
    for (const Substitute& s : kSubstitutes)
        if (strcasecmp(face, s.windowsFace) == 0) return s.family;
    return nullptr;
}

// An unlisted face comes back under its own name, less one leading '@'. Both "" and "@" give the
// default family.
std::string FamilyForFace(const std::string& windowsFace) {
    if (const char* mapped = SubstituteFamily(windowsFace)) return mapped;
    std::string face = !windowsFace.empty() && windowsFace[0] == '@' ? windowsFace.substr(1) : windowsFace;
    return face.empty() ? kDefaultFamily : face;
}

// With code pages of 1, only bit 0 is set: charset 0 is served, and charset 204 is not, as 1 >> 2
// is 0.
bool ServesCharset(uint32_t codePages, int charset) noexcept {
    int bit;
    switch (charset) {
        case 0: bit = 0; break;     // ANSI: 1252
        case 238: bit = 1; break;   // EASTEUROPE: 1250
        case 204: bit = 2; break;   // RUSSIAN: 1251
        case 161: bit = 3; break;   // GREEK: 1253
        case 162: bit = 4; break;   // TURKISH: 1254
        case 177: bit = 5; break;   // HEBREW: 1255
        case 178: bit = 6; break;   // ARABIC: 1256
        case 186: bit = 7; break;   // BALTIC: 1257
        case 163: bit = 8; break;   // VIETNAMESE: 1258
        case 222: bit = 16; break;  // THAI: 874
        case 128: bit = 17; break;  // SHIFTJIS: 932
        case 134: bit = 18; break;  // GB2312: 936
        case 129: bit = 19; break;  // HANGUL: 949
        case 136: bit = 20; break;  // CHINESEBIG5: 950
        case 130: bit = 21; break;  // JOHAB: 1361
        // A charset with no bit here, such as DEFAULT_CHARSET (1), rules no face out.
        default: return true;
    }
    return (codePages >> bit) & 1u;
}

// Order is preference. "Times New Roman" with charset 128 and 0x12 gives Liberation Serif, Droid
// Sans Fallback, Liberation Sans, DejaVu Sans; the serif family that FF_ROMAN adds is a repeat and
// is dropped.
std::vector<std::string> CandidateFamilies(const std::string& windowsFace, int charset, int pitchAndFamily) {
    std::vector<std::string> out;
    // A repeat keeps its first, more preferred place.
    auto add = [&](const std::string& family) {
        for (const std::string& f : out)
            if (strcasecmp(f.c_str(), family.c_str()) == 0) return;
        out.push_back(family);
    };
    std::string face = !windowsFace.empty() && windowsFace[0] == '@' ? windowsFace.substr(1) : windowsFace;
    if (const char* mapped = SubstituteFamily(face)) add(mapped);
    else if (!face.empty()) add(face);
    // Fixed pitch is tested before FF_ROMAN, so 0x11 gives the mono family, not the serif one.
    const bool fixed = (pitchAndFamily & 0x03) == 1 || (pitchAndFamily & 0xF0) == 0x30;  // FIXED_PITCH, FF_MODERN
    add(fixed ? kMonoFamily : (pitchAndFamily & 0xF0) == 0x10 ? kSerifFamily : kDefaultFamily);  // FF_ROMAN
    // This has to come before the default family, or a Latin font would be preferred for these
    // scripts.
    if (charset == kShiftJisCharset || charset == kHangulCharset || charset == kJohabCharset ||
        charset == kGb2312Charset || charset == kBig5Charset || charset == kThaiCharset)
        add(kCjkFamily);
    add(kDefaultFamily);
    add(kWideSansFamily);
    return out;
}

const char* GenericFamily(const std::string& windowsFace, int pitchAndFamily) noexcept {
    const bool fixed = (pitchAndFamily & 0x03) == 1 || (pitchAndFamily & 0xF0) == 0x30;  // FIXED_PITCH, FF_MODERN
    // The face can decide where the byte says nothing: "Courier New" with 0 is still monospace,
    // and "Cambria" is serif through Caladea.
    const char* mapped = SubstituteFamily(windowsFace);
    if (fixed || (mapped != nullptr && strcasecmp(mapped, kMonoFamily) == 0)) return "monospace";
    const bool serif =
        (pitchAndFamily & 0xF0) == 0x10 ||  // FF_ROMAN
        (mapped != nullptr && (strcasecmp(mapped, kSerifFamily) == 0 || strcasecmp(mapped, "Caladea") == 0));
    return serif ? "serif" : "sans-serif";
}

}  // namespace gdi::text
