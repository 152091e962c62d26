# What `cmake --install` puts into the prefix: the module and the libraries it needs (with
# versioned SONAMEs), the command, the headers a host includes, a CMake package, a
# pkg-config file and the manual page. Included by the top-level CMakeLists.
include(CMakePackageConfigHelpers)

set(_mf_libraries metafilter imgkernel mfplatform)
if(TARGET mfraster)
  list(APPEND _mf_libraries mfraster)  # the raster writer the Python package loads
endif()
set_target_properties(${_mf_libraries} PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${METAFILTER_SOVERSION}
  # Side by side, in the build tree and installed: each finds the others in its own
  # folder. Built with it, so CMake need not pad the run path for rewriting (an empty
  # entry would make the loader search the current folder).
  INSTALL_RPATH "$ORIGIN"
  BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS ${_mf_libraries} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS metafilter_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The face a host compiles against: the three functions, their blocks and the kernel's
# services, self-contained.
install(FILES ${PROJECT_SOURCE_DIR}/module/face/filter_api.h ${PROJECT_SOURCE_DIR}/module/face/filter_layout.h
              ${PROJECT_SOURCE_DIR}/kernel/kernel_api.h ${PROJECT_SOURCE_DIR}/kernel/kernel_host_api.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/metafilter)

set(_mf_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/metafilter)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/metafilterConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/metafilterConfig.cmake
  INSTALL_DESTINATION ${_mf_package_dir}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/metafilterConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/metafilterConfig.cmake
              ${PROJECT_BINARY_DIR}/package/metafilterConfigVersion.cmake
        DESTINATION ${_mf_package_dir})

# pkg-config finds the prefix from where the file lies, so `--prefix` at install time works.
file(RELATIVE_PATH METAFILTER_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" METAFILTER_PC_TO_PREFIX "${METAFILTER_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/metafilter.pc.in ${PROJECT_BINARY_DIR}/package/metafilter.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/metafilter.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/cli/metafilter.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
