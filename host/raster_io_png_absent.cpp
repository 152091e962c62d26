// Built when libpng is not available (some cross builds): PNG files are refused by name.
#include "raster_io.h"

namespace mfhost {

RasterStatus DecodePng(const std::vector<uint8_t>&, Raster&) { return RasterError("built without PNG support"); }
RasterStatus EncodePng(const Raster&, std::vector<uint8_t>&, int) { return RasterError("built without PNG support"); }
RasterStatus WritePngRows(std::FILE*, int32_t, int32_t, int32_t, int32_t, PngRowSource, void*, int) {
    return RasterError("built without PNG support");
}
RasterStatus WritePngImageData(std::FILE*, int32_t, int32_t, int32_t, int32_t, PngImageData&, int) {
    return RasterError("built without PNG support");
}

}  // namespace mfhost
