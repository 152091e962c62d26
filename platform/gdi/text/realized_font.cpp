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
#include "text/font_geometry.h"
#include "text/font_map.h"
#include "text/glyph_render.h"
#include "input_limits.h"
#include "playback_budget.h"

namespace gdi::text {

namespace {

// FreeType faces kept open (one per file and size), realized fonts kept with their glyphs
// (one per file, size and transform), and the bytes of glyphs kept in all: a glyph may be
// a few bytes or most of a megabyte, so they are counted by size.
constexpr size_t kMaxSizedFaces = 24;
constexpr size_t kMaxFaceEntries = 1024;
constexpr size_t kMaxGlyphBytesInAll = mf_limits::kMaxGlyphCacheBytes;

struct FaceKey {
    std::string path;
    int index;
    long ppemX, ppemY;    // 26.6
    long xx, xy, yx, yy;  // FreeType transform, 16.16
    bool smoothed, bold, italic;
    // Hinted at one size (the logical one, or the natural width of a stretched font),
    // then scaled by the transform; advances rounded up.
    bool scaledAfterHinting = false;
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
    bool listed = false;  // in the list of recent fonts; only listed fonts keep glyphs
    std::unordered_map<uint32_t, std::shared_ptr<const GlyphImage>> glyphs;
    size_t glyphBytes = 0;
};

namespace {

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
    size_t glyphBytesInAll = 0;                                 // glyph bytes held by the listed fonts
    std::map<std::pair<std::string, int>, FaceDesign> designs;  // one per installed file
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

FaceDesign ReadDesign(FT_Face face) {
    FaceDesign d;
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

// The face's grid-fitting table, which says where grey-scale is allowed.
std::vector<uint8_t> ReadGasp(FT_Face face) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'a', 's', 'p'), 0, nullptr, &length) != 0 || length < 4 ||
        length > 4096)
        return {};
    std::vector<uint8_t> table(length);
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'a', 's', 'p'), 0, table.data(), &length) != 0) return {};
    return table;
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

// What one cached glyph holds, its map node included.
size_t GlyphBytes(const GlyphImage& g) {
    return sizeof(GlyphImage) + 64 + g.coverage.capacity() + g.points.capacity() * sizeof(raster::PointFx) +
           g.counts.capacity() * sizeof(int);
}

void ForgetGlyphsLocked(FreeTypeState& st, FaceEntry& entry) {
    if (entry.listed) st.glyphBytesInAll -= std::min(st.glyphBytesInAll, entry.glyphBytes);
    entry.glyphs.clear();
    entry.glyphBytes = 0;
}

