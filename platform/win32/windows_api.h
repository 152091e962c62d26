/* The Windows subset the module is written against.
 *
 * On a Windows build this is simply <windows.h>. Everywhere else it declares our own
 * versions of the same types, constants and functions, implemented by the platform
 * library (kernel32/user32 functions in platform/win32, gdi32 in platform/gdi).
 * Names, values and layouts are those Windows documents; the 32-bit layouts of the
 * structures are the ones the metafile formats store. */
#ifndef METAFILTER_WINDOWS_API_H
#define METAFILTER_WINDOWS_API_H

#ifdef _WIN32
#include <windows.h>
#else

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(MF_BUILDING_PLATFORM)
/* Needed when the library is built with hidden visibility, where only marked functions are
   exported; code that merely calls them gets the empty form below. */
#define MF_PLATFORM_API __attribute__((visibility("default")))
#else
#define MF_PLATFORM_API
#endif
/* In the binaries the platform's Windows functions go by names of their own
 * ("metafilter_" and the Windows name), so that in a host that has functions of the same
 * names (its own, or another Windows layer's) neither side's calls reach the other's. */
#define MF_PLATFORM_NAME(name) __asm__("metafilter_" #name)

#define WINAPI
#define CALLBACK
#define APIENTRY

/* ---- basic types (LONG is 32 bits, as on Windows) ---- */
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
/* Fixed at 32 bits because unsigned long is 64 bits on many non-Windows systems, which would widen
   every structure field and shift the ones after it. */
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef float FLOAT;
typedef char CHAR;
/* Two bytes, whereas wchar_t is usually four bytes outside Windows, so an L"..." literal can't be
   passed as a WCHAR string there. */
typedef uint16_t WCHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
/* The _PTR types and SIZE_T follow the pointer width, so unlike DWORD and LONG they grow to 64
   bits in a 64-bit build and don't belong in a stored layout. */
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t SIZE_T;
typedef DWORD COLORREF;

/* Gives each handle kind its own pointer type, so passing an HPEN where an HDC is wanted fails to
   compile. The struct is only a tag for the type; its member keeps it from being empty, which
   standard C doesn't allow. */
#define MF_DECLARE_HANDLE(name) \
    struct name##__ {           \
        int unused;             \
    };                          \
    typedef struct name##__* name

MF_DECLARE_HANDLE(HINSTANCE);
MF_DECLARE_HANDLE(HDC);
/* Plain void*, so that any handle kind converts to it implicitly, as DeleteObject needs; in C++
   the way back takes a cast. */
typedef void* HGDIOBJ;
MF_DECLARE_HANDLE(HPEN);
MF_DECLARE_HANDLE(HBRUSH);
MF_DECLARE_HANDLE(HFONT);
MF_DECLARE_HANDLE(HPALETTE);
MF_DECLARE_HANDLE(HBITMAP);
MF_DECLARE_HANDLE(HRGN);
MF_DECLARE_HANDLE(HMETAFILE);
MF_DECLARE_HANDLE(HENHMETAFILE);
typedef HINSTANCE HMODULE;
/* Also void*, so the compiler can't tell a memory handle from the pointer GlobalLock returns;
   callers must keep the two apart themselves. */
typedef HANDLE HGLOBAL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

/* ---- geometry ---- */
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *LPSIZE;

/* A point maps to x' = x*eM11 + y*eM21 + eDx and y' = x*eM12 + y*eM22 + eDy. With eM11 = 2, eM21 =
   0 and eDx = 5, x = 10 becomes 25. */
typedef struct tagXFORM {
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
} XFORM, *LPXFORM;

/* ---- colours and palettes ---- */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
/* Red sits in the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211. The casts cut off the higher
   bytes, so green is taken from 0x2211 shifted right by 8, giving 0x22. */
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

/* Red comes first here but blue comes first in RGBQUAD, so entries must be converted field by
   field; a raw copy would swap red and blue. */
typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

/* Variable length: palPalEntry is declared with one element but palNumEntries of them follow.
   Allocate 4 + 4 * n bytes, which is 1028 for 256 entries, not sizeof(LOGPALETTE), which is 8. */
typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

/* The fields add up to 40 bytes with no padding, since the two WORDs together fill one 4-byte
   slot. */
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    /* Positive means rows are stored bottom-up, negative top-down, so take the absolute value
       before computing sizes. */
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

/* Another variable-length tail: the colour table runs on past bmiColors[0], so sizeof covers one
   colour only. */
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
/* The colour table then holds 16-bit indexes into the device context's palette instead of
   RGBQUADs, which changes its size as well as its meaning. */
#define DIB_PAL_COLORS 1

/* ---- global memory ---- */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

/* ---- mapping ---- */
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
/* Only this mode and MM_ANISOTROPIC let the window and viewport extents set the scale, so the mode
   has to be selected before SetWindowExtEx and SetViewportExtEx. */
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

/* ---- stretch modes ---- */
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

