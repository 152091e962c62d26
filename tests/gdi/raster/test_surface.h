// A small white 24-bit surface for raster tests, and its pixels as text rows:
// '.' white, '#' black, the legend's letters for its colours, '?' anything else.
#ifndef METAFILTER_TESTS_RASTER_TEST_SURFACE_H
#define METAFILTER_TESTS_RASTER_TEST_SURFACE_H

#include <string>
#include <vector>

#include "raster/raster.h"

namespace rastertest {

struct TestSurface {
    std::vector<uint8_t> bytes;
    gdi::raster::Target target;

    TestSurface(int w, int h, bool bottomUp = true) {
        int stride = (w * 3 + 3) & ~3;
        bytes.assign(static_cast<size_t>(stride) * h, 0xFF);
        target.surface = gdi::raster::Surface{bytes.data(), w, h, stride, bottomUp};
    }

    struct Legend {
        uint32_t color;
        char letter;
    };

    std::vector<std::string> Rows(const std::vector<Legend>& legend = {}) const {
        std::vector<std::string> rows;
        for (int y = 0; y < target.surface.height; ++y) {
            std::string r;
            for (int x = 0; x < target.surface.width; ++x) {
                uint32_t c = gdi::raster::ReadPixel(target.surface, x, y);
                char ch = c == 0xFFFFFF ? '.' : c == 0 ? '#' : '?';
                for (const Legend& l : legend)
                    if (l.color == c) ch = l.letter;
                r += ch;
            }
            rows.push_back(r);
        }
        return rows;
    }
};

}  // namespace rastertest

#endif
