// The font files of the native build: fontconfig finds them among the installed fonts and
// Wine's own folder; its answers are kept in the font table (font_table_file.h) for the
// next process, which then starts fontconfig only for a request the table lacks.
#include "text/font_map.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "input_limits.h"
#include "text/font_table_file.h"

#ifndef METAFILTER_WINE_FONT_DIR
#define METAFILTER_WINE_FONT_DIR "/usr/share/wine/fonts"
#endif

namespace gdi::text {

namespace {

// fontconfig's configuration with Wine's font folder added, made once per process.
struct FontLibrary {
    std::mutex lock;
    FcConfig* config = nullptr;
    bool tried = false;
    std::map<std::tuple<std::string, int, bool>, FontFile> found;
    bool tableRead = false;
    std::string tablePath;
    std::vector<std::string> checked;  // what the table's answers depend on, once fontconfig is up
    // Released when the process ends or the engine is unloaded, so leak checkers see
    // fontconfig's memory go. Only what the engine made: fontconfig itself stays up,
    // since a host may use it too (FcFini would end the host's configuration).
    ~FontLibrary() {
        if (config != nullptr) FcConfigDestroy(config);
    }
};

FontLibrary& Library() {
    static FontLibrary library;
    return library;
}

bool HasCacheFolder(FcConfig* config) {
    FcStrList* dirs = FcConfigGetCacheDirs(config);
    if (dirs == nullptr) return false;
    const bool any = FcStrListNext(dirs) != nullptr;
    FcStrListDone(dirs);
    return any;
}

// The system's configuration and its fonts, as FcInitLoadConfigAndFonts makes them, less
// one step of it: reading every snippet in the folder of available ones for its
// description alone, which took as long as the configuration itself and decides no match.
// When the configuration does not load or names no cache folder, fontconfig's own set-up
// is used, with its fallbacks for both.
FcConfig* LoadConfig() {
    FcConfig* config = FcConfigCreate();
    if (config != nullptr && FcConfigParseAndLoad(config, nullptr, FcTrue) && HasCacheFolder(config) &&
        FcConfigBuildFonts(config))
        return config;
    if (config != nullptr) FcConfigDestroy(config);
    return FcInitLoadConfigAndFonts();
}

FcConfig* ConfigLocked(FontLibrary& lib) {
    if (!lib.tried) {
        lib.tried = true;
        lib.config = LoadConfig();
        if (lib.config != nullptr)
            FcConfigAppFontAddDir(lib.config, reinterpret_cast<const FcChar8*>(METAFILTER_WINE_FONT_DIR));
    }
    return lib.config;
}

void AddAll(FcStrList* list, std::set<std::string>& out) {
    if (list == nullptr) return;
    while (const FcChar8* item = FcStrListNext(list)) out.insert(reinterpret_cast<const char*>(item));
    FcStrListDone(list);
}

std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// Everything the answers of this configuration depend on: its files and their folders
// (where a file may be added), the places of a user's configuration that fontconfig reads
// when they exist, its font and cache folders, and this library.
std::vector<std::string> CheckedPaths(FcConfig* config) {
    std::set<std::string> paths;
    std::set<std::string> files;
    AddAll(FcConfigGetConfigFiles(config), files);
    for (const std::string& file : files) {
        paths.insert(file);
        const std::string folder = Parent(file);
        if (!folder.empty()) paths.insert(folder);
    }
    const char* xdgConfig = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string userConfig = xdgConfig != nullptr && xdgConfig[0] == '/' ? std::string(xdgConfig)
                                   : home != nullptr && home[0] == '/'          ? std::string(home) + "/.config"
                                                                                : std::string();
    if (!userConfig.empty()) {
        paths.insert(userConfig + "/fontconfig");
        paths.insert(userConfig + "/fontconfig/fonts.conf");
        paths.insert(userConfig + "/fontconfig/conf.d");
    }
    if (home != nullptr && home[0] == '/') {
        paths.insert(std::string(home) + "/.fonts.conf");
        paths.insert(std::string(home) + "/.fonts.conf.d");
    }
    AddAll(FcConfigGetFontDirs(config), paths);
    AddAll(FcConfigGetCacheDirs(config), paths);
    paths.insert(METAFILTER_WINE_FONT_DIR);
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&CheckedPaths), &self) != 0 && self.dli_fname != nullptr &&
        self.dli_fname[0] == '/')
        paths.insert(self.dli_fname);
    std::vector<std::string> out;
    for (const std::string& p : paths)
        if (!p.empty() && p[0] == '/') out.push_back(p);
    return out;
}

// The answers of an earlier process, when its table still holds: read once, before the
// first lookup.
void ReadTableLocked(FontLibrary& lib) {
    if (lib.tableRead) return;
    lib.tableRead = true;
    lib.tablePath = FontTablePath();
    std::vector<KeptFont> kept;
    if (!ReadFontTable(lib.tablePath, &kept)) return;
    for (KeptFont& k : kept) lib.found.emplace(std::make_tuple(k.request, k.weight, k.italic), std::move(k.file));
}

