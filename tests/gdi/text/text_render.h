// Plays a text fixture through this engine the way the load path does (anisotropic
// mapping of the picture's frame onto a white bitmap) and looks at the ink.
#ifndef METAFILTER_TESTS_TEXT_RENDER_H
#define METAFILTER_TESTS_TEXT_RENDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "emf_text_fixtures.h"
#include "text_fixtures.h"

namespace mftest {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first, 3 bytes per pixel
    bool played = false;
    uint32_t At(int x, int y) const;  // 0x00RRGGBB
};

Picture RenderCase(const TextCase& c);
// An EMF played onto a white w x h bitmap through the rectangle (0, 0, w, h).
Picture RenderEmf(const Bytes& emf, int w, int h);
inline Picture RenderCase(const EmfTextCase& c) { return RenderEmf(c.emf, c.width, c.height); }

struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded; all 0: no ink
};
// Bounding box of the pixels that differ from `background` (0x00RRGGBB).
InkBox Ink(const Picture& p, uint32_t background = 0xFFFFFF);
// Pixels that are neither black nor white: smoothing.
int GreyPixels(const Picture& p);
bool WritePpm(const Picture& p, const std::string& path);

}  // namespace mftest

#endif
