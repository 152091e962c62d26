// FreeType and fontconfig are opened on the first call into them, not when the platform
// library is loaded: most pictures have no text, and mapping the two libraries (and the
// ones they pull in) was a large share of a short conversion. Each function the engine
// calls is defined here and forwards to the real one, found once. When a library cannot
// be opened, its functions fail as they do for a missing font, and text draws nothing.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "lazy_library.h"

#ifndef METAFILTER_FREETYPE_SONAME
// Either soname can be set from the build's command line. The default names the ABI-numbered
// library that a run-time installation has, not the unnumbered link that comes with development
// packages.
#define METAFILTER_FREETYPE_SONAME "libfreetype.so.6"
#endif
#ifndef METAFILTER_FONTCONFIG_SONAME
#define METAFILTER_FONTCONFIG_SONAME "libfontconfig.so.1"
#endif

namespace {

// The local static is set on the first call and by one thread only; others arriving meanwhile wait
// for it. Whatever the open returned is kept for the life of the process, so a library that could
// not be opened is not tried again on later calls.
void* FreeType() noexcept {
    static void* const library = mfsupport::OpenLibrary(METAFILTER_FREETYPE_SONAME);
    return library;
}

// A handle of its own, so that a call into FreeType does not make this file open fontconfig, nor
// the reverse.
void* Fontconfig() noexcept {
    static void* const library = mfsupport::OpenLibrary(METAFILTER_FONTCONFIG_SONAME);
    return library;
}

}  // namespace

extern "C" {

// FreeType. Its functions other than FT_Init_FreeType take objects only it makes, so
// they are reached only once it is open; their failures are for completeness.
constexpr FT_Error kNoFreeType = FT_Err_Cannot_Open_Resource;

// The name, parameters and C linkage have to stay those of FreeType's header, since callers
// elsewhere are compiled against that declaration and link to this definition. The same holds for
// the other forwards here.
FT_Error FT_Init_FreeType(FT_Library* alibrary) {
    MF_FORWARD(FreeType, FT_Init_FreeType, kNoFreeType, alibrary);
}
// The fallback has to be nonzero: FreeType's success code is 0, and a caller told of success would
// go on to use a face that was not made.
FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* aface) {
    MF_FORWARD(FreeType, FT_New_Face, kNoFreeType, library, path, index, aface);
}
FT_Error FT_Done_Face(FT_Face face) { MF_FORWARD(FreeType, FT_Done_Face, kNoFreeType, face); }
// 0 is the index of the missing glyph, FreeType's own answer for a character the face does not
// map, so the fallback needs no special handling.
FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode) {
    MF_FORWARD(FreeType, FT_Get_Char_Index, 0u, face, charcode);
}
// Null is also what FreeType gives for a table the face does not have.
void* FT_Get_Sfnt_Table(FT_Face face, FT_Sfnt_Tag tag) {
    MF_FORWARD(FreeType, FT_Get_Sfnt_Table, nullptr, face, tag);
}
// Buffer and length pass through as given, so the usual pair of calls works: a null buffer with a
// length of 0 to learn the table's size, then a second call to read it.
FT_Error FT_Load_Sfnt_Table(FT_Face face, FT_ULong tag, FT_Long offset, FT_Byte* buffer, FT_ULong* length) {
    MF_FORWARD(FreeType, FT_Load_Sfnt_Table, kNoFreeType, face, tag, offset, buffer, length);
}
FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags) {
    MF_FORWARD(FreeType, FT_Load_Glyph, kNoFreeType, face, glyph_index, load_flags);
}
FT_Error FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode render_mode) {
    MF_FORWARD(FreeType, FT_Render_Glyph, kNoFreeType, slot, render_mode);
}
FT_Error FT_Select_Charmap(FT_Face face, FT_Encoding encoding) {
    MF_FORWARD(FreeType, FT_Select_Charmap, kNoFreeType, face, encoding);
}
FT_Error FT_Set_Charmap(FT_Face face, FT_CharMap charmap) {
    MF_FORWARD(FreeType, FT_Set_Charmap, kNoFreeType, face, charmap);
}
FT_Error FT_Select_Size(FT_Face face, FT_Int strike_index) {
    MF_FORWARD(FreeType, FT_Select_Size, kNoFreeType, face, strike_index);
}
FT_Error FT_Set_Char_Size(FT_Face face, FT_F26Dot6 width, FT_F26Dot6 height, FT_UInt horz, FT_UInt vert) {
    MF_FORWARD(FreeType, FT_Set_Char_Size, kNoFreeType, face, width, height, horz, vert);
}
// There is no result to carry an error, so the void form of the macro is used and no fallback
// value is named.
void FT_Set_Transform(FT_Face face, FT_Matrix* matrix, FT_Vector* delta) {
    MF_FORWARD_VOID(FreeType, FT_Set_Transform, face, matrix, delta);
}
FT_Error FT_Outline_Decompose(FT_Outline* outline, const FT_Outline_Funcs* funcs, void* user) {
    MF_FORWARD(FreeType, FT_Outline_Decompose, kNoFreeType, outline, funcs, user);
}
FT_Error FT_Outline_EmboldenXY(FT_Outline* outline, FT_Pos xstrength, FT_Pos ystrength) {
    MF_FORWARD(FreeType, FT_Outline_EmboldenXY, kNoFreeType, outline, xstrength, ystrength);
}
// Written out rather than forwarded, because its only answer is the box it fills in. A void
// forward would leave the caller reading whatever was in the box before; here a missing function
// gives all four edges as 0, a box of no width or height.
void FT_Outline_Get_CBox(const FT_Outline* outline, FT_BBox* acbox) {
    MF_REAL(FreeType, FT_Outline_Get_CBox);
    if (real != nullptr) real(outline, acbox);
    else *acbox = FT_BBox{};
}
void FT_Outline_Transform(const FT_Outline* outline, const FT_Matrix* matrix) {
    MF_FORWARD_VOID(FreeType, FT_Outline_Transform, outline, matrix);
}

