/* The rest of gdi32 that our engine implements: what the metafile players, the imaging
 * kernel and the tests call beyond the subset in platform/win32/windows_api.h. Names,
 * values and layouts are those Windows documents. Linux builds only. */
#ifndef METAFILTER_GDI_API_H
#define METAFILTER_GDI_API_H

#include "windows_api.h"

#ifndef _WIN32

#ifdef __cplusplus
extern "C" {
#endif

/* ---- object types (GetObjectType) ---- */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

/* ---- stock objects ---- */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
/* Index 9 names nothing here: the list goes from NULL_PEN at 8 straight to 10, so a loop over
   stock indices has to allow for the gap. */
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

/* ---- pens ---- */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
/* A pen style packs four fields into one DWORD, and each mask isolates one. For example 0x00012201
   splits into PS_GEOMETRIC, PS_JOIN_MITER, PS_ENDCAP_FLAT and PS_DASH. */
#define PS_STYLE_MASK 0x0000000F
/* Round caps, round joins, cosmetic pens and the solid style are all zero, so a bit test can't
   find them. Mask the field first and compare the result. */
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

/* ---- brushes ---- */
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8
#define BS_MONOPATTERN 9
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

/* ---- modes ---- */
#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2
/* Each R2 code is one more than a four-bit truth table, indexed by 2 * pen bit + destination bit.
   R2_COPYPEN is 13, so its table is 12 (binary 1100), set exactly where the pen bit is 1.
   R2_XORPEN gives 6 (binary 0110), set where the two bits differ. The order of the codes therefore
   carries meaning. */
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define GM_COMPATIBLE 1
/* The EMF text records compare their stored mode with this value alone; GraphicsModeAt turns
   anything else, 0 included, into GM_COMPATIBLE. */
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
/* With row vectors, a left multiply puts the new matrix before the current one, so points pass
   through the new transform first; a right multiply applies it last. The two differ as soon as
   scaling is mixed with translation. */
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3
#define MWT_SET 4
#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2
/* These four aliases expand where they are used, and this header doesn't define the names on the
   right, so those must come from windows_api.h. */
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
#define LAYOUT_RTL 0x00000001
#define LAYOUT_BITMAPORIENTATIONPRESERVED 0x00000008

/* ---- text alignment and ExtTextOut options ---- */
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
/* TA_CENTER (6) includes the TA_RIGHT bit (2), just as TA_BASELINE (24) includes TA_BOTTOM (8).
   Mask with the larger value and compare; testing the smaller bit alone would take centred text
   for right-aligned. */
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
/* This flag and ETO_SMALL_CHARS describe how an EMF text record is laid out. The EMF text handlers
   use them to locate the rectangle and characters, then strip both through kLayoutOptions before
   drawing. */
#define ETO_NO_RECT 0x0100
#define ETO_SMALL_CHARS 0x0200
/* Advances become x, y pairs, so the array holds twice as many INTs as there are characters: 3
   characters need 6 values, or 24 bytes. ReadEmrText sizes its bounds check and its copy by this
   flag. */
#define ETO_PDY 0x2000

/* ---- regions and clipping ---- */
#define ERROR 0
/* Region calls return one of these codes rather than a BOOL. An empty result is 1 and failure is
   0, so a nonzero return doesn't mean that the region covers anything. */
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
/* The only mode in which an EMR_EXTSELECTCLIPRGN record may carry no region data:
   ExtSelectClipRgnRec then passes a null region to ApplyClip. With another mode, zero bytes fail
   in ReadRegion and the record is malformed. */
#define RGN_COPY 5
#define RDH_RECTANGLES 1

/* ---- raster operations ---- */
#define SRCPAINT 0x00EE0086u
/* Bits 16 to 23 of a raster operation are a truth table indexed by 4 * pattern + 2 * source +
   destination. SRCAND has 0x88, so only entries 3 and 7 are set, the two where source and
   destination are both 1. */
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
/* The table byte also shows whether a source is needed. 0xF0 has the same entries for source 0 and
   source 1, so PATCOPY can run without a source bitmap, as PatBlt requires; SRCAND's 0x88 cannot. */
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

/* ---- PolyDraw point types ---- */
#define PT_CLOSEFIGURE 0x01
/* PT_CLOSEFIGURE may be added to a line or Bezier type, so 0x03 is a line that also closes its
   figure. Clear that bit before comparing types. */
#define PT_LINETO 0x02
#define PT_BEZIERTO 0x04
/* Equal to PT_LINETO | PT_BEZIERTO, so testing either of those bits alone also matches a move.
   Compare the whole type instead. */
#define PT_MOVETO 0x06

/* ---- more device capabilities ---- */
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define VREFRESH 116
/* The vertical size comes first in this pair, unlike PHYSICALWIDTH and PHYSICALHEIGHT above, so
   the two indices can't be derived from each other in the usual width, height order. */
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
#define SHADEBLENDCAPS 120
#define COLORMGMTCAPS 121
#define DT_RASDISPLAY 1
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000
#define RC_PALETTE 0x0100
#define CLIP_TO_PATH_CAP 1 /* CLIPCAPS: CP_RECTANGLE */

/* ---- colours ---- */
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
/* The top byte of a COLORREF tells its kind: 0 for plain RGB, 1 for a palette index, 2 for a
   palette-relative RGB. PALETTEINDEX(5) is 0x01000005 and PALETTERGB(255, 0, 0) is 0x020000FF,
   with red in the lowest byte. Code that reads channels must look at the top byte first. */
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
#define DIB_PAL_INDICES 2

/* ---- structures ---- */
typedef struct tagLOGPEN {
    UINT lopnStyle;
    /* Only the x member holds the pen width; y is not used. */
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    /* What this holds depends on lbStyle: an HS_ index for a hatched brush, a bitmap handle for a
       pattern, or a DIB handle or pointer for the DIB styles. It is pointer-sized, so on a 64-bit
       build the structure takes 16 bytes and can't be copied straight from a metafile record with
       32-bit fields. */
    ULONG_PTR lbHatch;
} LOGBRUSH;

typedef struct tagEXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    /* The first of elpNumEntries dash lengths; the rest follow it in memory. Size a buffer from
       this member's offset plus 4 bytes per entry, since sizeof covers just one. */
    DWORD elpStyleEntry[1];
} EXTLOGPEN;

