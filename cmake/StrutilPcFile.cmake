# Writes strutil.pc for the prefix being installed to; run by `cmake
# --install` (and CPack) from an install(CODE) of StrutilInstall.cmake,
# which sets the STRUTIL_PC_* variables below.
#
# Under /usr (distribution packages, Yocto, Buildroot) the file names the
# install directories as Debian's own .pc files do: prefix=/usr,
# libdir=${prefix}/lib/<triplet>. pkg-config then knows them as its system
# directories and prints no -I/usr/include or -L for the system libdir, and
# a staging tree is read through PKG_CONFIG_SYSROOT_DIR as for any other
# package. Under any other prefix the paths are relative to the file's own
# directory (${pcfiledir}), so the tree works wherever it is installed or
# moved to. A directory given as an absolute path is used as it is.
foreach(var STRUTIL_PC_TEMPLATE STRUTIL_PC_FILE STRUTIL_PC_LIBDIR STRUTIL_PC_INCLUDEDIR
            STRUTIL_PC_VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "StrutilPcFile.cmake: ${var} not set")
  endif()
endforeach()

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(pc_prefix "/usr")
else()
  file(RELATIVE_PATH pc_up "/root/${STRUTIL_PC_LIBDIR}/pkgconfig" "/root")
  string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
  set(pc_prefix "\${pcfiledir}/${pc_up}")
endif()
if(IS_ABSOLUTE "${STRUTIL_PC_LIBDIR}")
  set(pc_libdir "${STRUTIL_PC_LIBDIR}")
else()
  set(pc_libdir "\${exec_prefix}/${STRUTIL_PC_LIBDIR}")
endif()
if(IS_ABSOLUTE "${STRUTIL_PC_INCLUDEDIR}")
  set(pc_includedir "${STRUTIL_PC_INCLUDEDIR}")
else()
  set(pc_includedir "\${prefix}/${STRUTIL_PC_INCLUDEDIR}")
endif()
configure_file("${STRUTIL_PC_TEMPLATE}" "${STRUTIL_PC_FILE}" @ONLY)
