#!/usr/bin/env bash
# Builds the Debian packages of the four architectures, as a distribution
# builds them (docs/packaging.md):
#   build/deb-<arch>/packages/libstrutil1_<version>-1_<arch>.deb, libstrutil-dev_...
#   for amd64 (native), armel, armhf and arm64 (cross, the project's toolchain
#   files).
# Each tree is a fresh Release build of the library alone, configured for
# /usr, with the flags of dpkg-buildflags (hardening=+all) for that
# architecture, then any CFLAGS/CXXFLAGS/CPPFLAGS/LDFLAGS of the caller, in
# the environment, where CMake adds them to the toolchain file's flags. CPack writes the packages; each is then repacked
# with dpkg-deb to carry what CPack cannot write (Multi-Arch: same) and to
# drop CPack's ldconfig scripts (the ldconfig trigger does their work).
# Archive times come from SOURCE_DATE_EPOCH: when unset, the time of the last
# commit (else the date of packaging/debian/changelog).
#
#   scripts/package.sh [--no-lintian] [ARCH...]   # default: all four
#
# lintian --pedantic -I -E runs on every package unless --no-lintian; it
# fails on any line that packaging/lintian-expected does not match.
set -euo pipefail
cd "$(dirname "$0")/.."

lint=1
if [ "${1:-}" = --no-lintian ]; then lint=0; shift; fi
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(amd64 armel armhf arm64)

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
        SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/debian/changelog -STimestamp)
fi
export SOURCE_DATE_EPOCH

jobs=$(nproc)
# Ninja when it is there, else CMake's default (make).
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
    export CMAKE_GENERATOR=Ninja
fi

toolchain() {  # Debian architecture -> toolchain file (none for the host)
    case $1 in
        amd64) ;;
        armel) echo cmake/arm-linux-gnueabi.cmake ;;
        armhf) echo cmake/arm-linux-gnueabihf.cmake ;;
        arm64) echo cmake/aarch64-linux-gnu.cmake ;;
        *) echo "package.sh: unknown architecture $1" >&2; return 1 ;;
    esac
}

# Repacks a CPack package in place: Multi-Arch: same, no maintainer scripts.
# dpkg-deb clamps file times to SOURCE_DATE_EPOCH and writes root ownership.
repack() {
    local deb=$1 dir
    dir=$(mktemp -d)
    dpkg-deb -R "$deb" "$dir/root"
    sed -i '/^Architecture:/a Multi-Arch: same' "$dir/root/DEBIAN/control"
    rm -f "$dir/root/DEBIAN/postinst" "$dir/root/DEBIAN/postrm"
    dpkg-deb --root-owner-group -Zgzip -b "$dir/root" "$deb" >/dev/null
    rm -rf "$dir"
}

build_arch() {  # Debian architecture
    local arch=$1 dir="build/deb-$1" file triplet
    file=$(toolchain "$arch")
    triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
    rm -rf "$dir"
    (
        # CMake reads the flags from the environment when a tree is first
        # configured and puts them before the toolchain file's and the build
        # type's; it reads no CPPFLAGS, so they go with the compiler flags,
        # as debhelper does. Flags already in the environment come last.
        local cflags=${CFLAGS:-} cxxflags=${CXXFLAGS:-} cppflags=${CPPFLAGS:-} ldflags=${LDFLAGS:-}
        eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_HOST_ARCH=$arch \
                dpkg-buildflags --export=sh)"
        export CFLAGS="$CFLAGS $CPPFLAGS $cppflags $cflags" \
               CXXFLAGS="$CXXFLAGS $CPPFLAGS $cppflags $cxxflags" LDFLAGS="$LDFLAGS $ldflags"
        cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
              ${file:+-DCMAKE_TOOLCHAIN_FILE=$file} \
              -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$triplet" \
              -DBUILD_TESTING=OFF -DSTRUTIL_BUILD_EXAMPLES=OFF \
              -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
    )
    cmake --build "$dir" -j "$jobs" >/dev/null
    # GCC's start files bring a .comment section (the compiler's name) that
    # CPack's plain strip keeps and dh_strip removes: removed here, before
    # CPack counts sizes and checksums.
    "$(sed -n 's/^CMAKE_OBJCOPY:FILEPATH=//p' "$dir/CMakeCache.txt")" \
        --remove-section=.comment "$dir"/libstrutil.so.*.*.*
    if ! (cd "$dir" && cpack -G DEB >cpack.log 2>&1); then
        cat "$dir/cpack.log"; exit 1
    fi
    for deb in "$dir"/packages/*.deb; do repack "$deb"; done
    ls "$dir"/packages/*.deb
}

for arch in "${archs[@]}"; do build_arch "$arch"; done

if [ "$lint" -eq 1 ]; then
    debs=()
    for arch in "${archs[@]}"; do debs+=(build/deb-"$arch"/packages/*.deb); done
    echo "lintian --pedantic -I -E:"
    tags=$(mktemp)
    lintian --pedantic -I -E --tag-display-limit 0 "${debs[@]}" | tee "$tags"
    # Every tag shown must be one that packaging/lintian-expected explains.
    unexpected=$(grep -v -E -f <(grep -v '^#' packaging/lintian-expected) "$tags" || true)
    rm -f "$tags"
    if [ -n "$unexpected" ]; then
        echo "package.sh: lintian tags not in packaging/lintian-expected:" >&2
        echo "$unexpected" >&2
        exit 1
    fi
    echo "lintian: only the expected tags"
fi
