// Vector output: a metafile played once through the module, as for a raster, while the
// platform's GDI engine draws the same figures into a PDF, SVG or EPS document. The page is
// the picture's physical size; the module's pixels set the playback's resolution.
#ifndef METAFILTER_HOST_VECTOR_OUTPUT_H
#define METAFILTER_HOST_VECTOR_OUTPUT_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "filter_host.h"

namespace mfhost {

enum class VectorFormat { Pdf, Svg, Eps };

struct VectorPicture {
    std::vector<uint8_t> bytes;  // the whole document
    int32_t width = 0;           // the playback's pixels
    int32_t height = 0;
    double pageWidth = 0;  // points
    double pageHeight = 0;
    uint32_t islands = 0;  // figures placed as images of the raster engine's pixels
    std::vector<std::pair<std::string, uint32_t>> islandRecords;  // record name, islands
};

// Whether this build can write vector documents (our own platform, with cairo at hand).
bool VectorOutputAvailable();

// The playback resolution of a document when none is asked for: GDI rounds to its pixels
// and islands are drawn at it. Measured on the corpus against real GDI's pictures at 24,
// 96 and 300 dpi, 300 gave the best mean of the three (96 matched 96 better, 300 by far
// better); a picture too large for a raster at 300 is played at 96.
inline constexpr int32_t kDocumentDpi = 300;
inline constexpr int32_t kDocumentFallbackDpi = 96;

// Plays the metafile at `options` (dpi, width, height; background paints the page, else
// it stays transparent where nothing is drawn) into a document of `format`. A dpi of -1
// asks for kDocumentDpi, or kDocumentFallbackDpi where the raster would be too large.
Outcome RenderVector(const FilterModule& module, const std::string& path, const LoadOptions& options,
                     VectorFormat format, VectorPicture& picture);

}  // namespace mfhost

#endif
