# The 32-bit Windows build (mingw-w64 cross build, see toolchain-i686-mingw.cmake).
# Included by the top-level CMakeLists before any target is made.

# Every DLL and executable in the top of the build tree (where the command also goes),
# so the loader finds imgkernel.dll and metafilter.dll next to whatever runs.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Listing the tests means running them under Wine; do it when ctest runs, not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The module imports the kernel's services by ordinal: an import library made from
# imgkernel.def with every service marked NONAME, so the module's import table holds
# ordinals only.
set(_mf_kernel_def ${PROJECT_SOURCE_DIR}/windows/imgkernel.def)
set(_mf_kernel_imports_def ${CMAKE_BINARY_DIR}/windows/imgkernel_by_ordinal.def)
set(_mf_kernel_imports_lib ${CMAKE_BINARY_DIR}/windows/libimgkernel_by_ordinal.a)
file(STRINGS ${_mf_kernel_def} _mf_kernel_lines)
set(_mf_imports "LIBRARY imgkernel.dll\nEXPORTS\n")
foreach(line IN LISTS _mf_kernel_lines)
  if(line MATCHES "^[ \t]*(Kernel[A-Za-z0-9_]+)[ \t]+@([0-9]+)")
    string(APPEND _mf_imports "  ${CMAKE_MATCH_1} @${CMAKE_MATCH_2} NONAME\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${_mf_kernel_imports_def} CONTENT "${_mf_imports}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_mf_kernel_def})
add_custom_command(
  OUTPUT ${_mf_kernel_imports_lib}
  COMMAND ${CMAKE_DLLTOOL} -d ${_mf_kernel_imports_def} -D imgkernel.dll -l ${_mf_kernel_imports_lib}
  DEPENDS ${_mf_kernel_imports_def}
  COMMENT "Import library of imgkernel.dll by ordinal")
add_custom_target(imgkernel_by_ordinal_lib DEPENDS ${_mf_kernel_imports_lib})
add_library(imgkernel_by_ordinal INTERFACE)
target_link_libraries(imgkernel_by_ordinal INTERFACE ${_mf_kernel_imports_lib})
add_dependencies(imgkernel_by_ordinal imgkernel_by_ordinal_lib)

# GoogleTest compiled from its sources with the cross compiler; the tests' own
# find_package(GTest) then finds these targets through windows/cmake/GTestConfig.cmake.
if(METAFILTER_TESTS)
  set(METAFILTER_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
  if(NOT EXISTS ${METAFILTER_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${METAFILTER_GTEST_SOURCE_DIR} "
                        "(install googletest, or set METAFILTER_GTEST_SOURCE_DIR)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${METAFILTER_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(GTest_DIR ${PROJECT_SOURCE_DIR}/windows/cmake CACHE PATH "" FORCE)
endif()
