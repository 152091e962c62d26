#include "text/realized_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <strings.h>
#include <unordered_map>

#include "gdi_diagnostics.h"
#include "playback_stats.h"
#include "text/font_map.h"
#include "text/glyph_render.h"
#include "input_limits.h"

namespace gdi::text {

namespace {

// Fonts above this em size in device pixels draw nothing: no page shows such a glyph
// and FreeType's 26.6 outlines would overflow.
constexpr double kMaxEmPixels = mf_limits::kMaxEmPixels;

// A metric in whole pixels. A font hinted at a vast logical size can give metrics far
// past any picture; they are held to 2^24 pixels, so sums of two (ascent and descent
// make the height) stay in an int.
long RoundMetric(double pixels) {
    constexpr double kMaxMetric = double(1 << 24);
    if (!(pixels == pixels)) return 0;
    return std::lround(std::clamp(pixels, -kMaxMetric, kMaxMetric));
}

// Hinting at a logical size stops here: above it the grid no longer shows.
constexpr double kMaxHintPpem = 2048.0;
// FreeType faces kept open (one per file and size), realized fonts kept with their glyphs
// (one per file, size and transform), glyphs kept per realized font and in all.
constexpr size_t kMaxSizedFaces = 24;
constexpr size_t kMaxFaceEntries = 1024;
constexpr size_t kMaxGlyphsPerFace = 2048;
constexpr size_t kMaxGlyphsInAll = 32768;

struct FaceKey {
    std::string path;
    int index;
    long ppemX, ppemY;    // 26.6
    long xx, xy, yx, yy;  // FreeType transform, 16.16
    bool smoothed, bold, italic;
    // Hinted at the logical size, then scaled by the transform; advances rounded up.
    bool logicalHinting = false;
    long deviceEmY = 0;  // the em on the device, 26.6 (what emboldening is measured by)
    bool operator==(const FaceKey&) const = default;
};

// An open FreeType face at one size. Fonts that differ only by their transform share it:
// the transform is set before each glyph is loaded (text turned letter by letter would
// otherwise open the file once per letter).
struct SizedFace {
    std::string path;
    int index = 0;
    long ppemX = 0, ppemY = 0;
    FT_Face face = nullptr;
    FT_Matrix transform{0x10000, 0, 0, 0x10000};
    bool transformSet = false;
    ~SizedFace() {
        if (face != nullptr) FT_Done_Face(face);
    }
};

}  // namespace

struct FaceEntry {
    FaceKey key;
    // Held by the open-face list alone, so that no more than its few faces stay open;
    // opened again when the list has let it go.
    std::weak_ptr<SizedFace> sized;
    bool transformed = false;
    bool listed = false;  // in the list of recent fonts (its glyphs count towards the limit)
    std::unordered_map<uint32_t, std::shared_ptr<const GlyphImage>> glyphs;
};

namespace {

// Design measures of a face in font units.
struct Design {
    double upem = 2048;
    double winAscent = 0, winDescent = 0;
    double lineGap = 0, hheaAscent = 0, hheaDescent = 0;
    double avgWidth = 0, maxWidth = 0;
    double underlinePos = 0, underlineThick = 0;
    double strikePos = 0, strikeThick = 0;
    bool fixedPitch = false;
    uint16_t firstChar = 0x20, lastChar = 0xFFFC, defaultChar = 0, breakChar = 0x20;
    bool symbol = false;
    uint32_t codePages = 1;  // OS/2 ulCodePageRange1; Latin 1 alone when the face has none
    std::vector<FT_Byte> gasp;
    // A symbol face (code page bit 31) without a Windows symbol map: its glyphs by symbol
    // code, from its Macintosh map, which such faces keep in the symbol encoding.
    std::vector<uint16_t> symbolCodes;
};

constexpr uint32_t kSymbolCodePage = 0x80000000u;

std::vector<uint16_t> ReadSymbolCodes(FT_Face face) {
    std::vector<uint16_t> codes;
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->platform_id != TT_PLATFORM_MACINTOSH || map->encoding_id != TT_MAC_ID_ROMAN) continue;
        if (FT_Set_Charmap(face, map) != 0) break;
        codes.assign(256, 0);
        for (FT_ULong c = 0x20; c < 0x100; ++c) codes[c] = static_cast<uint16_t>(FT_Get_Char_Index(face, c));
        break;
    }
    return codes;
}

