/* Every limit that keeps a stranger's file from costing more than its picture needs, in
 * one place: the caps on single objects (how many points, rectangles, bytes one record
 * may make) and the per-load budget that bounds their sum. Each says what it protects.
 *
 * The caps hold whatever the budget says; the budget (see the README) scales with the
 * picture and the file, and a host may scale it with METAFILTER_BUDGET. */
#ifndef METAFILTER_INPUT_LIMITS_H
#define METAFILTER_INPUT_LIMITS_H

#ifdef __cplusplus

#include <cstddef>
#include <cstdint>

namespace mf_limits {

/* ---- the per-load budget (GDI engine, one playback) ---- */

// The promise to a host: besides the raster it hands in, one playback holds at most
// kBudgetFixedBytes plus kBudgetBytesPerFileByte per byte of the metafile, and does at
// most kBudgetFixedWork plus kBudgetWorkPerRasterPixel passes over the raster plus
// kBudgetWorkPerFileByte per byte of the file. The memory does not grow with the raster:
// what a record makes the engine hold is the same on a small picture and a vast one.
//
// Bytes a playback may hold for regions, paths, saved DC states, palettes, decoded
// bitmaps and scratch besides what its file earns: enough for any real drawing, far
// below what a machine holds.
inline constexpr uint64_t kBudgetFixedBytes = uint64_t{256} << 20;
inline constexpr uint64_t kBudgetBytesPerFileByte = 16;
// Work: pixels painted, blended or decoded, rows times edges scanned, region rectangles
// combined, spans and pieces made, pixels searched. About a second of it besides what the
// picture and the file earn; a unit is a few nanoseconds.
inline constexpr uint64_t kBudgetFixedWork = uint64_t{1} << 28;
inline constexpr uint64_t kBudgetWorkPerRasterPixel = 4;
inline constexpr uint64_t kBudgetWorkPerFileByte = 64;
// How far outside the device a clip region scanned from a rotated rectangle or a path
// is kept: pixels beyond it can show only after an offset of the clip that large.
inline constexpr int kClipScanMargin = 1024;

/* ---- metafiles as a whole ---- */

// Bytes of one metafile GDI accepts (SetEnhMetaFileBits, SetMetaFileBitsEx): what a
// 32-bit process could hold.
inline constexpr size_t kMaxMetafileBytes = size_t{1} << 30;

/* ---- device-context state ---- */

// SaveDC levels one DC keeps: a runaway SaveDC loop stops growing the stack here.
inline constexpr size_t kMaxSavedStates = size_t{1} << 16;

/* ---- points, paths and outlines ---- */

// Points one Polyline/Polygon/PolyBezier call (and each record) may pass.
inline constexpr size_t kMaxDrawPoints = size_t{1} << 22;
// Points one path may collect; beyond it the path is abandoned, as a failed allocation would.
inline constexpr size_t kMaxPathPoints = size_t{1} << 22;
// Points of a stroked outline after flattening and joins.
inline constexpr size_t kMaxStrokePoints = size_t{1} << 22;
// Dashes one styled outline may be cut into.
inline constexpr size_t kMaxDashes = size_t{1} << 22;
// Ellipse ring rows times columns one arc or ellipse outline may walk.
inline constexpr uint64_t kMaxRingWork = uint64_t{1} << 26;
// Boxes wider or taller than this are outlined without walking every outline point.
inline constexpr int64_t kMaxOutlineWalk = int64_t{1} << 18;

/* ---- polygon fills ---- */

// Spans and edges one polygon fill may make.
inline constexpr size_t kMaxPolygonSpans = size_t{1} << 24;
inline constexpr size_t kMaxPolygonEdges = size_t{1} << 22;

/* ---- regions ---- */

// Rectangles one region may hold (ExtCreateRegion). Once two values that disagreed
// (2^20 and 2^22); the larger, so that nothing drawn before is refused now.
inline constexpr size_t kMaxRegionRects = size_t{1} << 22;
// Rows times edges that scanning one polygon region may cost, and its points.
inline constexpr long long kMaxRegionScanWork = 1LL << 26;
inline constexpr long long kMaxRegionPolygonPoints = 1LL << 20;

/* ---- bitmaps and palettes ---- */

// Pixels of one DIB decoded or created (64 Mi: 256 MiB at 32 bits).
inline constexpr uint64_t kMaxDibPixels = uint64_t{1} << 26;
// Sides of the boxes a masked or parallelogram blit resamples; larger ones are refused.
inline constexpr int kMaxResampleSide = 1 << 14;
// Entries of one logical palette (the count field is 16 bits).
inline constexpr unsigned kMaxPaletteEntries = 65535;

/* ---- text ---- */

// Characters of one text output call.
inline constexpr unsigned kMaxTextLength = 1u << 20;
// Em height in pixels a font is realised at; larger requests are clamped.
inline constexpr double kMaxEmPixels = 32767.0;
// Side of one glyph image rendered; larger glyphs are drawn as their outline boxes.
inline constexpr int kMaxGlyphImageSide = 768;
// Bytes of rendered glyphs a process keeps for the next text, over every font and load:
// the cache that outlives a load is bounded by size (an alphabet of the largest glyphs
// fits).
inline constexpr size_t kMaxGlyphCacheBytes = size_t{64} << 20;
// The font table kept between processes (font_table_file.h): answers written to it, and
// the bytes of one read back, so that faces named by strangers' files cannot grow it or
// the time to read it without bound.
inline constexpr size_t kMaxKeptFontAnswers = 1024;
inline constexpr size_t kMaxFontTableBytes = size_t{1} << 20;

/* ---- imaging kernel and Windows memory ---- */

// One kernel memory block, one global memory block, one kernel bitmap's storage.
inline constexpr int32_t kMaxKernelBlock = int32_t{1} << 30;
inline constexpr size_t kMaxGlobalBlock = size_t{1} << 30;
inline constexpr int64_t kMaxBitmapStorage = int64_t{1} << 30;
// Files the kernel keeps open at once.
inline constexpr size_t kMaxOpenFiles = 4096;

/* ---- the host and the command ---- */

// Pixels and sides of a raster the host makes for a load or reads from an image file,
// and bytes of an image file it reads.
inline constexpr int64_t kMaxRasterPixels = int64_t{1} << 27;
inline constexpr int32_t kMaxRasterSide = 1 << 20;
inline constexpr uint64_t kMaxRasterFileBytes = uint64_t{1} << 30;
// Bytes of a metafile the image-loader host takes in from its caller.
inline constexpr uint64_t kMaxLoaderFileBytes = uint64_t{512} << 20;
// Resolutions and sizes the command accepts.
inline constexpr int64_t kMaxCommandDpi = 100000;
inline constexpr int64_t kMaxCommandSide = 1 << 20;

}  // namespace mf_limits

#endif /* __cplusplus */

#endif /* METAFILTER_INPUT_LIMITS_H */
