# What `cmake --install` puts under the prefix, by component:
#   runtime  the shared object and its SONAME link;
#   devel    headers, the link-time name libstrutil.so, the CMake package,
#            the pkg-config file and the manual pages.
# Every installed file that names another one does so relative to its own
# location, so the tree can be installed with --prefix or DESTDIR and moved.
include(CMakePackageConfigHelpers)

install(TARGETS strutil EXPORT strutilTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                COMPONENT runtime NAMELINK_COMPONENT devel)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/include/"
                  "${STRUTIL_GENERATED_INCLUDE_DIR}/"
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT devel)

# CMake package: strutilTargets.cmake (strutil::strutil), the config that
# includes it, and the version file that accepts requests of the same major
# version up to this one.
set(STRUTIL_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/strutil)
install(EXPORT strutilTargets NAMESPACE strutil::
        DESTINATION ${STRUTIL_CMAKE_INSTALL_DIR} COMPONENT devel)
configure_package_config_file(
  "${CMAKE_CURRENT_LIST_DIR}/strutilConfig.cmake.in"
  "${CMAKE_BINARY_DIR}/strutilConfig.cmake"
  INSTALL_DESTINATION ${STRUTIL_CMAKE_INSTALL_DIR})
write_basic_package_version_file(
  "${CMAKE_BINARY_DIR}/strutilConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/strutilConfig.cmake"
              "${CMAKE_BINARY_DIR}/strutilConfigVersion.cmake"
        DESTINATION ${STRUTIL_CMAKE_INSTALL_DIR} COMPONENT devel)

# pkg-config file: the prefix is found from the file's own directory
# (${pcfiledir}), unless a directory was given as an absolute path.
set(pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(STRUTIL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(STRUTIL_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH pc_up "/root/${pc_dir}" "/root")
  set(STRUTIL_PC_PREFIX "\${pcfiledir}/${pc_up}")
  set(STRUTIL_PC_LIBDIR "\${exec_prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(STRUTIL_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(STRUTIL_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/strutil.pc.in"
               "${CMAKE_BINARY_DIR}/strutil.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/strutil.pc"
        DESTINATION ${pc_dir} COMPONENT devel)