// The unsized face a design was last read from, kept open: the font realized next is
// mostly of that file, which then is not opened a second time.
struct SpareFace {
    std::string path;
    int index = 0;
    FT_Face face = nullptr;
    ~SpareFace() {
        if (face != nullptr) FT_Done_Face(face);
    }
};

// FreeType is not safe for concurrent use of one library or face: every call into it
// happens under this one lock. Drawing the cached images needs no lock.
struct FreeTypeState {
    std::mutex lock;
    FT_Library library = nullptr;
    bool tried = false;
    std::list<std::shared_ptr<SizedFace>> sizedFaces;       // most recently used first
    std::list<std::shared_ptr<FaceEntry>> faces;            // most recently used first
    size_t glyphsInAll = 0;                                 // glyphs held by the listed fonts
    std::map<std::pair<std::string, int>, Design> designs;  // one per installed file
    SpareFace spare;
};

FreeTypeState& State() {
    static FreeTypeState state;
    return state;
}

FT_Library LibraryLocked(FreeTypeState& st) {
    if (!st.tried) {
        st.tried = true;
        if (FT_Init_FreeType(&st.library) != 0) st.library = nullptr;
    }
    return st.library;
}

std::string Utf8Face(const WCHAR* name) {
    std::string out;
    for (size_t i = 0; i < LF_FACESIZE && name[i] != 0; ++i) {
        uint32_t c = name[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Design ReadDesign(FT_Face face) {
    Design d;
    d.upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    d.hheaAscent = face->ascender;
    d.hheaDescent = -face->descender;
    d.lineGap = face->height - (face->ascender - face->descender);
    d.maxWidth = face->max_advance_width;
    d.underlinePos = -face->underline_position;
    d.underlineThick = face->underline_thickness;
    d.fixedPitch = FT_IS_FIXED_WIDTH(face);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF) {
        d.winAscent = os2->usWinAscent;
        d.winDescent = os2->usWinDescent;
        d.avgWidth = os2->xAvgCharWidth;
        d.strikePos = os2->yStrikeoutPosition;
        d.strikeThick = os2->yStrikeoutSize;
        d.firstChar = os2->usFirstCharIndex;
        d.lastChar = os2->usLastCharIndex;
        if (os2->version >= 1 && os2->ulCodePageRange1 != 0) d.codePages = static_cast<uint32_t>(os2->ulCodePageRange1);
    }
    if (d.winAscent + d.winDescent <= 0) {
        d.winAscent = d.hheaAscent;
        d.winDescent = d.hheaDescent;
    }
    if (d.winAscent + d.winDescent <= 0) {
        d.winAscent = d.upem * 0.8;
        d.winDescent = d.upem * 0.2;
    }
    if (d.avgWidth <= 0) d.avgWidth = d.upem / 2;
    if (d.strikeThick <= 0) {
        d.strikePos = d.upem * 0.26;
        d.strikeThick = d.underlineThick > 0 ? d.underlineThick : d.upem / 20;
    }
    if (d.underlineThick <= 0) d.underlineThick = d.upem / 20;
    return d;
}

// Whether the face's grid-fitting table allows grey-scale at this size (no table: yes).
std::vector<FT_Byte> ReadGasp(FT_Face face) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'a', 's', 'p'), 0, nullptr, &length) != 0 || length < 4 ||
        length > 4096)
        return {};
    std::vector<FT_Byte> table(length);
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'a', 's', 'p'), 0, table.data(), &length) != 0) return {};
    return table;
}

