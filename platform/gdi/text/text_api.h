/* The text part of gdi32 beyond what platform/gdi/gdi_api.h declares: metrics, extents,
 * PolyTextOut and the font constants. Names, values and layouts are those Windows
 * documents. Linux builds only. */
#ifndef METAFILTER_GDI_TEXT_API_H
#define METAFILTER_GDI_TEXT_API_H

#include "gdi_api.h"

#ifndef _WIN32

#ifdef __cplusplus
extern "C" {
#endif

/* ---- LOGFONT values ---- */
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

/* Zero is a real charset here, so a zero-filled LOGFONT asks for ANSI; leaving the choice open
   takes an explicit DEFAULT_CHARSET. */
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define MAC_CHARSET 77
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define CLEARTYPE_NATURAL_QUALITY 6

/* The pitch sits in the low two bits and the FF_ family in the high four, so the two are ORed into
   one byte: FIXED_PITCH | FF_MODERN is 0x31. */
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

#define ASPECT_FILTERING 0x0001

/* ---- TEXTMETRIC ---- */
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

typedef struct tagTEXTMETRICW {
    /* Ascent plus descent. Internal leading lies inside this height and external leading outside
       it: with height 16, internal 3 and external 1, the em is 13 and lines are 17 apart. */
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    /* TMPF_ bits low, FF_ family high. TMPF_FIXED_PITCH reads backwards from its name: set means
       variable pitch, so a proportional TrueType swiss face gives 0x20 | 0x04 | 0x02 | 0x01 =
       0x27. */
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *LPTEXTMETRICW;

/* ---- PolyTextOut ---- */
typedef struct tagPOLYTEXTW {
    int x;
    int y;
    /* Length of lpstr in WCHARs, not bytes; the string needs no terminator. */
    UINT n;
    const WCHAR* lpstr;
    UINT uiFlags;
    RECT rcl;
    int* pdx;
} POLYTEXTW;

typedef struct tagPOLYTEXTA {
    int x;
    int y;
    /* Counts bytes, so a double-byte character takes two. */
    UINT n;
    LPCSTR lpstr;
    UINT uiFlags;
    RECT rcl;
    int* pdx;
} POLYTEXTA;

MF_PLATFORM_API BOOL WINAPI PolyTextOutW(HDC hdc, const POLYTEXTW* ppt, int nstrings);
MF_PLATFORM_API BOOL WINAPI PolyTextOutA(HDC hdc, const POLYTEXTA* ppt, int nstrings);

/* ---- measuring ---- */
MF_PLATFORM_API BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
MF_PLATFORM_API BOOL WINAPI GetTextExtentPoint32W(HDC hdc, const WCHAR* lpString, int c, LPSIZE psizl);
MF_PLATFORM_API BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
/* c is the capacity of lpName in WCHARs, terminator included, not its size in bytes. */
MF_PLATFORM_API int WINAPI GetTextFaceW(HDC hdc, int c, WCHAR* lpName);
MF_PLATFORM_API DWORD WINAPI SetMapperFlags(HDC hdc, DWORD flags);

#ifdef __cplusplus
}
#endif

#endif /* !_WIN32 */
#endif /* METAFILTER_GDI_TEXT_API_H */
