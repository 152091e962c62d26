// Hostile fixtures run through the module as a host runs a file: each must load or be
// refused, deliver whole pictures, and leave nothing alive. Hangs are caught by the
// test's time-out, unbounded allocation by an address-space limit (outside the
// sanitizer builds, whose shadow memory cannot live under one).
#ifndef METAFILTER_TESTS_ROBUSTNESS_HOSTILE_SUPPORT_H
#define METAFILTER_TESTS_ROBUSTNESS_HOSTILE_SUPPORT_H

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "record_builder.h"

namespace robust {

struct HostileCase {
    const char* what;
    std::function<mftest::Bytes()> build;
};

// Loads each case within maxPixels and checks the outcome as described above.
void ExpectEachSurvives(const std::vector<HostileCase>& cases, int64_t maxPixels = int64_t{1} << 22);

// Plays EMF bytes straight into a width x height canvas through the playback rectangle
// (as the fuzz target does), and checks that GDI holds nothing more afterwards.
void ExpectEmfPlaysIntoCanvas(const mftest::Bytes& emf, int width, int height);

// A placeable WMF of 1000 x 800 twips (67 x 54 pixels at 96 dpi) with room for objects.
mftest::WmfBuilder SmallWmf(uint16_t objects = 4);
// An EMF of about 100 x 100 pixels with room for objects.
mftest::EmfBuilder SmallEmf(uint16_t handles = 4);

// Parameter words of a 16-bit record, from 32-bit values (for counts that do not fit).
std::vector<uint16_t> Words(std::initializer_list<int> values);

// A BITMAPINFOHEADER-led DIB of the given depth, whose fields the case then bends.
mftest::Bytes SmallDib(int width, int height, int bitCount);

}  // namespace robust

#endif