bool GaspAllowsGrey(const std::vector<FT_Byte>& table, unsigned ppem) {
    size_t length = table.size();
    if (length < 4) return true;
    unsigned ranges = (table[2] << 8) | table[3];
    for (unsigned i = 0; i < ranges && 4 + i * 4 + 4 <= length; ++i) {
        const FT_Byte* r = &table[4 + i * 4];
        unsigned maxPpem = (r[0] << 8) | r[1];
        unsigned behaviour = (r[2] << 8) | r[3];
        if (ppem <= maxPpem) return (behaviour & 0x0002) != 0;  // GASP_DOGRAY
    }
    return true;
}

void SelectCharmap(FT_Face face, bool* symbol) {
    *symbol = false;
    for (int i = 0; i < face->num_charmaps; ++i) {
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) {
            FT_Set_Charmap(face, face->charmaps[i]);
            *symbol = true;
            return;
        }
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
}

long Fixed16(double v) { return std::lround(std::clamp(v, -32767.0, 32767.0) * 65536.0); }

void KeepSpareLocked(FreeTypeState& st, std::string&& path, int index, FT_Face face) noexcept {
    if (st.spare.face != nullptr) FT_Done_Face(st.spare.face);
    st.spare.face = face;
    st.spare.path = std::move(path);
    st.spare.index = index;
}

// The spare face when it is of this file (the caller then owns it), else null.
FT_Face TakeSpareLocked(FreeTypeState& st, const std::string& path, int index) {
    if (st.spare.face == nullptr || st.spare.index != index || st.spare.path != path) return nullptr;
    FT_Face face = st.spare.face;
    st.spare.face = nullptr;
    return face;
}

std::shared_ptr<SizedFace> OpenSizedFaceLocked(FreeTypeState& st, const FaceKey& key) {
    for (auto it = st.sizedFaces.begin(); it != st.sizedFaces.end(); ++it) {
        const SizedFace& f = **it;
        if (f.index == key.index && f.ppemX == key.ppemX && f.ppemY == key.ppemY && f.path == key.path) {
            auto sized = *it;
            st.sizedFaces.splice(st.sizedFaces.begin(), st.sizedFaces, it);
            return sized;
        }
    }
    FT_Library lib = LibraryLocked(st);
    if (lib == nullptr) return nullptr;
    auto sized = std::make_shared<SizedFace>();
    sized->path = key.path;
    sized->index = key.index;
    sized->ppemX = key.ppemX;
    sized->ppemY = key.ppemY;
    sized->face = TakeSpareLocked(st, key.path, key.index);
    if (sized->face == nullptr && FT_New_Face(lib, key.path.c_str(), key.index, &sized->face) != 0) {
        sized->face = nullptr;
        return nullptr;
    }
    bool symbol = false;
    SelectCharmap(sized->face, &symbol);
    if (FT_IS_SCALABLE(sized->face)) {
        if (FT_Set_Char_Size(sized->face, std::max(key.ppemX, 1L), std::max(key.ppemY, 1L), 72, 72) != 0)
            return nullptr;
    } else if (sized->face->num_fixed_sizes > 0) {
        FT_Select_Size(sized->face, 0);
    }
    st.sizedFaces.push_front(sized);
    while (st.sizedFaces.size() > kMaxSizedFaces) st.sizedFaces.pop_back();
    return sized;
}

void DropLeastRecentFontLocked(FreeTypeState& st) {
    FaceEntry& entry = *st.faces.back();
    st.glyphsInAll -= std::min(st.glyphsInAll, entry.glyphs.size());
    entry.listed = false;
    st.faces.pop_back();
}

// The font's open face, opened again when it has left the list of open faces.
std::shared_ptr<SizedFace> SizedFaceLocked(FreeTypeState& st, FaceEntry& entry) {
    if (auto sized = entry.sized.lock()) return sized;
    auto sized = OpenSizedFaceLocked(st, entry.key);
    entry.sized = sized;
    return sized;
}