// fontconfig.
FcConfig* FcConfigCreate(void) { MF_FORWARD(Fontconfig, FcConfigCreate, nullptr); }
// FcFalse is fontconfig's own sign of failure, so a missing library looks like a configuration
// that did not load.
FcBool FcConfigParseAndLoad(FcConfig* config, const FcChar8* file, FcBool complain) {
    MF_FORWARD(Fontconfig, FcConfigParseAndLoad, FcFalse, config, file, complain);
}
FcBool FcConfigBuildFonts(FcConfig* config) { MF_FORWARD(Fontconfig, FcConfigBuildFonts, FcFalse, config); }
FcStrList* FcConfigGetCacheDirs(FcConfig* config) {
    MF_FORWARD(Fontconfig, FcConfigGetCacheDirs, nullptr, config);
}
FcStrList* FcConfigGetConfigFiles(FcConfig* config) {
    MF_FORWARD(Fontconfig, FcConfigGetConfigFiles, nullptr, config);
}
FcStrList* FcConfigGetFontDirs(FcConfig* config) { MF_FORWARD(Fontconfig, FcConfigGetFontDirs, nullptr, config); }
// Null is also the end of a list. A loop that reads until null therefore stops at once when the
// library is missing, instead of running on.
FcChar8* FcStrListNext(FcStrList* list) { MF_FORWARD(Fontconfig, FcStrListNext, nullptr, list); }
void FcStrListDone(FcStrList* list) { MF_FORWARD_VOID(Fontconfig, FcStrListDone, list); }
// Given a null configuration, the real fontconfig takes the current one. When the library could
// not be opened, that does not bring fonts back: the match and sort calls below fall back to null
// as well.
FcConfig* FcInitLoadConfigAndFonts(void) { MF_FORWARD(Fontconfig, FcInitLoadConfigAndFonts, nullptr); }
FcBool FcConfigAppFontAddDir(FcConfig* config, const FcChar8* dir) {
    MF_FORWARD(Fontconfig, FcConfigAppFontAddDir, FcFalse, config, dir);
}
void FcConfigDestroy(FcConfig* config) { MF_FORWARD_VOID(Fontconfig, FcConfigDestroy, config); }
FcBool FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) {
    MF_FORWARD(Fontconfig, FcConfigSubstitute, FcFalse, config, p, kind);
}
void FcDefaultSubstitute(FcPattern* pattern) { MF_FORWARD_VOID(Fontconfig, FcDefaultSubstitute, pattern); }
FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result) {
    MF_FORWARD(Fontconfig, FcFontMatch, nullptr, config, p, result);
}
FcFontSet* FcFontSort(FcConfig* config, FcPattern* p, FcBool trim, FcCharSet** csp, FcResult* result) {
    MF_FORWARD(Fontconfig, FcFontSort, nullptr, config, p, trim, csp, result);
}
void FcFontSetDestroy(FcFontSet* s) { MF_FORWARD_VOID(Fontconfig, FcFontSetDestroy, s); }
FcPattern* FcPatternCreate(void) { MF_FORWARD(Fontconfig, FcPatternCreate, nullptr); }
// With no library, the create and match functions above hand out only null, so there is no pattern
// to free.
void FcPatternDestroy(FcPattern* p) { MF_FORWARD_VOID(Fontconfig, FcPatternDestroy, p); }
FcBool FcPatternAddBool(FcPattern* p, const char* object, FcBool b) {
    MF_FORWARD(Fontconfig, FcPatternAddBool, FcFalse, p, object, b);
}
FcBool FcPatternAddInteger(FcPattern* p, const char* object, int i) {
    MF_FORWARD(Fontconfig, FcPatternAddInteger, FcFalse, p, object, i);
}
FcBool FcPatternAddString(FcPattern* p, const char* object, const FcChar8* s) {
    MF_FORWARD(Fontconfig, FcPatternAddString, FcFalse, p, object, s);
}
// The fallback must not be 0, which is FcResultMatch: the caller would then take a value from an
// output that was not filled in. FcResultNoMatch reads as a pattern without that property, and the
// other getters below do the same.
FcResult FcPatternGetBool(const FcPattern* p, const char* object, int n, FcBool* b) {
    MF_FORWARD(Fontconfig, FcPatternGetBool, FcResultNoMatch, p, object, n, b);
}
FcResult FcPatternGetInteger(const FcPattern* p, const char* object, int n, int* i) {
    MF_FORWARD(Fontconfig, FcPatternGetInteger, FcResultNoMatch, p, object, n, i);
}
FcResult FcPatternGetMatrix(const FcPattern* p, const char* object, int n, FcMatrix** m) {
    MF_FORWARD(Fontconfig, FcPatternGetMatrix, FcResultNoMatch, p, object, n, m);
}
FcResult FcPatternGetString(const FcPattern* p, const char* object, int n, FcChar8** s) {
    MF_FORWARD(Fontconfig, FcPatternGetString, FcResultNoMatch, p, object, n, s);
}
// 0 is also a real weight, the thinnest on fontconfig's scale, so this result alone does not tell
// a missing library from an answer. The null patterns and failed matches of the other calls do.
int FcWeightFromOpenType(int ot_weight) { MF_FORWARD(Fontconfig, FcWeightFromOpenType, 0, ot_weight); }

}  // extern "C"
