// PNG output without libpng's row-at-a-time writer: the rows are filtered (UP on every
// row) and deflated at the level asked (0-9, 6 by default: files of about the size libpng's
// defaults give). A larger picture is cut into pieces of whole rows; each piece is deflated on its own, primed with
// the 32 KB of filtered data before it, so several threads can work at once, and the
// pieces are joined in order into one zlib stream. The pieces depend on the row length
// alone, never on the number of threads, so a picture's file is the same on every machine.
#ifndef METAFILTER_HOST_PNG_ENCODE_H
#define METAFILTER_HOST_PNG_ENCODE_H

#include <cstddef>
#include <cstdint>

#include "raster_io.h"

namespace mfhost {

// Fills row Y (width x channels samples); false fails the write. It is called from
// several threads at once, each with a buffer of its own.
using PngRowSource = bool (*)(void* context, int32_t y, uint8_t* samples);
// Takes the file's bytes in order; false fails the write.
using PngByteSink = bool (*)(void* context, const uint8_t* bytes, size_t count);

struct PngPicture {
    int32_t width = 0;
    int32_t height = 0;
    int channels = 3;  // 3: RGB, 4: RGB and alpha
    int32_t xResolution = 96;
    int32_t yResolution = 96;
    int compression = kPngDefaultCompression;  // zlib's level, 0 (stored) to 9
};

// About this much filtered data goes into one piece.
inline constexpr size_t kPngPieceBytes = size_t{128} << 10;
// A picture of up to this many pieces (2 MB of filtered rows) is one stream deflated on the
// calling thread by libdeflate instead; the choice depends on the size alone, so a file is
// still the same on every machine.
inline constexpr unsigned kPngWholePieces = 16;
// Rows in every piece but the last (at least one).
int32_t PngPieceRows(int32_t width, int channels);

// THREADS 0 takes as many as the machine has, at most 8 and never more than the pieces
// (a picture of one piece is encoded on the calling thread alone, as with THREADS 1);
// the threads that all encodes of the process have running at once stay within the
// machine's cores, so encodes at the same time share them.
// Every thread started is joined before the return, whatever fails; the sink may have
// had part of the file by then.
RasterStatus EncodePngPieces(const PngPicture& picture, PngRowSource source, void* sourceContext, PngByteSink sink,
                             void* sinkContext, unsigned threads = 0);

}  // namespace mfhost

#endif