std::shared_ptr<FaceEntry> OpenFaceLocked(FreeTypeState& st, const FaceKey& key) {
    for (auto it = st.faces.begin(); it != st.faces.end(); ++it) {
        if ((*it)->key == key) {
            auto entry = *it;
            st.faces.splice(st.faces.begin(), st.faces, it);
            return entry;
        }
    }
    auto entry = std::make_shared<FaceEntry>();
    entry->key = key;
    auto sized = OpenSizedFaceLocked(st, key);
    if (!sized) return nullptr;
    entry->sized = sized;
    entry->transformed = !(key.xx == 0x10000 && key.yy == 0x10000 && key.xy == 0 && key.yx == 0);
    entry->listed = true;
    st.faces.push_front(entry);
    while (st.faces.size() > kMaxFaceEntries) DropLeastRecentFontLocked(st);
    return entry;
}

// Sets the font's transform on its shared face when another font left a different one.
void UseTransformLocked(const FaceEntry& entry, SizedFace& sized) {
    const FT_Matrix m{entry.key.xx, entry.key.xy, entry.key.yx, entry.key.yy};
    if (sized.transformSet && sized.transform.xx == m.xx && sized.transform.xy == m.xy && sized.transform.yx == m.yx &&
        sized.transform.yy == m.yy)
        return;
    FT_Matrix copy = m;
    FT_Set_Transform(sized.face, entry.transformed ? &copy : nullptr, nullptr);
    sized.transform = m;
    sized.transformSet = true;
}

// The design measures of a file, read once from an unsized face.
const Design* DesignLocked(FreeTypeState& st, const FontFile& file) {
    auto key = std::make_pair(file.path, file.index);
    auto it = st.designs.find(key);
    if (it != st.designs.end()) return &it->second;
    FT_Library lib = LibraryLocked(st);
    FT_Face face = nullptr;
    std::string path = file.path;
    if (lib == nullptr || FT_New_Face(lib, path.c_str(), file.index, &face) != 0) return nullptr;
    KeepSpareLocked(st, std::move(path), file.index, face);  // held from here on, whatever throws
    Design d = ReadDesign(face);
    if ((d.codePages & kSymbolCodePage) != 0) {
        bool hasSymbolMap = false;
        for (int i = 0; i < face->num_charmaps; ++i)
            hasSymbolMap = hasSymbolMap || face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL;
        if (!hasSymbolMap) d.symbolCodes = ReadSymbolCodes(face);
    }
    SelectCharmap(face, &d.symbol);
    d.gasp = ReadGasp(face);
    return &st.designs.emplace(key, std::move(d)).first->second;
}

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