/* ---- device capabilities ---- */
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMCOLORS 24
#define RASTERCAPS 38

#define GDI_ERROR 0xFFFFFFFFu
/* Can't collide with a colour made by RGB, whose top byte is zero. */
#define CLR_INVALID 0xFFFFFFFFu

#define SRCCOPY 0x00CC0020u

/* ---- kernel32 / user32 ---- */
MF_PLATFORM_API int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) MF_PLATFORM_NAME(MulDiv);
MF_PLATFORM_API LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) MF_PLATFORM_NAME(lstrcpyA);
MF_PLATFORM_API BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
    MF_PLATFORM_NAME(SetRect);
MF_PLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) MF_PLATFORM_NAME(GlobalAlloc);
MF_PLATFORM_API LPVOID WINAPI GlobalLock(HGLOBAL hMem) MF_PLATFORM_NAME(GlobalLock);
MF_PLATFORM_API BOOL WINAPI GlobalUnlock(HGLOBAL hMem) MF_PLATFORM_NAME(GlobalUnlock);
MF_PLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) MF_PLATFORM_NAME(GlobalFree);
MF_PLATFORM_API SIZE_T WINAPI GlobalSize(HGLOBAL hMem) MF_PLATFORM_NAME(GlobalSize);
MF_PLATFORM_API void WINAPI OutputDebugStringA(LPCSTR lpOutputString) MF_PLATFORM_NAME(OutputDebugStringA);
MF_PLATFORM_API DWORD WINAPI GetLastError(void) MF_PLATFORM_NAME(GetLastError);
MF_PLATFORM_API void WINAPI SetLastError(DWORD dwErrCode) MF_PLATFORM_NAME(SetLastError);
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_NOT_ENOUGH_QUOTA 1816u
MF_PLATFORM_API BOOL WINAPI DeleteFileA(LPCSTR lpFileName) MF_PLATFORM_NAME(DeleteFileA);

/* ---- gdi32: what the module calls ---- */
MF_PLATFORM_API int WINAPI SetMapMode(HDC hdc, int iMode) MF_PLATFORM_NAME(SetMapMode);
MF_PLATFORM_API int WINAPI GetMapMode(HDC hdc) MF_PLATFORM_NAME(GetMapMode);
MF_PLATFORM_API BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) MF_PLATFORM_NAME(SetWindowOrgEx);
MF_PLATFORM_API BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) MF_PLATFORM_NAME(SetWindowExtEx);
MF_PLATFORM_API BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) MF_PLATFORM_NAME(SetViewportOrgEx);
MF_PLATFORM_API BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) MF_PLATFORM_NAME(SetViewportExtEx);
MF_PLATFORM_API int WINAPI SetStretchBltMode(HDC hdc, int mode) MF_PLATFORM_NAME(SetStretchBltMode);
/* Returns the palette selected before, which the caller keeps so that it can be put back before
   its own palette is deleted. */
MF_PLATFORM_API HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) MF_PLATFORM_NAME(SelectPalette);
MF_PLATFORM_API UINT WINAPI RealizePalette(HDC hdc) MF_PLATFORM_NAME(RealizePalette);
MF_PLATFORM_API HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal) MF_PLATFORM_NAME(CreatePalette);
MF_PLATFORM_API BOOL WINAPI DeleteObject(HGDIOBJ ho) MF_PLATFORM_NAME(DeleteObject);
MF_PLATFORM_API int WINAPI GetDeviceCaps(HDC hdc, int index) MF_PLATFORM_NAME(GetDeviceCaps);
MF_PLATFORM_API HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT nSize, const BYTE* pb) MF_PLATFORM_NAME(SetEnhMetaFileBits);
MF_PLATFORM_API HMETAFILE WINAPI SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData)
    MF_PLATFORM_NAME(SetMetaFileBitsEx);
MF_PLATFORM_API BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE hmf) MF_PLATFORM_NAME(DeleteEnhMetaFile);
MF_PLATFORM_API BOOL WINAPI DeleteMetaFile(HMETAFILE hmf) MF_PLATFORM_NAME(DeleteMetaFile);
MF_PLATFORM_API BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect)
    MF_PLATFORM_NAME(PlayEnhMetaFile);
/* Takes no rectangle, unlike PlayEnhMetaFile, so the picture's place and size come from the
   mapping mode, origins and extents set on the device context beforehand. */
MF_PLATFORM_API BOOL WINAPI PlayMetaFile(HDC hdc, HMETAFILE hmf) MF_PLATFORM_NAME(PlayMetaFile);
MF_PLATFORM_API UINT WINAPI GetEnhMetaFilePaletteEntries(HENHMETAFILE hemf, UINT nNumEntries,
                                                         LPPALETTEENTRY lpPaletteEntries)
    MF_PLATFORM_NAME(GetEnhMetaFilePaletteEntries);

#ifdef __cplusplus
}
#endif

#endif /* !_WIN32 */
#endif /* METAFILTER_WINDOWS_API_H */
