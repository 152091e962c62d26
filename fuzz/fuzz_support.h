// What the fuzz targets share: a small canvas with a surface DC, the live counts that must
// come back to where they were after every input, and a scratch file for the targets that
// go through the imaging kernel's files.
#ifndef METAFILTER_FUZZ_SUPPORT_H
#define METAFILTER_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gdi_api.h"
#include "gdi_surface.h"

namespace mffuzz {

// A white 24-bit canvas and a DC drawing into it; deleted with the object.
struct Canvas {
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    int width, height;
    std::vector<uint8_t> pixels;
    HDC dc = nullptr;
};

// Plays the same input without pixels, into a bounds DC of the canvas's size (`play` sets
// the DC up as it set up the canvas and plays), and stops the run when the canvas holds
// ink (any pixel not white) outside the box the bounds DC recorded.
void RequireInkInsideBounds(const Canvas& canvas, const std::function<void(HDC)>& play);

// GDI objects, DCs and metafile handles alive now.
struct GdiLive {
    int objects, dcs, metafiles;
};
GdiLive GdiLiveNow();
// Stops the run (a finding) when anything made for the input is still alive.
void RequireSameGdi(const GdiLive& before, const char* what);
// The same for the imaging kernel's files, memory blocks, bitmaps and DCs and the
// platform's global blocks.
void RequireNothingLiveInKernel(const char* what);

// Writes the input to this process's scratch file and returns its name.
const std::string& WriteScratchFile(const uint8_t* data, size_t size);

}  // namespace mffuzz

#endif
