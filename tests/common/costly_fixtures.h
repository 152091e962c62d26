// Small hand-made metafiles whose cost, without a budget, follows numbers inside the file
// rather than the picture: a rotated clip far outside the picture, saved states over big
// regions and paths, vast wide pens, DIBs that claim more bits than they hold, flood fills
// on a large canvas. Shared by the budget tests and the hostile-input benchmark.
#ifndef METAFILTER_TESTS_COSTLY_FIXTURES_H
#define METAFILTER_TESTS_COSTLY_FIXTURES_H

#include <string>
#include <vector>

#include "record_builder.h"

namespace mftest {

struct CostlyFixture {
    std::string name;  // short, usable as a file name
    std::string what;  // the input, in a few words
    Bytes bytes;
};

std::vector<CostlyFixture> CostlyFixtures();

}  // namespace mftest

#endif
