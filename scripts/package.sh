#!/usr/bin/env bash
# Builds the Debian packages of the four architectures, as a distribution
# builds them (docs/packaging.md):
#   build/deb-<arch>/packages/libstrutil1_<version>-1_<arch>.deb, libstrutil-dev_...
#   for amd64 (native), armel, armhf and arm64 (cross, the project's toolchain
#   files).
# Each architecture has two fresh Release trees of the library alone,
# configured for /usr, with the flags of dpkg-buildflags (hardening=+all) for
# that architecture, then any CFLAGS/CXXFLAGS/CPPFLAGS/LDFLAGS of the caller,
# in the environment, where CMake adds them to the toolchain file's flags:
# build/deb-<arch> (the shared object, and CPack) and build/deb-<arch>/static
# (BUILD_SHARED_LIBS=OFF: libstrutil.a, which the -dev package carries).
# CPack writes the packages; each is then repacked with dpkg-deb to carry
# what CPack cannot write (Multi-Arch: same), to drop CPack's ldconfig
# scripts (the ldconfig trigger does their work) and to give every file and
# directory its standard mode, whatever the umask.
# Archive times come from SOURCE_DATE_EPOCH: when unset, the date of the
# entry in packaging/debian/changelog, so the same sources give the same
# bytes wherever they lie (a git checkout, a tarball, inside another
# repository) and under any umask.
#
#   scripts/package.sh [--no-lintian] [ARCH...]   # default: all four
#
# lintian --pedantic -I -E runs on every package unless --no-lintian; it
# fails on any line that packaging/lintian-expected does not match.
# Needs cmake, dpkg-dev, file, g++ and, for each ARM architecture, its cross
# g++ (g++-arm-linux-gnueabi, g++-arm-linux-gnueabihf, g++-aarch64-linux-gnu),
# and lintian; names the Debian packages of whatever is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Files and directories the build, CPack and dpkg-deb create get the modes
# a package needs (repack sets them again on what goes into the archives).
umask 022

lint=1
if [ "${1:-}" = --no-lintian ]; then lint=0; shift; fi
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(amd64 armel armhf arm64)

compiler() {  # Debian architecture -> C++ compiler, Debian package
    case $1 in
        amd64) echo "g++ g++" ;;
        armel) echo "arm-linux-gnueabi-g++ g++-arm-linux-gnueabi" ;;
        armhf) echo "arm-linux-gnueabihf-g++ g++-arm-linux-gnueabihf" ;;
        arm64) echo "aarch64-linux-gnu-g++ g++-aarch64-linux-gnu" ;;
        *) echo "package.sh: unknown architecture $1" >&2; return 1 ;;
    esac
}
# Every missing tool at once, by the Debian package that has it.
needed=(cmake:cmake cpack:cmake dpkg-deb:dpkg dpkg-architecture:dpkg-dev
        dpkg-buildflags:dpkg-dev dpkg-parsechangelog:dpkg-dev file:file gzip:gzip)
[ "$lint" -eq 0 ] || needed+=(lintian:lintian)
for arch in "${archs[@]}"; do
    tool=$(compiler "$arch") || exit 1
    read -r cxx package <<<"$tool"
    needed+=("$cxx:$package")
done
missing=()
for entry in "${needed[@]}"; do
    command -v "${entry%%:*}" >/dev/null || missing+=("${entry#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    missing=($(printf '%s\n' "${missing[@]}" | sort -u))
    echo "package.sh: these Debian packages are needed: ${missing[*]}" >&2
    echo "            (apt-get install ${missing[*]}; scripts/test.sh installs them all)" >&2
    exit 1
fi

# The packages' own date: a caller's SOURCE_DATE_EPOCH, else the date of the
# changelog entry, never a version-control time.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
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
    # The modes Debian's tools give, from nothing but the file's kind:
    # directories and executables 0755, every other file 0644.
    find "$dir/root" -type d -exec chmod 0755 {} +
    find "$dir/root" -type f -perm /u+x -exec chmod 0755 {} +
    find "$dir/root" -type f ! -perm /u+x -exec chmod 0644 {} +
    dpkg-deb --root-owner-group -Zgzip -b "$dir/root" "$deb" >/dev/null
    rm -rf "$dir"
}

# Configures a tree of the library alone: tree, Debian architecture, cmake
# arguments.
configure() {
    local tree=$1 arch=$2 file triplet
    shift 2
    file=$(toolchain "$arch")
    triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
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
        cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release \
              ${file:+-DCMAKE_TOOLCHAIN_FILE=$file} \
              -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$triplet" \
              -DBUILD_TESTING=OFF -DSTRUTIL_BUILD_EXAMPLES=OFF \
              -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" >/dev/null
    )
}

cache_tool() {  # tree, tool (STRIP, OBJCOPY): the path CMake found
    sed -n "s/^CMAKE_$2:FILEPATH=//p" "$1/CMakeCache.txt"
}

build_arch() {  # Debian architecture
    local arch=$1 dir="build/deb-$1"
    rm -rf "$dir"
    # The static library first, stripped of its debugging sections as
    # dh_strip does; the shared tree's CPack puts it into the -dev package.
    configure "$dir/static" "$arch" -DBUILD_SHARED_LIBS=OFF -DSTRUTIL_INSTALL=OFF
    cmake --build "$dir/static" -j "$jobs" --target strutil >/dev/null
    "$(cache_tool "$dir/static" STRIP)" --strip-debug --remove-section=.comment \
        --remove-section=.note --enable-deterministic-archives "$dir/static/libstrutil.a"
    configure "$dir" "$arch" -DSTRUTIL_DEB_STATIC_LIBRARY="$PWD/$dir/static/libstrutil.a"
    cmake --build "$dir" -j "$jobs" >/dev/null
    # GCC's start files bring a .comment section (the compiler's name) that
    # CPack's plain strip keeps and dh_strip removes: removed here, before
    # CPack counts sizes and checksums.
    "$(cache_tool "$dir" OBJCOPY)" --remove-section=.comment "$dir"/libstrutil.so.*.*.*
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
