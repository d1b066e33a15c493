# Example Yocto recipe for libstrutil (copy it into a layer, for instance
# recipes-support/libstrutil/, and point SRC_URI and SRCREV at the release).
#
# The cmake class configures out of tree with the build's own toolchain
# file, CFLAGS/CXXFLAGS/LDFLAGS from the environment, CMAKE_BUILD_TYPE and
# -DCMAKE_INSTALL_LIBDIR=lib (from ${libdir}), and installs with
# DESTDIR=${D}; EXTRA_OECMAKE adds the library's own switches. The library
# takes those as they are and adds only its own flags. scripts/check-integrator.sh
# builds with exactly these arguments: it reads EXTRA_OECMAKE from this file.
#
# Packages as the default split makes them: ${PN} the shared object,
# ${PN}-dev headers, link-time name, CMake package and pkg-config file,
# ${PN}-doc the manual pages; with BUILD_SHARED_LIBS=OFF added to
# EXTRA_OECMAKE, ${PN}-staticdev the archive libstrutil.a.
SUMMARY = "Text utilities for C: parameter lists, numbers, string editing, UTF-8"
DESCRIPTION = "libstrutil is a small C-ABI library of text utilities: name=value \
parameter lists, strict number checks and conversions, integer formatting and \
hexadecimal codecs, in-place string editing and keyword tables, UCS-2/UTF-8 \
conversion and UTF-8 validation. It owns no memory and keeps no state."
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=bb8acea4df567225c3de8290b9426e1b"

SRC_URI = "git://git.example.org/libstrutil.git;protocol=https;branch=main"
SRCREV = "0000000000000000000000000000000000000000"
S = "${WORKDIR}/git"

inherit cmake

# Little-endian targets only (the configure step refuses others).
COMPATIBLE_HOST = "(arm|aarch64|x86_64|i.86).*-linux.*"

EXTRA_OECMAKE = "-DBUILD_TESTING=OFF -DSTRUTIL_BUILD_EXAMPLES=OFF"
