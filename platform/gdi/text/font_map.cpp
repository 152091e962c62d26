#include "text/font_map.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <map>
#include <mutex>
#include <tuple>

#ifndef METAFILTER_WINE_FONT_DIR
#define METAFILTER_WINE_FONT_DIR "/usr/share/wine/fonts"
#endif

namespace gdi::text {

namespace {

struct Substitute {
    const char* windowsFace;
    const char* family;
};

// Measured against the reference renders: "MS Sans Serif" fell back to Liberation Sans
// there and "System" came out in Tahoma.
constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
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

// fontconfig's configuration with Wine's font folder added, made once per process.
struct FontLibrary {
    std::mutex lock;
    FcConfig* config = nullptr;
    bool tried = false;
    std::map<std::tuple<std::string, int, bool>, FontFile> found;
    // Released when the process ends, so leak checkers see fontconfig's memory go.
    ~FontLibrary() {
        if (config != nullptr) FcConfigDestroy(config);
        FcFini();
    }
};

FontLibrary& Library() {
    static FontLibrary library;
    return library;
}

FcConfig* ConfigLocked(FontLibrary& lib) {
    if (!lib.tried) {
        lib.tried = true;
        lib.config = FcInitLoadConfigAndFonts();
        if (lib.config != nullptr)
            FcConfigAppFontAddDir(lib.config, reinterpret_cast<const FcChar8*>(METAFILTER_WINE_FONT_DIR));
    }
    return lib.config;
}

bool MatchLocked(FcConfig* config, const std::string& family, int weight, bool italic, FontFile* out) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0, matchedWeight = FC_WEIGHT_REGULAR, matchedSlant = FC_SLANT_ROMAN;
    // fontconfig always answers with something; only the family asked for counts.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
        out->path = reinterpret_cast<const char*>(file);
        out->index = index;
        out->family = reinterpret_cast<const char*>(matchedFamily);
        out->synthesizeBold = weight >= 600 && matchedWeight < FC_WEIGHT_DEMIBOLD;
        out->synthesizeItalic = italic && matchedSlant == FC_SLANT_ROMAN;
        ok = true;
    }
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

const char* DefaultFamily() noexcept { return kDefaultFamily; }

const char* SubstituteFamily(const std::string& windowsFace) noexcept {
    const char* face = windowsFace.c_str();
    if (*face == '@') ++face;
    for (const Substitute& s : kSubstitutes)
        if (strcasecmp(face, s.windowsFace) == 0) return s.family;
    return nullptr;
}

std::string FamilyForFace(const std::string& windowsFace) {
    if (const char* mapped = SubstituteFamily(windowsFace)) return mapped;
    std::string face = !windowsFace.empty() && windowsFace[0] == '@' ? windowsFace.substr(1) : windowsFace;
    return face.empty() ? kDefaultFamily : face;
}

bool FindFontFile(const std::string& family, int weight, bool italic, FontFile* out) noexcept {
    if (weight <= 0) weight = 400;
    if (weight > 1000) weight = 1000;
    try {
        FontLibrary& lib = Library();
        std::lock_guard<std::mutex> hold(lib.lock);
        auto key = std::make_tuple(family, weight, italic);
        auto it = lib.found.find(key);
        if (it != lib.found.end()) {
            *out = it->second;
            return true;
        }
        FcConfig* config = ConfigLocked(lib);
        if (config == nullptr) return false;
        FontFile file;
        if (!MatchLocked(config, family, weight, italic, &file) &&
            !MatchLocked(config, kDefaultFamily, weight, italic, &file))
            return false;
        lib.found.emplace(key, file);
        *out = file;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi::text
