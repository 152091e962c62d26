// PNG output without libpng's row-at-a-time writer: the rows are filtered (UP on every
// row) in one block (png_image_data.h) and deflated by libdeflate in one stream at the level asked (0-9, 6
// by default: files of about the size libpng's defaults give), on the calling thread. The
// file depends on the rows and the level alone, so it is the same on every machine.
#ifndef METAFILTER_HOST_PNG_ENCODE_H
#define METAFILTER_HOST_PNG_ENCODE_H

#include <cstddef>
#include <cstdint>

#include "png_image_data.h"
#include "raster_io.h"

namespace mfhost {

// Takes the file's bytes in order; false fails the write.
using PngByteSink = bool (*)(void* context, const uint8_t* bytes, size_t count);

struct PngPicture {
    int32_t width = 0;
    int32_t height = 0;
    int channels = 3;  // 3: RGB, 4: RGB and alpha
    int32_t xResolution = 96;
    int32_t yResolution = 96;
    int compression = kPngDefaultCompression;  // the deflate level, 0 (stored) to 9
};

// The file of the picture whose rows DATA holds (every row put), to the sink. The sink may
// have had part of the file when this fails.
RasterStatus EncodePngData(const PngPicture& picture, PngImageData& data, PngByteSink sink, void* sinkContext);

// The same, of the rows the source gives, top row first.
RasterStatus EncodePngImage(const PngPicture& picture, PngRowSource source, void* sourceContext, PngByteSink sink,
                            void* sinkContext);

}  // namespace mfhost

#endif