/* The count includes the terminating null, leaving 31 characters for the name. CreateFontRec
   forces the last element to 0, so a full 32-unit name from a record can't run on past the array. */
#define LF_FACESIZE 32
/* Must stay exactly 92 bytes: five LONGs (20), eight BYTEs (8) and 32 two-byte characters (64).
   CreateFontRec checks that kLogFontBytes are present in the record but copies sizeof lf, so a
   wider WCHAR or an added field would make it read beyond the checked range. */
typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW;

typedef struct tagLOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

/* 32 bytes, the smallest header ReadRegion accepts. It reads dwSize at offset 0 and nCount at
   offset 8, and tests the count against the bytes left: a 64-byte block with a 32-byte header has
   room for (64 - 32) / 16 = 2 rectangles. */
typedef struct tagRGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
} RGNDATAHEADER;

typedef struct tagRGNDATA {
    RGNDATAHEADER rdh;
    /* The rectangles start dwSize bytes from the beginning of the block. sizeof(RGNDATA) isn't the
       header size, because it includes this placeholder and its padding. */
    char Buffer[1];
} RGNDATA;

/* The 12-byte DIB header, told apart from the longer ones by bcSize. Width and height are unsigned
   16-bit values, so a negative height can't mark a top-down bitmap, and its colour table has three
   bytes per entry instead of four. */
typedef struct tagBITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER;

/* This is also the first record of the metafile, so it opens with the type and size that records
   share. It grew over time: the fields up to szlMillimeters take 88 bytes, those up to bOpenGL
   100, and the whole structure 108. Check nSize before relying on the later fields. */
typedef struct tagENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECT rclBounds;
    /* Measured in hundredths of a millimetre, whereas rclBounds is in device units; szlDevice and
       szlMillimeters relate the two. */
    RECT rclFrame;
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    /* Counts the handle table's slots including slot 0, which is reserved for the metafile itself,
       so created objects use indices from 1 to nHandles - 1. */
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZE szlDevice;
    SIZE szlMillimeters;
    DWORD cbPixelFormat;
    DWORD offPixelFormat;
    DWORD bOpenGL;
    SIZE szlMicrometers;
} ENHMETAHEADER;

