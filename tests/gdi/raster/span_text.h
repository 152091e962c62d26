// Spans as text, so a failed comparison shows which rows and columns differ.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "raster/raster.h"

namespace gdi::raster::testing {

inline std::string Describe(const std::vector<Span>& spans) {
    std::string s;
    char text[64];
    for (const Span& sp : spans) {
        std::snprintf(text, sizeof text, "%d:[%d,%d) ", sp.y, sp.x0, sp.x1);
        s += text;
    }
    return s;
}

}  // namespace gdi::raster::testing
