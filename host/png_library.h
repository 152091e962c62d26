// libpng is opened on the first PNG read, not when the command starts: writing a picture
// needs only zlib (png_encode.h), and mapping libpng cost about a third of a millisecond
// of every conversion.
#ifndef METAFILTER_HOST_PNG_LIBRARY_H
#define METAFILTER_HOST_PNG_LIBRARY_H

namespace mfhost {

// True once libpng is open (opening it on the first call); false when it cannot be.
bool PngLibraryOpen() noexcept;
// The file name the library is opened by, for messages.
const char* PngLibraryName() noexcept;

}  // namespace mfhost

#endif