#define ENHMETA_SIGNATURE 0x464D4520u
/* Set in an object index to name a stock object instead of a slot in the handle table: 0x80000007
   selects stock object 7, BLACK_PEN. Test this bit before using the index on the table. */
#define ENHMETA_STOCK_OBJECT 0x80000000u

/* ---- objects ---- */
MF_PLATFORM_API HGDIOBJ WINAPI GetStockObject(int i);
/* Returns the object that was selected before, which the caller needs in order to put it back; an
   object should not be deleted while a DC still has it selected. */
MF_PLATFORM_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
MF_PLATFORM_API HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
MF_PLATFORM_API DWORD WINAPI GetObjectType(HGDIOBJ h);
MF_PLATFORM_API int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv);
MF_PLATFORM_API HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
MF_PLATFORM_API HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
/* The dash array is for PS_USERSTYLE alone; with other styles cStyle is 0 and pstyle is null. */
MF_PLATFORM_API HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                                         const DWORD* pstyle);
MF_PLATFORM_API HBRUSH WINAPI CreateSolidBrush(COLORREF color);
MF_PLATFORM_API HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color);
MF_PLATFORM_API HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
MF_PLATFORM_API HBRUSH WINAPI CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage);
MF_PLATFORM_API HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf);
MF_PLATFORM_API HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);

/* ---- palettes ---- */
MF_PLATFORM_API UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries);
MF_PLATFORM_API UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
                                              const PALETTEENTRY* pPalEntries);
MF_PLATFORM_API BOOL WINAPI AnimatePalette(HPALETTE hPal, UINT iStartIndex, UINT cEntries, const PALETTEENTRY* ppe);
MF_PLATFORM_API BOOL WINAPI ResizePalette(HPALETTE hpal, UINT n);
MF_PLATFORM_API UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color);

/* ---- regions ---- */
MF_PLATFORM_API HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
MF_PLATFORM_API HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
MF_PLATFORM_API HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
MF_PLATFORM_API HRGN WINAPI CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode);
MF_PLATFORM_API HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData);
MF_PLATFORM_API int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
MF_PLATFORM_API int WINAPI OffsetRgn(HRGN hrgn, int x, int y);
MF_PLATFORM_API int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
MF_PLATFORM_API BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
MF_PLATFORM_API BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);
MF_PLATFORM_API BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2);
MF_PLATFORM_API DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, RGNDATA* lpRgnData);

/* ---- device context state ---- */
MF_PLATFORM_API int WINAPI SaveDC(HDC hdc);
/* A negative number counts back from the latest save, so -1 undoes the last SaveDC, while a
   positive one names a level that SaveDC returned. RestoreDcRec therefore reads the field as
   signed. */
MF_PLATFORM_API BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
MF_PLATFORM_API BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
MF_PLATFORM_API BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize);
MF_PLATFORM_API BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
MF_PLATFORM_API BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize);
MF_PLATFORM_API BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
MF_PLATFORM_API BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
/* Each ratio is passed as multiplier, then divisor, x before y: an x extent of 100 with xn = 3 and
   xd = 2 becomes 150. FourFields passes the record's four values in this same order, and CallWith
   adds a null for lpsz. */
