// The font files of the browser build. There is no fontconfig there, so a table names the
// file of each family, weight and slant that the native build finds among the fonts its
// set-up installs, and chooses among a family's files as fontconfig does: the slant asked
// for first, then the nearest weight on fontconfig's scale (a tie to the heavier). A file
// lighter than demibold for a bold request, or upright for an italic one, is emboldened or
// slanted, as the native lookup has it.
#include "text/font_files_table.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "text/font_map.h"

namespace gdi::text {

namespace {

struct FontEntry {
    const char* family;
    const char* file;
    int weight;  // fontconfig's scale: 80 regular, 100 medium, 200 bold
    bool italic;
};

constexpr FontEntry kFonts[] = {
    {"Liberation Sans", "LiberationSans-Regular.ttf", 80, false},
    {"Liberation Sans", "LiberationSans-Bold.ttf", 200, false},
    {"Liberation Sans", "LiberationSans-Italic.ttf", 80, true},
    {"Liberation Sans", "LiberationSans-BoldItalic.ttf", 200, true},
    {"Liberation Serif", "LiberationSerif-Regular.ttf", 80, false},
    {"Liberation Serif", "LiberationSerif-Bold.ttf", 200, false},
    {"Liberation Serif", "LiberationSerif-Italic.ttf", 80, true},
    {"Liberation Serif", "LiberationSerif-BoldItalic.ttf", 200, true},
    {"Liberation Mono", "LiberationMono-Regular.ttf", 80, false},
    {"Liberation Mono", "LiberationMono-Bold.ttf", 200, false},
    {"Liberation Mono", "LiberationMono-Italic.ttf", 80, true},
    {"Liberation Mono", "LiberationMono-BoldItalic.ttf", 200, true},
    {"Carlito", "Carlito-Regular.ttf", 80, false},
    {"Carlito", "Carlito-Bold.ttf", 200, false},
    {"Carlito", "Carlito-Italic.ttf", 80, true},
    {"Carlito", "Carlito-BoldItalic.ttf", 200, true},
    {"Caladea", "Caladea-Regular.ttf", 80, false},
    {"Caladea", "Caladea-Bold.ttf", 200, false},
    {"Caladea", "Caladea-Italic.ttf", 80, true},
    {"Caladea", "Caladea-BoldItalic.ttf", 200, true},
    {"DejaVu Sans", "DejaVuSans.ttf", 80, false},
    {"DejaVu Sans", "DejaVuSans-Bold.ttf", 200, false},
    {"DejaVu Sans", "DejaVuSans-Oblique.ttf", 80, true},
    {"DejaVu Sans", "DejaVuSans-BoldOblique.ttf", 200, true},
    {"Droid Sans Fallback", "DroidSansFallbackFull.ttf", 80, false},
    {"Tahoma", "tahoma.ttf", 80, false},
    {"Tahoma", "tahomabd.ttf", 200, false},
    {"Symbol", "symbol.ttf", 80, false},
    {"Wingdings", "wingding.ttf", 80, false},
    {"Webdings", "webdings.ttf", 100, false},
    {"Marlett", "marlett.ttf", 100, false},
};

constexpr int kFontconfigDemibold = 180;

// fontconfig's weight for a LOGFONT (OpenType) weight: linear between the points where
// the two scales name the same weight.
double FontconfigWeight(int weight) {
    static constexpr double kPoints[][2] = {{100, 0},   {200, 40},  {300, 50},  {350, 55},
                                            {380, 75},  {400, 80},  {500, 100}, {600, 180},
                                            {700, 200}, {800, 205}, {900, 210}, {1000, 215}};
    const double w = std::clamp(weight, 100, 1000);
    for (size_t i = 1; i < std::size(kPoints); ++i)
        if (w <= kPoints[i][0])
            return kPoints[i - 1][1] + (w - kPoints[i - 1][0]) * (kPoints[i][1] - kPoints[i - 1][1]) /
                                           (kPoints[i][0] - kPoints[i - 1][0]);
    return kPoints[std::size(kPoints) - 1][1];
}

const FontEntry* ChooseEntry(const std::string& family, int weight, bool italic) {
    const FontEntry* best = nullptr;
    const double target = FontconfigWeight(weight);
    auto better = [&](const FontEntry& e) {
        if (best == nullptr) return true;
        if ((e.italic == italic) != (best->italic == italic)) return e.italic == italic;
        const double d = std::abs(e.weight - target), bestD = std::abs(best->weight - target);
        return d < bestD || (d == bestD && e.weight > best->weight);
    };
    for (const FontEntry& e : kFonts)
        if (strcasecmp(e.family, family.c_str()) == 0 && better(e)) best = &e;
    return best;
}

std::string PathOf(const FontEntry& e) { return std::string(FontFolder()) + "/" + e.file; }

bool Present(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The mapper asks for a request's candidates in order and stops at the first it finds;
// it ends a request that found none with FindClosestFontFile. So the misses since the last
// file found belong to one request, and its first miss is what it would have drawn with.
struct Wanted {
    std::mutex lock;
    std::vector<std::string> files;
    std::string pendingMiss;  // the first miss of the request under way
    void Commit() {
        if (!pendingMiss.empty() && std::find(files.begin(), files.end(), pendingMiss) == files.end())
            files.push_back(pendingMiss);
        pendingMiss.clear();
    }
};

Wanted& WantedFiles() {
    static Wanted wanted;
    return wanted;
}

bool Lookup(const std::string& family, int weight, bool italic, FontFile* out, bool noteMiss = true) noexcept {
    try {
        const FontEntry* e = ChooseEntry(family, weight, italic);
        if (e == nullptr) return false;
        const std::string path = PathOf(*e);
        Wanted& wanted = WantedFiles();
        std::lock_guard<std::mutex> hold(wanted.lock);
        if (!Present(path)) {
            if (noteMiss && wanted.pendingMiss.empty()) wanted.pendingMiss = e->file;
            return false;
        }
        wanted.Commit();
        out->path = path;
        out->index = 0;
        out->family = e->family;
        out->synthesizeBold = weight >= 600 && e->weight < kFontconfigDemibold;
        out->synthesizeItalic = italic && !e->italic;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

const char* FontFolder() noexcept { return "/fonts"; }

std::vector<std::string> TakeWantedFontFiles() {
    Wanted& wanted = WantedFiles();
    std::lock_guard<std::mutex> hold(wanted.lock);
    wanted.Commit();
    return std::exchange(wanted.files, {});
}

bool FindFontFile(const std::string& family, int weight, bool italic, FontFile* out) noexcept {
    if (weight <= 0) weight = 400;
    if (weight > 1000) weight = 1000;
    if (ChooseEntry(family, weight, italic) != nullptr) return Lookup(family, weight, italic, out);
    // A family the table does not have is answered by the default one, as the native
    // lookup answers a family that is not installed. The mapper passes over that answer
    // (another family than asked for), so it asks for no file.
    return Lookup(DefaultFamily(), weight, italic, out, false);
}

bool FindClosestFontFile(const std::string& windowsFace, int pitchAndFamily, int weight, bool italic,
                         FontFile* out) noexcept {
    const char* generic = GenericFamily(windowsFace, pitchAndFamily);
    const char* family = strcasecmp(generic, "monospace") == 0 ? "Liberation Mono"
                         : strcasecmp(generic, "serif") == 0   ? "Liberation Serif"
                                                               : DefaultFamily();
    const bool found = Lookup(family, weight <= 0 ? 400 : std::min(weight, 1000), italic, out);
    // The request found nothing: its first miss is what it asks for.
    Wanted& wanted = WantedFiles();
    std::lock_guard<std::mutex> hold(wanted.lock);
    wanted.Commit();
    return found;
}

}  // namespace gdi::text
