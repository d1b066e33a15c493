# What `cmake --install` puts under the prefix, by component (read when
# STRUTIL_INSTALL is on, by default in the top-level project only):
#   runtime  the shared object and its SONAME link;
#   devel    headers, the link-time name libstrutil.so (or, with
#            BUILD_SHARED_LIBS=OFF, the archive libstrutil.a), the CMake
#            package, the pkg-config file and the manual pages.
# Every installed file that names another one does so relative to its own
# location, so the tree can be installed with --prefix or DESTDIR and moved
# (the pkg-config file under /usr excepted: it names /usr, as the
# distribution's own do).
include(CMakePackageConfigHelpers)

install(TARGETS strutil EXPORT strutilTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                COMPONENT runtime NAMELINK_COMPONENT devel
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT devel)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/"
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
  "${PROJECT_BINARY_DIR}/strutilConfig.cmake"
  INSTALL_DESTINATION ${STRUTIL_CMAKE_INSTALL_DIR})
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/strutilConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/strutilConfig.cmake"
              "${PROJECT_BINARY_DIR}/strutilConfigVersion.cmake"
        DESTINATION ${STRUTIL_CMAKE_INSTALL_DIR} COMPONENT devel)

# pkg-config file, written at install time for the prefix installed to
# (cmake/StrutilPcFile.cmake): the install prefix itself under /usr, as the
# distribution's own files have it, paths relative to its own directory
# under any other prefix.
set(pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
set(pc_file "${PROJECT_BINARY_DIR}/strutil.pc")
install(CODE "
  set(STRUTIL_PC_TEMPLATE [[${CMAKE_CURRENT_LIST_DIR}/strutil.pc.in]])
  set(STRUTIL_PC_FILE [[${pc_file}]])
  set(STRUTIL_PC_LIBDIR [[${CMAKE_INSTALL_LIBDIR}]])
  set(STRUTIL_PC_INCLUDEDIR [[${CMAKE_INSTALL_INCLUDEDIR}]])
  set(STRUTIL_PC_VERSION [[${PROJECT_VERSION}]])
  include([[${CMAKE_CURRENT_LIST_DIR}/StrutilPcFile.cmake]])"
  COMPONENT devel)
install(FILES "${pc_file}" DESTINATION ${pc_dir} COMPONENT devel)

# Manual pages (devel): one page per family in section 3, compressed as
# Debian installs them, and a link name per function (written by
# scripts/gen-man.py in each page's "Link names:" comment).
find_program(STRUTIL_GZIP gzip)
if(NOT STRUTIL_GZIP)
  message(FATAL_ERROR "gzip is needed to install the manual pages "
          "(or configure with -DSTRUTIL_INSTALL=OFF)")
endif()
file(GLOB man_pages CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/man/*.3")
set(man_dir "${PROJECT_BINARY_DIR}/man/man3")
file(MAKE_DIRECTORY "${man_dir}")
set(man_outputs)
set(man_links)
foreach(page ${man_pages})
  get_filename_component(page_name "${page}" NAME)
  add_custom_command(
    OUTPUT "${man_dir}/${page_name}.gz"
    COMMAND "${STRUTIL_GZIP}" -9n -c "${page}" > "${man_dir}/${page_name}.gz"
    DEPENDS "${page}" VERBATIM)
  list(APPEND man_outputs "${man_dir}/${page_name}.gz")
  file(STRINGS "${page}" link_line REGEX "^\\.\\\\\" Link names: ")
  string(REGEX REPLACE "^\\.\\\\\" Link names: " "" link_names "${link_line}")
  separate_arguments(link_names)
  foreach(name ${link_names})
    file(CREATE_LINK "${page_name}.gz" "${man_dir}/${name}.3.gz" SYMBOLIC)
    list(APPEND man_links "${man_dir}/${name}.3.gz")
  endforeach()
endforeach()
add_custom_target(strutil_man ALL DEPENDS ${man_outputs})
install(FILES ${man_outputs} ${man_links}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT devel)