MF_PLATFORM_API BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz);
MF_PLATFORM_API BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xn, int dx, int yn, int yd, LPSIZE lpsz);
MF_PLATFORM_API int WINAPI SetGraphicsMode(HDC hdc, int iMode);
MF_PLATFORM_API int WINAPI GetGraphicsMode(HDC hdc);
/* On Windows this fails unless the DC is in GM_ADVANCED, so SetGraphicsMode has to come first. */
MF_PLATFORM_API BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* lpxf);
MF_PLATFORM_API BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf);
MF_PLATFORM_API BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode);
MF_PLATFORM_API BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c);
MF_PLATFORM_API BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c);
MF_PLATFORM_API COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
MF_PLATFORM_API COLORREF WINAPI GetBkColor(HDC hdc);
MF_PLATFORM_API COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
MF_PLATFORM_API COLORREF WINAPI GetTextColor(HDC hdc);
MF_PLATFORM_API int WINAPI SetBkMode(HDC hdc, int mode);
MF_PLATFORM_API int WINAPI GetBkMode(HDC hdc);
MF_PLATFORM_API int WINAPI SetROP2(HDC hdc, int rop2);
MF_PLATFORM_API int WINAPI GetROP2(HDC hdc);
MF_PLATFORM_API int WINAPI SetPolyFillMode(HDC hdc, int mode);
MF_PLATFORM_API int WINAPI GetPolyFillMode(HDC hdc);
MF_PLATFORM_API int WINAPI GetStretchBltMode(HDC hdc);
MF_PLATFORM_API UINT WINAPI SetTextAlign(HDC hdc, UINT align);
MF_PLATFORM_API UINT WINAPI GetTextAlign(HDC hdc);
MF_PLATFORM_API int WINAPI SetArcDirection(HDC hdc, int dir);
MF_PLATFORM_API int WINAPI GetArcDirection(HDC hdc);
/* The limit is a float, which is why the EMF record has its own handler. OneField would convert
   the raw bits as an integer, turning a stored 10.0 (0x41200000) into 1092616192. */
MF_PLATFORM_API BOOL WINAPI SetMiterLimit(HDC hdc, FLOAT limit, FLOAT* old);
MF_PLATFORM_API BOOL WINAPI GetMiterLimit(HDC hdc, FLOAT* plimit);
MF_PLATFORM_API BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
MF_PLATFORM_API BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt);
MF_PLATFORM_API int WINAPI SetTextCharacterExtra(HDC hdc, int extra);
MF_PLATFORM_API int WINAPI GetTextCharacterExtra(HDC hdc);
MF_PLATFORM_API BOOL WINAPI SetTextJustification(HDC hdc, int extra, int count);
MF_PLATFORM_API DWORD WINAPI SetLayout(HDC hdc, DWORD l);
MF_PLATFORM_API DWORD WINAPI GetLayout(HDC hdc);
MF_PLATFORM_API BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
MF_PLATFORM_API BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
MF_PLATFORM_API COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color);

/* ---- clipping ---- */
MF_PLATFORM_API int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
MF_PLATFORM_API int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
MF_PLATFORM_API int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
MF_PLATFORM_API int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
/* Has no parameter for the old value, unlike the window and viewport calls, so CallWith takes its
   first branch and adds no null. */
MF_PLATFORM_API int WINAPI OffsetClipRgn(HDC hdc, int x, int y);
MF_PLATFORM_API int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
MF_PLATFORM_API int WINAPI GetClipRgn(HDC hdc, HRGN hrgn);
/* Intersects the current clip into the meta region and then resets the clip. Later clip calls
   can't widen the result; RestoreDC brings back the earlier one. */
MF_PLATFORM_API int WINAPI SetMetaRgn(HDC hdc);
MF_PLATFORM_API int WINAPI GetMetaRgn(HDC hdc, HRGN hrgn);
MF_PLATFORM_API BOOL WINAPI PtVisible(HDC hdc, int x, int y);

/* ---- drawing ---- */
MF_PLATFORM_API BOOL WINAPI LineTo(HDC hdc, int x, int y);
MF_PLATFORM_API BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
MF_PLATFORM_API BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
MF_PLATFORM_API BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz);
MF_PLATFORM_API BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
/* The counts are INT here but DWORD in PolyPolyline, so an array typed for one call needs a cast
   for the other. */
MF_PLATFORM_API BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
/* Takes 3n + 1 points for n curves, the first being the start. PolyBezierTo starts at the current
   position and takes 3n. */