bool RealizeFont(const LOGFONTW& lf, const Matrix& m, bool advanced, RealizedFont* out) noexcept {
    try {
        std::string face = Utf8Face(lf.lfFaceName);
        int weight = lf.lfWeight == 0 ? 400 : static_cast<int>(lf.lfWeight);
        FreeTypeState& st = State();
        std::unique_lock<std::mutex> hold(st.lock, std::defer_lock);
        // The first installed candidate that serves the character set; the first
        // installed one at all when none does.
        FontFile file;
        const Design* design = nullptr;
        bool haveAny = false, named = false;
        const std::vector<std::string> candidates = CandidateFamilies(face, lf.lfCharSet, lf.lfPitchAndFamily);
        for (size_t i = 0; i < candidates.size(); ++i) {
            const std::string& family = candidates[i];
            FontFile candidate;
            if (!FindFontFile(family, weight, lf.lfItalic != 0, &candidate) ||
                strcasecmp(candidate.family.c_str(), family.c_str()) != 0)
                continue;
            hold.lock();
            const Design* cd = DesignLocked(st, candidate);
            hold.unlock();
            if (cd == nullptr) continue;
            const bool fromName = i == 0 && !face.empty();
            if (!haveAny) file = candidate, design = cd, haveAny = true, named = fromName;
            // The Symbol face serves every set on the reference.
            if (ServesCharset(cd->codePages, lf.lfCharSet) || strcasecmp(family.c_str(), "Symbol") == 0) {
                file = candidate, design = cd, named = fromName;
                break;
            }
        }
        uint32_t match = named ? GDI_FONT_NAMED : GDI_FONT_SUBSTITUTE;
        if (!haveAny && !FindFontFile(DefaultFamily(), weight, lf.lfItalic != 0, &file)) {
            // Nothing the mapper knows is installed: any font beats text that vanishes.
            match = GDI_FONT_CLOSEST;
            if (!FindClosestFontFile(face, lf.lfPitchAndFamily, weight, lf.lfItalic != 0, &file)) {
                NoteFontUse(face, {}, GDI_FONT_MISSING);
                return false;
            }
        }
        NoteFontUse(face, file.family, match);
        hold.lock();
        if (!haveAny) design = DesignLocked(st, file);
        if (design == nullptr) return false;
        const Design& d = *design;
        bool symbol = d.symbol;

        // Height: negative is the em, positive the cell (ascent + descent), zero a default.
        double cell = d.winAscent + d.winDescent;
        double heightL = std::fabs(static_cast<double>(lf.lfHeight));
        double emL;
        if (lf.lfHeight < 0) emL = heightL;
        else if (lf.lfHeight > 0) emL = heightL * d.upem / cell;
        else emL = 16.0 * d.upem / cell;  // the default: a cell of 16 logical units

        // Escapement turns the baseline, counter-clockwise as seen on the page; upright
        // text under a mapping that flips one axis turns the other way (measured).
        double esc = static_cast<double>(lf.lfEscapement % 3600) * M_PI / 1800.0;
        if (!advanced && m.m11 * m.m22 - m.m12 * m.m21 < 0) esc = -esc;
        double orient = advanced ? static_cast<double>(lf.lfOrientation % 3600) * M_PI / 1800.0 : esc;
        // Logical directions, y down: the baseline and the glyph's up vector.
        double bx = std::cos(esc), by = -std::sin(esc);
        // Device linear map: dev = L * logical.
        double l11 = m.m11, l12 = m.m21, l21 = m.m12, l22 = m.m22;
        double sx = Length(m.m11, m.m12), sy = Length(m.m21, m.m22);
        // Upright glyphs take their scales from the diagonal alone, so a turning transform
        // shrinks them as it does on the reference; a diagonal of zero keeps the lengths.
        if (!advanced) {
            if (std::fabs(m.m11) > 1e-12) sx = std::fabs(m.m11);
            if (std::fabs(m.m22) > 1e-12) sy = std::fabs(m.m22);
        }

        double alongX, alongY, alongLen, downX, downY, downLen;
        // Glyph space (y up, one em per unit) to device (y down), as two column vectors.
        double gxX, gxY, gyX, gyY;
        // lfWidth: the average width asked for over the natural one, which is the whole
        // pixel average GDI reports for the unstretched font.
        double widthFactor = 1.0;
        if (lf.lfWidth != 0) {
            double natural = std::round(d.avgWidth * emL * sy / d.upem);
            if (natural >= 1) widthFactor = std::fabs(static_cast<double>(lf.lfWidth)) * sy / natural;
        }
        if (advanced) {
            double ox = std::cos(orient), oy = -std::sin(orient);  // glyph x axis in logical space
            // Glyph up: the x axis turned a quarter counter-clockwise on the page, which in
            // a y-down space is (x, y) -> (y, -x).
            double ux = oy, uy = -ox;
            gxX = (l11 * ox + l12 * oy) * emL * widthFactor;
            gxY = (l21 * ox + l22 * oy) * emL * widthFactor;
            gyX = (l11 * ux + l12 * uy) * emL;
            gyY = (l21 * ux + l22 * uy) * emL;
            alongX = l11 * bx + l12 * by;
            alongY = l21 * bx + l22 * by;
        } else {
            // Glyphs stay upright whatever the axes' signs and keep their shape: the font
            // is realised with the scale across the baseline on both axes, only the
            // positions follow the x scale.
            double c = std::cos(orient), s = std::sin(orient);
            gxX = c * sy * emL * widthFactor;
            gxY = -s * sy * emL * widthFactor;
            gyX = -s * sy * emL;
            gyY = -c * sy * emL;
            alongX = bx * sx;
            alongY = by * sy;
        }
        alongLen = Length(alongX, alongY);
        double ppemX = Length(gxX, gxY), ppemY = Length(gyX, gyY);
        // GM_ADVANCED under anything but a uniform scale (an exact comparison, as GDI
        // makes it) hints the font at its logical size and transforms the hinted outline:
        // the glyph axes before the em is cut to whole device pixels.
        const bool logicalHinting = advanced && !(m.m11 == m.m22 && m.m12 == 0 && m.m21 == 0);
        const double logicalGxX = gxX, logicalGxY = gxY, logicalGyX = gyX, logicalGyY = gyY;
        // The device em is whole pixels: the height through the transform is cut to whole
        // device units first (not rounded: 10 units at 96/74 draw a 12 pixel em; a little
        // slack keeps the float error of a turning transform from costing a pixel), and a
        // cell height then gives the em by the face's cell ratio, rounded.
        // Pixels per logical unit across the baseline, before the em is cut to whole pixels.
        double unitDown = emL > 0 ? ppemY / emL : 0;
        if (ppemY > 0 && emL > 0) {
            double heightD = std::floor((lf.lfHeight != 0 ? heightL : 16.0) * ppemY / emL + 1e-3);
            double target = lf.lfHeight < 0 ? heightD : std::round(heightD * d.upem / cell);
            if (target >= 1) {
                double k = target / ppemY;
                gxX *= k, gxY *= k, gyX *= k, gyY *= k, ppemX *= k, ppemY *= k;
            }
        }
        bool degenerate = !(alongLen > 0) || !(ppemX > 0) || !(ppemY > 0);
        if (degenerate) {
            ppemX = ppemY = 1;
            alongLen = 1;
            alongX = 1, alongY = 0;
            gxX = 1, gxY = 0, gyX = 0, gyY = -1;
        }
        alongX /= alongLen, alongY /= alongLen;
        downX = -gyX / ppemY, downY = -gyY / ppemY;
        downLen = degenerate ? ppemY / emL : unitDown;

        RealizedFont r;
        r.family = file.family;
        r.namedFace = named;
        r.symbolMap = symbol || !d.symbolCodes.empty();
        r.symbolCodes = d.symbolCodes.empty() ? nullptr : d.symbolCodes.data();
        r.underline = lf.lfUnderline != 0;
        r.strikeOut = lf.lfStrikeOut != 0;
        r.drawable = !degenerate && ppemY <= kMaxEmPixels && ppemX <= kMaxEmPixels;
        r.alongX = alongX, r.alongY = alongY;
        r.downX = downX, r.downY = downY;
        r.logicalToAlong = alongLen;
        r.logicalToDown = downLen;
        r.axisAligned = std::fabs(alongX - 1) < 1e-9 && std::fabs(alongY) < 1e-9 && std::fabs(downX) < 1e-9 &&
                        std::fabs(downY - 1) < 1e-9 && std::fabs(gxY) < 1e-9 && std::fabs(gyX) < 1e-9;

        double scaleY = std::min(ppemY, kMaxEmPixels) / d.upem;
        double scaleX = std::min(ppemX, kMaxEmPixels) / d.upem;
        // Design units to whole device pixels across and along the baseline. A font hinted
        // at its logical size has its metrics there, in whole logical units, then scaled.
        const double logicalEm = lf.lfHeight > 0 ? std::round(heightL * d.upem / cell) : std::round(emL);
        const double perDown = emL > 0 ? Length(logicalGyX, logicalGyY) / emL : 0;
        const double perAlong = emL > 0 ? Length(logicalGxX, logicalGxY) / emL : 0;
        auto metricY = [&](double units) {
            if (!logicalHinting) return RoundMetric(units * scaleY);
            return RoundMetric(std::round(units * logicalEm / d.upem) * perDown);
        };
        auto metricX = [&](double units) {
            if (!logicalHinting) return RoundMetric(units * scaleX);
            return RoundMetric(std::round(units * logicalEm / d.upem) * perAlong);
        };
        FontMetrics& fm = r.metrics;
        fm.ascent = static_cast<int>(metricY(d.winAscent));
        fm.descent = static_cast<int>(metricY(d.winDescent));
        fm.height = fm.ascent + fm.descent;
        fm.internalLeading = std::max(0, fm.height - static_cast<int>(std::lround(ppemY)));
        fm.externalLeading = std::max(0L, metricY(d.lineGap - (cell - (d.hheaAscent + d.hheaDescent))));
        // An explicit width is the average width reported.
        fm.aveCharWidth = lf.lfWidth != 0 && widthFactor != 1.0
                              ? static_cast<int>(std::lround(std::fabs(static_cast<double>(lf.lfWidth)) * sy))
                              : static_cast<int>(metricX(d.avgWidth));
        fm.maxCharWidth = static_cast<int>(metricX(d.maxWidth));
        fm.weight = file.synthesizeBold ? weight : std::max(weight, 400);
        fm.underlinePosition = static_cast<int>(metricY(d.underlinePos - d.underlineThick / 2));
        fm.underlineThickness = std::max(1, static_cast<int>(metricY(d.underlineThick)));
        fm.strikeoutPosition = static_cast<int>(metricY(d.strikePos));
        fm.strikeoutThickness = std::max(1, static_cast<int>(metricY(d.strikeThick)));
        fm.fixedPitch = d.fixedPitch;
        fm.firstChar = d.firstChar;
        fm.lastChar = d.lastChar;
        fm.defaultChar = d.defaultChar;
        fm.breakChar = d.breakChar;

        // The reference GDI smooths every quality but NONANTIALIASED_QUALITY, within
        // what the face's grid-fitting table allows.
        bool smoothed = lf.lfQuality != 3;
        if (!r.drawable) {
            *out = std::move(r);
            return true;
        }

        FaceKey key;
        key.path = file.path;
        key.index = file.index;
        double hintX = ppemX, hintY = ppemY;
        double toDevX = gxX, toDevY = gxY, upDevX = gyX, upDevY = gyY;
        if (logicalHinting) {
            // The logical em, whole units; past kMaxHintPpem the hinting no longer shows
            // and the rest of the scale goes to the transform.
            hintY = lf.lfHeight > 0 ? std::round(heightL * d.upem / cell) : std::round(emL);
            hintY = std::max(hintY, 1.0);
            hintX = hintY * widthFactor;
            const double cap = std::max(hintX, hintY) > kMaxHintPpem ? kMaxHintPpem / std::max(hintX, hintY) : 1.0;
            hintX *= cap, hintY *= cap;
            toDevX = logicalGxX, toDevY = logicalGxY, upDevX = logicalGyX, upDevY = logicalGyY;
        }
        key.ppemX = std::lround(hintX * 64);
        key.ppemY = std::lround(hintY * 64);
        // What is left after the scales, in FreeType's y-up output space.
        key.xx = Fixed16(toDevX / hintX);
        key.yx = Fixed16(-toDevY / hintX);
        key.xy = Fixed16(upDevX / hintY);
        key.yy = Fixed16(-upDevY / hintY);
        key.logicalHinting = logicalHinting;
        key.deviceEmY = std::lround(ppemY * 64);
        if (smoothed) smoothed = GaspAllowsGrey(d.gasp, static_cast<unsigned>(std::lround(hintY)));
        key.smoothed = smoothed;
        key.bold = file.synthesizeBold;
        key.italic = file.synthesizeItalic;
        r.smoothed = smoothed;
        r.face = OpenFaceLocked(st, key);
        if (!r.face) return false;
        hold.unlock();
        if (strcasecmp(r.family.c_str(), CjkFallbackFamily()) == 0) {
            LOGFONTW latin = lf;
            std::memset(latin.lfFaceName, 0, sizeof latin.lfFaceName);
            const char* name = DefaultFamily();
            for (size_t i = 0; name[i] != 0 && i + 1 < LF_FACESIZE; ++i)
                latin.lfFaceName[i] = static_cast<WCHAR>(name[i]);
            latin.lfCharSet = 0;  // ANSI_CHARSET
            RealizedFont alt;
            if (RealizeFont(latin, m, advanced, &alt)) r.fallback = alt.face;
        }
        *out = std::move(r);
        return true;
    } catch (...) {
        return false;
    }
}

