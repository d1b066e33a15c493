#!/usr/bin/env bash
# Builds the Debian packages for both architectures with CPack:
#   build/deb-amd64/packages/libstrutil1_<version>-1_amd64.deb, libstrutil-dev_...
#   build/deb-armel/packages/libstrutil1_<version>-1_armel.deb, libstrutil-dev_...
# Each tree is a Release build of the library alone, configured for /usr,
# with debug information (for the ABI check; the packages are stripped).
# Then runs lintian on the four packages and fails on any error (not with
# --no-lintian).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
# Ninja when it is there, else CMake's default (make).
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
    export CMAKE_GENERATOR=Ninja
fi
build_tree() {  # name, extra cmake arguments...
    local dir="build/$1"; shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g \
          -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
          -DSTRUTIL_BUILD_EXAMPLES=OFF "$@" >/dev/null
    cmake --build "$dir" -j "$jobs" >/dev/null
    rm -rf "$dir/packages"
    (cd "$dir" && cpack -G DEB >/dev/null)
    ls "$dir"/packages/*.deb
}

build_tree deb-amd64
# GNUInstallDirs picks the multiarch directory only for native builds.
build_tree deb-armel -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake \
           -DCMAKE_INSTALL_LIBDIR=lib/arm-linux-gnueabi

if [ "${1:-}" != --no-lintian ]; then
    echo "lintian:"
    # lintian exits non-zero on errors; warnings are listed and kept.
    lintian --tag-display-limit 0 build/deb-amd64/packages/*.deb \
            build/deb-armel/packages/*.deb
    echo "lintian: no errors"
fi
