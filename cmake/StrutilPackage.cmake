# Debian packages built by CPack (`cpack -G DEB` in a build tree configured
# with CMAKE_INSTALL_PREFIX=/usr; scripts/package.sh builds amd64, armel,
# armhf and arm64 with dpkg-buildflags and repacks each package to add what
# CPack cannot write, Multi-Arch: same; docs/packaging.md):
#   libstrutil1     the shared object under its SONAME (component runtime);
#   libstrutil-dev  headers, link-time name, static library, CMake package,
#                   pkg-config file and manual pages (component devel).
set(STRUTIL_DEB_RUNTIME_NAME "libstrutil${PROJECT_VERSION_MAJOR}")
set(STRUTIL_DEB_DEVEL_NAME "libstrutil-dev")
set(STRUTIL_DEB_MAINTAINER
    "The libstrutil developers <libstrutil@example.org>")

# Debian architecture of the build's target, from the multiarch triplet.
set(deb_architectures
    x86_64-linux-gnu amd64 i386-linux-gnu i386 aarch64-linux-gnu arm64
    arm-linux-gnueabi armel arm-linux-gnueabihf armhf)
list(FIND deb_architectures "${CMAKE_LIBRARY_ARCHITECTURE}" index)
if(index GREATER_EQUAL 0)
  math(EXPR index "${index} + 1")
  list(GET deb_architectures ${index} deb_architecture)
else()
  set(deb_architecture "")
endif()
set(STRUTIL_DEB_ARCHITECTURE "${deb_architecture}" CACHE STRING
    "Debian architecture of the packages (from the target triplet)")

# Each package carries the Debian changelog and the copyright file.
set(deb_doc_dir "${PROJECT_BINARY_DIR}/deb-doc")
file(MAKE_DIRECTORY "${deb_doc_dir}")
execute_process(
  COMMAND "${STRUTIL_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/packaging/debian/changelog"
  OUTPUT_FILE "${deb_doc_dir}/changelog.Debian.gz" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed on packaging/debian/changelog")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/packaging/debian/changelog")
foreach(component runtime devel)
  string(TOUPPER ${component} upper)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright"
                "${deb_doc_dir}/changelog.Debian.gz"
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${STRUTIL_DEB_${upper}_NAME}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# The -dev package's libstrutil.a comes from a second tree of the same
# sources and flags built with BUILD_SHARED_LIBS=OFF (scripts/package.sh
# builds it and names it here). The CMake package and the .pc file of the
# -dev package still describe the shared object; `-static` or
# `-Wl,-Bstatic -lstrutil` picks the archive.
set(STRUTIL_DEB_STATIC_LIBRARY "" CACHE FILEPATH
    "libstrutil.a of a BUILD_SHARED_LIBS=OFF tree, for the -dev package")
if(STRUTIL_DEB_STATIC_LIBRARY)
  install(FILES "${STRUTIL_DEB_STATIC_LIBRARY}" DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT devel EXCLUDE_FROM_ALL)
endif()

# The source package is the one the changelog names; it has no homepage to
# record (project() gives none: CPack would take HOMEPAGE_URL from there).
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/debian/changelog" deb_first_line LIMIT_COUNT 1)
if(NOT deb_first_line MATCHES "^([a-z0-9][a-z0-9.+-]+) \\(")
  message(FATAL_ERROR "packaging/debian/changelog: no source package in '${deb_first_line}'")
endif()
set(STRUTIL_DEB_SOURCE "${CMAKE_MATCH_1}")

# The run-time package's symbols file: every export at the version node,
# each present since this major version's first release, and the package
# that programs building against them depend on at build time.
set(deb_control_dir "${PROJECT_BINARY_DIR}/deb-control")
set(symbols_text
    "libstrutil.so.${PROJECT_VERSION_MAJOR} ${STRUTIL_DEB_RUNTIME_NAME} #MINVER#\n")
string(APPEND symbols_text "* Build-Depends-Package: ${STRUTIL_DEB_DEVEL_NAME}\n")
string(APPEND symbols_text
       " ${STRUTIL_VERSION_NODE}@${STRUTIL_VERSION_NODE} ${PROJECT_VERSION_MAJOR}.0.0\n")
foreach(name ${STRUTIL_EXPORTS})
  string(APPEND symbols_text
         " ${name}@${STRUTIL_VERSION_NODE} ${PROJECT_VERSION_MAJOR}.0.0\n")
endforeach()
file(CONFIGURE OUTPUT "${deb_control_dir}/symbols" CONTENT "${symbols_text}")
# dpkg runs ldconfig once per run through this trigger, as debhelper's
# packages do; scripts/package.sh drops the postinst/postrm that CPack adds
# to call it again.
file(CONFIGURE OUTPUT "${deb_control_dir}/triggers"
     CONTENT "activate-noawait ldconfig\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME libstrutil)
set(CPACK_PACKAGE_VENDOR "The libstrutil developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${STRUTIL_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime devel)
set(CPACK_COMPONENT_DEVEL_DEPENDS runtime)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${STRUTIL_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE "${STRUTIL_DEB_SOURCE}")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${STRUTIL_DEB_ARCHITECTURE}")

# Descriptions: the synopsis, then lines of the extended description (CPack
# indents them and turns an empty line into " .").
string(CONCAT deb_about
       "libstrutil is a small C-ABI library of text utilities: one-line\n"
       "name=value parameter lists, strict number checks and conversions,\n"
       "integer formatting and hexadecimal codecs, in-place string editing\n"
       "and keyword tables, UCS-2/UTF-8 conversion and UTF-8 validation.\n"
       "It owns no memory, keeps no state and stops the process with an\n"
       "assertion message on misuse.\n")
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION
       "text utilities for C: parameter lists, numbers, editing, UTF-8\n"
       "${deb_about}\nThis package contains the shared library.")
string(CONCAT CPACK_DEBIAN_DEVEL_DESCRIPTION
       "text utilities for C: development files\n"
       "${deb_about}\nThis package contains the headers, the static library, the CMake\n"
       "package, the pkg-config file and the manual pages.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${STRUTIL_DEB_RUNTIME_NAME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    "${deb_control_dir}/symbols;${deb_control_dir}/triggers")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_DEVEL_PACKAGE_NAME ${STRUTIL_DEB_DEVEL_NAME})
set(CPACK_DEBIAN_DEVEL_PACKAGE_SECTION libdevel)

# The run-time dependencies: dpkg-shlibdeps on a native build; on a cross
# build, where dpkg knows no C library of the target, the C library at the
# newest symbol version the shared object needs (read by cpack, see
# StrutilCPackOptions.cmake.in).
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
endif()
set(STRUTIL_CPACK_READELF "${CMAKE_READELF}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/StrutilCPackOptions.cmake.in"
               "${PROJECT_BINARY_DIR}/StrutilCPackOptions.cmake.tmp" @ONLY)
file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/StrutilCPackOptions.cmake"
     INPUT "${PROJECT_BINARY_DIR}/StrutilCPackOptions.cmake.tmp")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/StrutilCPackOptions.cmake")

include(CPack)