uint32_t GlyphIndex(const RealizedFont& font, uint32_t ch) noexcept {
    if (!font.face) return 0;
    FreeTypeState& st = State();
    std::lock_guard<std::mutex> hold(st.lock);
    auto sized = SizedFaceLocked(st, *font.face);
    if (!sized) return 0;
    FT_Face face = sized->face;
    // Symbol codes (bytes of symbol text, or U+F000 + code) go through the face's own
    // table of them first.
    if (font.symbolCodes != nullptr && (ch < 0x100 || (ch >= 0xF000 && ch <= 0xF0FF))) {
        if (uint16_t g = font.symbolCodes[ch & 0xFF]) return g;
    }
    FT_UInt g = FT_Get_Char_Index(face, ch);
    if (g == 0 && font.symbolMap && ch < 0x100) g = FT_Get_Char_Index(face, 0xF000 + ch);
    if (g == 0 && ch >= 0xF000 && ch <= 0xF0FF) g = FT_Get_Char_Index(face, ch - 0xF000);
    if (g == 0 && font.fallback) {
        if (auto other = SizedFaceLocked(st, *font.fallback)) {
            FT_UInt f = FT_Get_Char_Index(other->face, ch);
            if (f != 0 && f < kFallbackGlyph) return f | kFallbackGlyph;
        }
    }
    return g;
}

