// The record types the writers emit, by their Windows names. A Windows build takes them
// from <windows.h> where it has them.
#ifndef METAFILTER_SAVE_RECORD_TYPES_H
#define METAFILTER_SAVE_RECORD_TYPES_H

#include "windows_api.h"

#ifndef EMR_HEADER
// The EMR_ values are stored as 32 bits at the very start of an EMF record, ahead of its size in
// bytes.
#define EMR_HEADER 1
#endif
#ifndef EMR_SETWINDOWEXTEX
#define EMR_SETWINDOWEXTEX 9
#endif
#ifndef EMR_SETWINDOWORGEX
#define EMR_SETWINDOWORGEX 10
#endif
#ifndef EMR_SETVIEWPORTEXTEX
#define EMR_SETVIEWPORTEXTEX 11
#endif
#ifndef EMR_SETVIEWPORTORGEX
#define EMR_SETVIEWPORTORGEX 12
#endif
#ifndef EMR_EOF
#define EMR_EOF 14
#endif
#ifndef EMR_SETMAPMODE
#define EMR_SETMAPMODE 17
#endif
#ifndef EMR_STRETCHDIBITS
#define EMR_STRETCHDIBITS 81
#endif
#ifndef ENHMETA_SIGNATURE
// Stored little-endian, this becomes the bytes 20 45 4D 46: a space followed by the letters EMF.
#define ENHMETA_SIGNATURE 0x464D4520
#endif

#ifndef META_EOF
// The META_ values are stored as 16 bits at byte 4 of a WMF record, behind its 32-bit size in
// words.
#define META_EOF 0x0000
#endif
#ifndef META_REALIZEPALETTE
#define META_REALIZEPALETTE 0x0035
#endif
#ifndef META_CREATEPALETTE
#define META_CREATEPALETTE 0x00F7
#endif
#ifndef META_SETMAPMODE
#define META_SETMAPMODE 0x0103
#endif
#ifndef META_SETWINDOWORG
#define META_SETWINDOWORG 0x020B
#endif
#ifndef META_SETWINDOWEXT
#define META_SETWINDOWEXT 0x020C
#endif
#ifndef META_SELECTPALETTE
#define META_SELECTPALETTE 0x0234
#endif
#ifndef META_STRETCHDIB
#define META_STRETCHDIB 0x0F43
#endif

#endif