MF_PLATFORM_API BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);
MF_PLATFORM_API BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt);
MF_PLATFORM_API BOOL WINAPI PolyDraw(HDC hdc, const POINT* apt, const BYTE* aj, int cpt);
MF_PLATFORM_API BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
MF_PLATFORM_API BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
MF_PLATFORM_API BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
MF_PLATFORM_API BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
MF_PLATFORM_API BOOL WINAPI ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                                  int yr2);
MF_PLATFORM_API BOOL WINAPI AngleArc(HDC hdc, int x, int y, DWORD r, FLOAT startAngle, FLOAT sweepAngle);
MF_PLATFORM_API BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
MF_PLATFORM_API BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
MF_PLATFORM_API COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
MF_PLATFORM_API BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
MF_PLATFORM_API COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
MF_PLATFORM_API BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
MF_PLATFORM_API BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
MF_PLATFORM_API BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn);
MF_PLATFORM_API BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);
MF_PLATFORM_API BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn);
MF_PLATFORM_API int WINAPI FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr);
MF_PLATFORM_API BOOL WINAPI ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);
MF_PLATFORM_API int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                                         int ySrc, int SrcWidth, int SrcHeight, const void* lpBits,
                                         const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop);
MF_PLATFORM_API int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                                             UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                                             UINT ColorUse);
MF_PLATFORM_API BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
MF_PLATFORM_API BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                                       int ySrc, int wSrc, int hSrc, DWORD rop);

/* ---- gradients ---- */
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002

typedef USHORT COLOR16;
typedef struct _TRIVERTEX {
    LONG x;
    LONG y;
    /* Channels use the full 16 bits, so an 8-bit value belongs in the high byte: 0x80 becomes
       0x8000. Passed unshifted, it would come out almost black. */
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
} TRIVERTEX;

/* Both members are indices into the vertex array given to GdiGradientFill, not coordinates, so
   each must be below nVertex. */
typedef struct _GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
} GRADIENT_RECT;

typedef struct _GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
} GRADIENT_TRIANGLE;

/* ulMode decides how pMesh is read: GRADIENT_RECT for the two rectangle modes, GRADIENT_TRIANGLE
   for triangles. nMesh counts those elements, not their indices. */
MF_PLATFORM_API BOOL WINAPI GdiGradientFill(HDC hdc, const TRIVERTEX* pVertex, ULONG nVertex, const void* pMesh,
                                            ULONG nMesh, ULONG ulMode);

/* ---- paths ---- */
MF_PLATFORM_API BOOL WINAPI BeginPath(HDC hdc);
/* The path calls that take just a DC share one signature, which PathOp needs for its template
   argument. SelectClipPath has a mode as well and so gets its own handler. */
MF_PLATFORM_API BOOL WINAPI EndPath(HDC hdc);
MF_PLATFORM_API BOOL WINAPI AbortPath(HDC hdc);
MF_PLATFORM_API BOOL WINAPI CloseFigure(HDC hdc);
MF_PLATFORM_API BOOL WINAPI FillPath(HDC hdc);
MF_PLATFORM_API BOOL WINAPI StrokePath(HDC hdc);
MF_PLATFORM_API BOOL WINAPI StrokeAndFillPath(HDC hdc);
MF_PLATFORM_API BOOL WINAPI FlattenPath(HDC hdc);
MF_PLATFORM_API BOOL WINAPI WidenPath(HDC hdc);
MF_PLATFORM_API BOOL WINAPI SelectClipPath(HDC hdc, int mode);
MF_PLATFORM_API HRGN WINAPI PathToRegion(HDC hdc);

/* ---- text: declared here, drawn by the text engine ---- */
MF_PLATFORM_API BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, const WCHAR* lpString,
                                        UINT c, const INT* lpDx);
/* c counts characters of lpString, not bytes. EMF playback goes through text::PlayTextA and
   PlayTextW instead, because these calls have no parameter for the recorded graphics mode. */
MF_PLATFORM_API BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString,
                                        UINT c, const INT* lpDx);
MF_PLATFORM_API BOOL WINAPI TextOutW(HDC hdc, int x, int y, const WCHAR* lpString, int c);
MF_PLATFORM_API BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);

/* ---- metafiles ---- */
MF_PLATFORM_API UINT WINAPI GetMetaFileBitsEx(HMETAFILE hMF, UINT cbBuffer, LPVOID lpData);
/* With a null buffer this returns the size needed, so callers ask once for the size and again for
   the data. */
MF_PLATFORM_API UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, BYTE* lpData);
MF_PLATFORM_API UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, ENHMETAHEADER* lpEnhMetaHeader);

#ifdef __cplusplus
}
#endif

#endif /* !_WIN32 */
#endif /* METAFILTER_GDI_API_H */