// The font leaves the list and gives its glyphs back (those being drawn stay alive with
// their drawer); a font still selected somewhere renders its glyphs afresh from then on.
void DropLeastRecentFontLocked(FreeTypeState& st) {
    FaceEntry& entry = *st.faces.back();
    ForgetGlyphsLocked(st, entry);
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
const FaceDesign* DesignLocked(FreeTypeState& st, const FontFile& file) {
    auto key = std::make_pair(file.path, file.index);
    auto it = st.designs.find(key);
    if (it != st.designs.end()) return &it->second;
    FT_Library lib = LibraryLocked(st);
    FT_Face face = nullptr;
    std::string path = file.path;
    if (lib == nullptr || FT_New_Face(lib, path.c_str(), file.index, &face) != 0) return nullptr;
    KeepSpareLocked(st, std::move(path), file.index, face);  // held from here on, whatever throws
    FaceDesign d = ReadDesign(face);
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

}  // namespace

bool ChooseFace(const LOGFONTW& lf, FaceChoice* out) noexcept {
    try {
        const std::string face = Utf8Face(lf.lfFaceName);
        const int weight = lf.lfWeight == 0 ? 400 : static_cast<int>(lf.lfWeight);
        FreeTypeState& st = State();
        std::unique_lock<std::mutex> hold(st.lock, std::defer_lock);
        // The first installed candidate that serves the character set; the first
        // installed one at all when none does.
        FaceChoice choice;
        bool haveAny = false;
        const std::vector<std::string> candidates = CandidateFamilies(face, lf.lfCharSet, lf.lfPitchAndFamily);
        for (size_t i = 0; i < candidates.size(); ++i) {
            const std::string& family = candidates[i];
            FontFile candidate;
            if (!FindFontFile(family, weight, lf.lfItalic != 0, &candidate) ||
                strcasecmp(candidate.family.c_str(), family.c_str()) != 0)
                continue;
            hold.lock();
            const FaceDesign* cd = DesignLocked(st, candidate);
            hold.unlock();
            if (cd == nullptr) continue;
            const bool fromName = i == 0 && !face.empty();
            if (!haveAny) choice.file = candidate, choice.design = cd, haveAny = true, choice.named = fromName;
            // The Symbol face serves every set on the reference.
            if (ServesCharset(cd->codePages, lf.lfCharSet) || strcasecmp(family.c_str(), "Symbol") == 0) {
                choice.file = candidate, choice.design = cd, choice.named = fromName;
                break;
            }
        }
        choice.match = choice.named ? GDI_FONT_NAMED : GDI_FONT_SUBSTITUTE;
        if (!haveAny && !FindFontFile(DefaultFamily(), weight, lf.lfItalic != 0, &choice.file)) {
            // Nothing the mapper knows is installed: any font beats text that vanishes.
            choice.match = GDI_FONT_CLOSEST;
            if (!FindClosestFontFile(face, lf.lfPitchAndFamily, weight, lf.lfItalic != 0, &choice.file)) {
                NoteFontUse(face, {}, GDI_FONT_MISSING);
                return false;
            }
        }
        NoteFontUse(face, choice.file.family, choice.match);
        if (!haveAny) {
            hold.lock();
            choice.design = DesignLocked(st, choice.file);
            hold.unlock();
        }
        if (choice.design == nullptr) return false;
        *out = std::move(choice);
        return true;
    } catch (...) {
        return false;
    }
}

bool RealizeFont(const LOGFONTW& lf, const Matrix& m, bool advanced, RealizedFont* out) noexcept {
    try {
        FaceChoice choice;
        if (!ChooseFace(lf, &choice)) return false;
        const FontFile& file = choice.file;
        const FaceDesign& d = *choice.design;  // designs stay while the process runs
        const GlyphAxes axes = FontGlyphAxes(lf, m, advanced, d);

        RealizedFont r;
        r.family = file.family;
        r.namedFace = choice.named;
        r.symbolMap = d.symbol || !d.symbolCodes.empty();
        r.symbolCodes = d.symbolCodes.empty() ? nullptr : d.symbolCodes.data();
        r.underline = lf.lfUnderline != 0;
        r.strikeOut = lf.lfStrikeOut != 0;
        r.drawable = DrawableSize(axes);
        r.alongX = axes.alongX, r.alongY = axes.alongY;
        r.downX = axes.downX, r.downY = axes.downY;
        r.logicalToAlong = axes.logicalToAlong;
        r.logicalToDown = axes.logicalToDown;
        r.axisAligned = std::fabs(axes.alongX - 1) < 1e-9 && std::fabs(axes.alongY) < 1e-9 &&
                        std::fabs(axes.downX) < 1e-9 && std::fabs(axes.downY - 1) < 1e-9 &&
                        std::fabs(axes.gxY) < 1e-9 && std::fabs(axes.gyX) < 1e-9;
        const int weight = lf.lfWeight == 0 ? 400 : static_cast<int>(lf.lfWeight);
        r.metrics = FontMetricsFor(lf, axes, d, weight, file.synthesizeBold);
        if (!r.drawable) {
            *out = std::move(r);
            return true;
        }

        const FaceScale scale = FontFaceScale(lf, axes, d);
        FaceKey key;
        key.path = file.path;
        key.index = file.index;
        key.ppemX = scale.ppemX, key.ppemY = scale.ppemY;
        key.xx = scale.xx, key.xy = scale.xy, key.yx = scale.yx, key.yy = scale.yy;
        key.scaledAfterHinting = axes.logicalHinting || axes.widthFactor != 1.0;
        key.deviceEmY = scale.deviceEmY;
        // The reference GDI smooths every quality but NONANTIALIASED_QUALITY, within
        // what the face's grid-fitting table allows.
        key.smoothed = lf.lfQuality != 3 && GaspAllowsGrey(d.gasp, static_cast<unsigned>(std::lround(scale.hintPpem)));
        key.bold = file.synthesizeBold;
        key.italic = file.synthesizeItalic;
        r.smoothed = key.smoothed;
        {
            FreeTypeState& st = State();
            std::lock_guard<std::mutex> hold(st.lock);
            r.face = OpenFaceLocked(st, key);
        }
        if (!r.face) return false;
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

bool DescribeFace(const RealizedFont& font, bool fallback, FaceGeometry* out) noexcept {
    const std::shared_ptr<FaceEntry>& entry = fallback ? font.fallback : font.face;
    if (!entry) return false;
    try {
        const FaceKey& k = entry->key;
        const double px = k.ppemX / 64.0, py = k.ppemY / 64.0, unit = 65536.0;
        out->path = k.path;
        out->index = k.index;
        // FreeType scales the em to ppem, applies the key's transform (y up), and the
        // device turns y down.
        out->xx = k.xx / unit * px;
        out->xy = k.xy / unit * py;
        out->yx = -k.yx / unit * px;
        out->yy = -k.yy / unit * py;
        out->bold = k.bold;
        out->oblique = k.italic;
        out->smoothed = k.smoothed;
        out->ppemX = k.ppemX;
        out->ppemY = k.ppemY;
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

namespace {

GlyphRenderOptions RenderOptionsOf(const FaceEntry& entry) {
    GlyphRenderOptions options;
    options.smoothed = entry.key.smoothed;
    options.transformed = entry.transformed;
    options.turned = entry.key.xy != 0 || entry.key.yx != 0;
    options.emboldenStrength = entry.key.bold ? entry.key.deviceEmY / 24 : 0;
    options.advanceUp = entry.key.scaledAfterHinting;
    options.oblique = entry.key.italic;
    return options;
}

}  // namespace

bool ShapeGlyph(const RealizedFont& font, uint32_t glyph, device::GlyphShape* out) noexcept {
    const bool fallback = (glyph & kFallbackGlyph) != 0;
    const std::shared_ptr<FaceEntry>& entry = fallback ? font.fallback : font.face;
    if (!entry) return false;
    try {
        FreeTypeState& st = State();
        std::lock_guard<std::mutex> hold(st.lock);
        auto sized = SizedFaceLocked(st, *entry);
        if (!sized) return false;
        UseTransformLocked(*entry, *sized);
        if (!ShapeFaceGlyph(sized->face, glyph & ~kFallbackGlyph, RenderOptionsOf(*entry), out)) return false;
        // Shaping costs the playback as rendering does, by what it keeps.
        ChargeWork(out->xy.size() * sizeof(double) + out->ops.size());
        return true;
    } catch (...) {
        return false;
    }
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
        const GlyphRenderOptions options = RenderOptionsOf(entry);
        auto image = std::make_shared<GlyphImage>();
        auto sized = SizedFaceLocked(st, entry);
        if (!sized) return nullptr;
        UseTransformLocked(entry, *sized);
        if (!RenderFaceGlyph(sized->face, glyph, options, image.get())) return nullptr;
        const size_t bytes = GlyphBytes(*image);
        // Rendering costs the playback in proportion to the image made.
        ChargeWork(bytes);
        if (!entry.listed || bytes > kMaxGlyphBytesInAll) return image;
        entry.glyphs.emplace(glyph, image);
        entry.glyphBytes += bytes;
        st.glyphBytesInAll += bytes;
        // Fonts not used for longest give their glyphs back, this one last.
        while (st.glyphBytesInAll > kMaxGlyphBytesInAll && st.faces.size() > 1 && st.faces.back() != font.face)
            DropLeastRecentFontLocked(st);
        if (st.glyphBytesInAll > kMaxGlyphBytesInAll) ForgetGlyphsLocked(st, entry);
        return image;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace gdi::text