// After fontconfig has given a new answer: the table of every answer so far, for the
// next process.
void WriteTableLocked(FontLibrary& lib) {
    // Past the table's size the answers are not kept, so faces named by a stranger's file
    // cannot make every later lookup write it again.
    if (lib.tablePath.empty() || lib.config == nullptr || lib.found.size() > mf_limits::kMaxKeptFontAnswers) return;
    if (lib.checked.empty()) lib.checked = CheckedPaths(lib.config);
    std::vector<KeptFont> kept;
    for (const auto& [key, file] : lib.found) kept.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), file});
    WriteFontTable(lib.tablePath, lib.checked, kept);
}

// Whether the file found lacks the weight or slant asked for. fontconfig's own rules for
// synthetic styles may already have marked the match bold or oblique, with embolden set
// or a slanting matrix added: such a match is still an upright or light file.
void NoteSynthesis(FcPattern* font, int weight, bool italic, FontFile* out) {
    int matchedWeight = FC_WEIGHT_REGULAR, matchedSlant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetInteger(font, FC_SLANT, 0, &matchedSlant);
    FcBool embolden = FcFalse;
    FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    FcMatrix* matrix = nullptr;
    const bool slanted = FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr &&
                         (matrix->xy != 0 || matrix->yx != 0);
    out->synthesizeBold = weight >= 600 && (matchedWeight < FC_WEIGHT_DEMIBOLD || embolden == FcTrue);
    out->synthesizeItalic = italic && (matchedSlant == FC_SLANT_ROMAN || slanted);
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
    int index = 0;
    // fontconfig always answers with something; only the family asked for counts.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out->path = reinterpret_cast<const char*>(file);
        out->index = index;
        out->family = reinterpret_cast<const char*>(matchedFamily);
        NoteSynthesis(match, weight, italic, out);
        ok = true;
    }
    FcPatternDestroy(match);
    return ok;
}

// The best scalable font fontconfig sorts first for the generic family.
bool ClosestLocked(FcConfig* config, const char* generic, int weight, bool italic, FontFile* out) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (sorted == nullptr) return false;
    bool ok = false;
    for (int i = 0; i < sorted->nfont && !ok; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcBool outline = FcFalse;
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        out->path = reinterpret_cast<const char*>(file);
        out->index = index;
        out->family = reinterpret_cast<const char*>(family);
        NoteSynthesis(font, weight, italic, out);
        ok = true;
    }
    FcFontSetDestroy(sorted);
    return ok;
}

}  // namespace

bool FindFontFile(const std::string& family, int weight, bool italic, FontFile* out) noexcept {
    if (weight <= 0) weight = 400;
    if (weight > 1000) weight = 1000;
    try {
        FontLibrary& lib = Library();
        std::lock_guard<std::mutex> hold(lib.lock);
        ReadTableLocked(lib);
        auto key = std::make_tuple(family, weight, italic);
        auto it = lib.found.find(key);
        if (it != lib.found.end()) {
            *out = it->second;
            return true;
        }
        FcConfig* config = ConfigLocked(lib);
        if (config == nullptr) return false;
        FontFile file;
        if (!MatchLocked(config, family, weight, italic, &file)) {
            // A family not installed is answered by the default one, which the mapper
            // also asks for by name among its later candidates: kept under that name
            // too, so it is matched once.
            auto fallbackKey = std::make_tuple(std::string(DefaultFamily()), weight, italic);
            auto known = lib.found.find(fallbackKey);
            if (known != lib.found.end()) {
                file = known->second;
            } else {
                if (!MatchLocked(config, DefaultFamily(), weight, italic, &file)) return false;
                lib.found.emplace(fallbackKey, file);
            }
        }
        lib.found.emplace(key, file);
        WriteTableLocked(lib);
        *out = file;
        return true;
    } catch (...) {
        return false;
    }
}

bool FindClosestFontFile(const std::string& windowsFace, int pitchAndFamily, int weight, bool italic,
                         FontFile* out) noexcept {
    if (weight <= 0) weight = 400;
    if (weight > 1000) weight = 1000;
    try {
        const char* generic = GenericFamily(windowsFace, pitchAndFamily);
        FontLibrary& lib = Library();
        std::lock_guard<std::mutex> hold(lib.lock);
        ReadTableLocked(lib);
        // Generic names cannot clash with a family's: the key starts with a byte no name has.
        auto key = std::make_tuple(std::string("\x01") + generic, weight, italic);
        auto it = lib.found.find(key);
        if (it != lib.found.end()) {
            *out = it->second;
            return true;
        }
        FcConfig* config = ConfigLocked(lib);
        FontFile file;
        if (config == nullptr || !ClosestLocked(config, generic, weight, italic, &file)) return false;
        lib.found.emplace(key, file);
        WriteTableLocked(lib);
        *out = file;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gdi::text
