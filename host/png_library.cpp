// Each libpng function the reader calls is defined here and forwards to the real one,
// found once in the library opened by its name (SONAME) found at configure time. The
// definitions are hidden, so in a host's process they never stand in for its own libpng.
#include "png_library.h"

#include <cstdlib>

#pragma GCC visibility push(hidden)
#include <png.h>
#pragma GCC visibility pop

#include "lazy_library.h"

#ifndef METAFILTER_PNG_SONAME
// Applies when the build passes no name of its own. The 16 is libpng's ABI series and has to agree
// with the png.h compiled in here.
#define METAFILTER_PNG_SONAME "libpng16.so.16"
#endif

namespace {

// The function-local static makes the open happen once, on the first call, even if several threads
// arrive together. A null result is kept too, so a failed open is not tried again while the
// process runs.
void* Png() noexcept {
    static void* const library = mfsupport::OpenLibrary(METAFILTER_PNG_SONAME);
    return library;
}

}  // namespace

namespace mfhost {

// DecodePng asks this before it creates a reader, so a missing library is reported by its name.
// Otherwise the null from png_create_read_struct would be reported as out of memory.
bool PngLibraryOpen() noexcept { return Png() != nullptr; }
const char* PngLibraryName() noexcept { return METAFILTER_PNG_SONAME; }

}  // namespace mfhost

