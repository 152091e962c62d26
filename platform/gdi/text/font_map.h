// Which font file draws a logical font: the faces Windows commonly carries are mapped
// onto free fonts installed here by one table (the same substitutes the reference
// renders used), and fontconfig finds the file of the chosen family, weight and slant.
#ifndef METAFILTER_GDI_TEXT_FONT_MAP_H
#define METAFILTER_GDI_TEXT_FONT_MAP_H

#include <cstdint>
#include <string>
#include <vector>

namespace gdi::text {

// The free family that stands in for a Windows face name (case does not matter, a
// leading '@' of vertical faces is ignored); null for a face the table does not know.
const char* SubstituteFamily(const std::string& windowsFace) noexcept;
// The family that draws a face: its substitute, else the face itself (without a leading
// '@'), which is found when a family of that name is installed, as the reference finds
// every installed family. An empty face gets the default family.
std::string FamilyForFace(const std::string& windowsFace);
const char* DefaultFamily() noexcept;
const char* CjkFallbackFamily() noexcept;  // the face that serves CJK and Thai sets

// The families the font mapper tries for a logical font, best first: the named face (its
// substitute, or itself when installed), the substitute its pitch and family ask for
// (fixed pitch or FF_MODERN: mono, FF_ROMAN: serif, else sans), then faces that serve
// sets the others lack (the CJK fallback for CJK and Thai sets, the default sans, a sans
// with Arabic). The first installed one that serves the character set draws.
std::vector<std::string> CandidateFamilies(const std::string& windowsFace, int charset, int pitchAndFamily);

// Whether a face whose OS/2 code page bits are `codePages` (ulCodePageRange1) serves a
// LOGFONT character set. DEFAULT, SYMBOL, OEM, Mac and unknown sets ask nothing.
bool ServesCharset(uint32_t codePages, int charset) noexcept;

// The generic kind a request asks for when no family the mapper knows is there:
// "monospace" for fixed pitch, FF_MODERN or a mono substitute, "serif" for FF_ROMAN or a
// serif substitute, else "sans-serif".
const char* GenericFamily(const std::string& windowsFace, int pitchAndFamily) noexcept;

struct FontFile {
    std::string path;
    int index = 0;
    std::string family;  // the family of the file found
    // The file lacks the weight or slant asked for: embolden or slant its outlines.
    bool synthesizeBold = false;
    bool synthesizeItalic = false;
};

// Finds the file for a family at a LOGFONT weight (0 = normal) and slant. Falls back to
// the default family when the family is not installed. False when not even that exists.
// Results are cached; safe to call from any thread.
bool FindFontFile(const std::string& family, int weight, bool italic, FontFile* out) noexcept;

// The last resort when no family of CandidateFamilies is installed: fontconfig's closest
// scalable match for the generic kind the request asks for (monospace for fixed pitch or
// FF_MODERN, serif for FF_ROMAN or a serif face, else sans-serif), whatever its family,
// so that text never vanishes while any font is installed. Cached like FindFontFile.
bool FindClosestFontFile(const std::string& windowsFace, int pitchAndFamily, int weight, bool italic,
                         FontFile* out) noexcept;

}  // namespace gdi::text

#endif