std::shared_ptr<const GlyphImage> RenderGlyph(const RealizedFont& font, uint32_t glyph) noexcept {
    if ((glyph & kFallbackGlyph) != 0) {
        if (!font.fallback) return nullptr;
        RealizedFont other;
        other.face = font.fallback;
        return RenderGlyph(other, glyph & ~kFallbackGlyph);
    }
    if (!font.face) return nullptr;
    try {
        FreeTypeState& st = State();
        std::lock_guard<std::mutex> hold(st.lock);
        FaceEntry& entry = *font.face;
        auto it = entry.glyphs.find(glyph);
        if (it != entry.glyphs.end()) return it->second;
        GlyphRenderOptions options;
        options.smoothed = entry.key.smoothed;
        options.transformed = entry.transformed;
        options.turned = entry.key.xy != 0 || entry.key.yx != 0;
        options.emboldenStrength = entry.key.bold ? entry.key.deviceEmY / 24 : 0;
        options.advanceUp = entry.key.logicalHinting;
        options.oblique = entry.key.italic;
        auto image = std::make_shared<GlyphImage>();
        auto sized = SizedFaceLocked(st, entry);
        if (!sized) return nullptr;
        UseTransformLocked(entry, *sized);
        if (!RenderFaceGlyph(sized->face, glyph, options, image.get())) return nullptr;
        const bool listed = entry.listed;
        if (entry.glyphs.size() >= kMaxGlyphsPerFace) {
            if (listed) st.glyphsInAll -= std::min(st.glyphsInAll, entry.glyphs.size());
            entry.glyphs.clear();
        }
        entry.glyphs.emplace(glyph, image);
        if (listed && ++st.glyphsInAll > kMaxGlyphsInAll) {
            // Fonts not used for longest give their glyphs back, this one last.
            while (st.glyphsInAll > kMaxGlyphsInAll / 2 && st.faces.size() > 1 && st.faces.back() != font.face)
                DropLeastRecentFontLocked(st);
        }
        return image;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace gdi::text