extern "C" {

// Without the library no PNG object exists, so only png_create_read_struct is ever called
// then; the others fail quietly for completeness.

png_structp png_create_read_struct(png_const_charp user_png_ver, png_voidp error_ptr, png_error_ptr error_fn,
                                   png_error_ptr warn_fn) {
    // The third argument is what the caller gets when the real function cannot be reached; the
    // rest are passed on. The version string goes through unchanged, so the real libpng can
    // compare the compiled header's version with its own.
    MF_FORWARD(Png, png_create_read_struct, nullptr, user_png_ver, error_ptr, error_fn, warn_fn);
}
png_infop png_create_info_struct(png_const_structrp png_ptr) {
    MF_FORWARD(Png, png_create_info_struct, nullptr, png_ptr);
}
void png_destroy_read_struct(png_structpp png_ptr_ptr, png_infopp info_ptr_ptr, png_infopp end_info_ptr_ptr) {
    MF_FORWARD_VOID(Png, png_destroy_read_struct, png_ptr_ptr, info_ptr_ptr, end_info_ptr_ptr);
}
// The reader does not name this function: the png_jmpbuf macro in png.h expands to a call of it,
// and setjmp fills the buffer it returns.
jmp_buf* png_set_longjmp_fn(png_structrp png_ptr, png_longjmp_ptr longjmp_fn, size_t jmp_buf_size) {
    MF_FORWARD(Png, png_set_longjmp_fn, nullptr, png_ptr, longjmp_fn, jmp_buf_size);
}
// These two never return; without the library there is no PNG object to report on.
void png_longjmp(png_const_structrp png_ptr, int val) {
    // MF_REAL leaves the function pointer in `real`, so the call can be written out with an abort
    // behind it instead of a fallback value.
    MF_REAL(Png, png_longjmp);
    if (real != nullptr) real(png_ptr, val);
    // png.h declares this function as not returning, and the compiler relies on that in its
    // callers, so control must not reach the closing brace.
    std::abort();
}
// The real function calls the handler given to png_create_read_struct. For the reader that is
// OnPngError, which jumps back to the setjmp in RunPngDecode.
void png_error(png_const_structrp png_ptr, png_const_charp error_message) {
    MF_REAL(Png, png_error);
    if (real != nullptr) real(png_ptr, error_message);
    std::abort();
}
png_voidp png_get_error_ptr(png_const_structrp png_ptr) { MF_FORWARD(Png, png_get_error_ptr, nullptr, png_ptr); }
png_voidp png_get_io_ptr(png_const_structrp png_ptr) { MF_FORWARD(Png, png_get_io_ptr, nullptr, png_ptr); }
// io_ptr is what png_get_io_ptr hands back later, inside the callback. The real library calls
// read_data_fn directly, without passing through this file.
void png_set_read_fn(png_structrp png_ptr, png_voidp io_ptr, png_rw_ptr read_data_fn) {
    MF_FORWARD_VOID(Png, png_set_read_fn, png_ptr, io_ptr, read_data_fn);
}
void png_set_user_limits(png_structrp png_ptr, png_uint_32 user_width_max, png_uint_32 user_height_max) {
    MF_FORWARD_VOID(Png, png_set_user_limits, png_ptr, user_width_max, user_height_max);
}
void png_read_info(png_structrp png_ptr, png_inforp info_ptr) { MF_FORWARD_VOID(Png, png_read_info, png_ptr, info_ptr); }
png_uint_32 png_get_IHDR(png_const_structrp png_ptr, png_const_inforp info_ptr, png_uint_32* width,
                         png_uint_32* height, int* bit_depth, int* color_type, int* interlace_method,
                         int* compression_method, int* filter_method) {
    // For the png_get_ functions that report whether a chunk is present, 0 is also libpng's own
    // answer for "not there", so a caller testing the result needs no extra case. The output
    // arguments are then left as the caller set them.
    MF_FORWARD(Png, png_get_IHDR, 0u, png_ptr, info_ptr, width, height, bit_depth, color_type, interlace_method,
               compression_method, filter_method);
}
png_uint_32 png_get_PLTE(png_const_structrp png_ptr, png_inforp info_ptr, png_colorp* palette, int* num_palette) {
    MF_FORWARD(Png, png_get_PLTE, 0u, png_ptr, info_ptr, palette, num_palette);
}
png_uint_32 png_get_tRNS(png_const_structrp png_ptr, png_inforp info_ptr, png_bytep* trans_alpha, int* num_trans,
                         png_color_16p* trans_color) {
    MF_FORWARD(Png, png_get_tRNS, 0u, png_ptr, info_ptr, trans_alpha, num_trans, trans_color);
}
void png_set_packing(png_structrp png_ptr) { MF_FORWARD_VOID(Png, png_set_packing, png_ptr); }
png_uint_32 png_get_valid(png_const_structrp png_ptr, png_const_inforp info_ptr, png_uint_32 flag) {
    MF_FORWARD(Png, png_get_valid, 0u, png_ptr, info_ptr, flag);
}
void png_set_tRNS_to_alpha(png_structrp png_ptr) { MF_FORWARD_VOID(Png, png_set_tRNS_to_alpha, png_ptr); }
void png_set_expand_gray_1_2_4_to_8(png_structrp png_ptr) {
    MF_FORWARD_VOID(Png, png_set_expand_gray_1_2_4_to_8, png_ptr);
}
void png_set_strip_16(png_structrp png_ptr) { MF_FORWARD_VOID(Png, png_set_strip_16, png_ptr); }
void png_set_gray_to_rgb(png_structrp png_ptr) { MF_FORWARD_VOID(Png, png_set_gray_to_rgb, png_ptr); }
// The fallback is 1 and not 0 because the result is a number of passes: libpng gives 1 for a
// picture without interlacing and 7 for an interlaced one.
int png_set_interlace_handling(png_structrp png_ptr) { MF_FORWARD(Png, png_set_interlace_handling, 1, png_ptr); }
void png_read_update_info(png_structrp png_ptr, png_inforp info_ptr) {
    MF_FORWARD_VOID(Png, png_read_update_info, png_ptr, info_ptr);
}
png_byte png_get_channels(png_const_structrp png_ptr, png_const_inforp info_ptr) {
    MF_FORWARD(Png, png_get_channels, png_byte{0}, png_ptr, info_ptr);
}
size_t png_get_rowbytes(png_const_structrp png_ptr, png_const_inforp info_ptr) {
    MF_FORWARD(Png, png_get_rowbytes, size_t{0}, png_ptr, info_ptr);
}
void png_read_image(png_structrp png_ptr, png_bytepp image) { MF_FORWARD_VOID(Png, png_read_image, png_ptr, image); }
void png_read_end(png_structrp png_ptr, png_inforp info_ptr) { MF_FORWARD_VOID(Png, png_read_end, png_ptr, info_ptr); }
png_uint_32 png_get_pHYs(png_const_structrp png_ptr, png_const_inforp info_ptr, png_uint_32* res_x,
                         png_uint_32* res_y, int* unit_type) {
    MF_FORWARD(Png, png_get_pHYs, 0u, png_ptr, info_ptr, res_x, res_y, unit_type);
}

}  // extern "C"
