// Metafiles generated for the benchmarks: families that stress one part of a load each
// (many small shapes, large bitmaps, a typical chart with text), in both formats.
#ifndef METAFILTER_BENCH_FIXTURES_H
#define METAFILTER_BENCH_FIXTURES_H

#include <string>
#include <vector>

#include "record_builder.h"

namespace mfbench {

// Every picture is 1024 x 768 pixels when loaded at 96 dpi.
constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;

struct Fixture {
    std::string name;  // benchmark name: family/format/parameters
    mftest::Bytes bytes;
};

// `count` polygons, `count` ellipses and `count` lines, with a few pens and brushes.
mftest::Bytes ShapesWmf(int count);
mftest::Bytes ShapesEmf(int count);

// One bitmap of side x side pixels and the given depth, stretched over the picture.
mftest::Bytes BitmapWmf(int side, int bitCount);
mftest::Bytes BitmapEmf(int side, int bitCount);

// Axes, grid lines, `series` polylines of 400 points, 40 filled bars and text labels.
mftest::Bytes ChartWmf(int series);
mftest::Bytes ChartEmf(int series);

// Full-picture fills through a ROP2 that reads the destination (R2_XORPEN), with a solid
// and a hatched brush, `count` of each.
mftest::Bytes Rop2FillEmf(int count);

// A clip of 40,000 small rectangles (200 bands of 200), then `count` rectangles of 3 x 3
// pixels drawn under it.
mftest::Bytes ManyRectClipEmf(int count);

// The whole set, in a fixed order.
std::vector<Fixture> AllFixtures();

}  // namespace mfbench

#endif
