# The browser build's toolchain settings (emcmake, the emscripten toolchain file), read
# before any target is made.

# The engine frees what it holds when an allocation fails, by exceptions it catches: they
# must be caught in the browser too, with the engine's own unwinding rather than the
# slower emulation. WebAssembly's SIMD lets the compiler vectorise the pixel loops as it
# does natively with SSE2 (a fifth off the median render), with the same results: integer
# lanes, and no floating-point sum reordered.
add_compile_options(-fwasm-exceptions -msimd128)
add_link_options(-fwasm-exceptions -msimd128)

# FreeType from Debian's source package (scripts/setup-wasm.sh fetches it): the same
# version as the native library, compiled in with only what TrueType files need.
set(METAFILTER_FREETYPE_SOURCE_DIR "" CACHE PATH "FreeType's source folder, for the browser build")
if(NOT EXISTS "${METAFILTER_FREETYPE_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "the browser build needs FreeType's source: -DMETAFILTER_FREETYPE_SOURCE_DIR=DIR")
endif()
foreach(dependency ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${dependency} ON CACHE BOOL "" FORCE)
endforeach()
set(BUILD_SHARED_LIBS OFF)
add_subdirectory(${METAFILTER_FREETYPE_SOURCE_DIR} ${PROJECT_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
# Its smooth rasterizer flattens curves one way where SSE2 is (as on the native build's
# processor) and another way elsewhere, with coverage a level apart here and there: given
# SSE2 (emulated by WebAssembly's SIMD) it takes the native way and smooths as natively.
target_compile_options(freetype PRIVATE -msimd128 -msse2)
set(METAFILTER_TESTS OFF CACHE BOOL "" FORCE)
