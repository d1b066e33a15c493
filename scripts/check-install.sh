#!/usr/bin/env bash
# Checks libstrutil as its users meet it, from the installed tree only:
#   - build options: BUILD_TESTING on by default (a clear error without the
#     GoogleTest sources), OFF builds the library and example alone and
#     STRUTIL_BUILD_TESTS=OFF still overrides it; Release without a build
#     type; -Werror only with STRUTIL_WERROR; the tests' archive of internal
#     objects built only for tests;
#   - `cmake --install --prefix`, DESTDIR and a moved prefix, each used by a
#     C99 program through pkg-config and a C++98/11/20 one through
#     find_package(strutil 1.0), which must refuse other versions;
#   - Python ctypes calls, with a contract violation in a child process;
#   - the ARM install, its C program built through pkg-config, run under qemu-arm;
#   - the static library (BUILD_SHARED_LIBS=OFF): one object exporting only
#     the public names, installed, and used by the C program (pkg-config)
#     and the C++ ones (find_package), linked statically;
#   - the manual pages: in step with the headers, clean for groff, and found
#     by man under every function name.
# Uses the host and arm preset trees that scripts/test.sh builds (build/host,
# build/arm); run alone, it configures a missing one and brings the library
# and manual pages of both up to date (nothing to do after scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
host_tree=build/host
arm_tree=build/arm
for preset in host arm; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)" --target strutil strutil_man >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PKG_CONFIG_LIBDIR=  # only the .pc files named below
version=$(sed -n 's/^project(strutil VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
major=${version%%.*}
jobs=$(nproc)

step() { echo; echo "--- $*"; }
fail() { echo "check-install: $*" >&2; exit 1; }

# C consumer through pkg-config: pc_dir, output, compiler.
build_c_consumer() {
    local pc_dir=$1 out=$2 cc=$3 cflags libs libdir
    cflags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags strutil)
    libs=$(PKG_CONFIG_PATH=$pc_dir pkg-config --libs strutil)
    libdir=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=libdir strutil)
    "$cc" -std=c99 -Wall -Wextra -pedantic -Werror \
          "-DEXPECTED_VERSION=\"$(PKG_CONFIG_PATH=$pc_dir pkg-config --modversion strutil)\"" \
          $cflags tests/consumer/consumer.c -o "$out" $libs "-Wl,-rpath,$libdir"
}

# C++ consumer through find_package: prefix, build directory.
run_cxx_consumer() {
    if ! cmake -S tests/consumer -B "$2" -G Ninja -DCMAKE_PREFIX_PATH="$1" \
               -DCMAKE_BUILD_TYPE=Release > "$2.log" 2>&1; then
        cat "$2.log"; fail "the CMake consumer did not configure"
    fi
    grep 'find_package' "$2.log"
    cmake --build "$2" -j "$jobs" >/dev/null
    for standard in 98 11 20; do "$2/consumer_cxx$standard"; done
}

step "build options"
if cmake -S . -B "$work/refused" -G Ninja -DSTRUTIL_GTEST_SOURCE_DIR="$work/none" \
         > "$work/plain.log" 2>&1; then
    fail "a default configure without GoogleTest succeeded (BUILD_TESTING is on by default)"
fi
grep -q 'BUILD_TESTING=OFF' "$work/plain.log" || { cat "$work/plain.log"; fail "no hint at -DBUILD_TESTING=OFF"; }
cmake -S . -B "$work/plain" -G Ninja --no-warn-unused-cli -DSTRUTIL_GTEST_SOURCE_DIR="$work/none" -DBUILD_TESTING=OFF >/dev/null \
    || fail "a configure with BUILD_TESTING=OFF without GoogleTest failed"
[ ! -e "$work/plain/tests" ] || fail "BUILD_TESTING=OFF still configures tests"
grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$work/plain/CMakeCache.txt" \
    || fail "a configure without a build type did not default to Release"
ninja -C "$work/plain" -t commands > "$work/plain.commands"
! grep -q -- '-Werror' "$work/plain.commands" || fail "-Werror on by default"
! grep -q 'libstrutil_static\.a' "$work/plain.commands" \
    || fail "static archive built although no test uses it"
cmake -S . -B "$work/options" -G Ninja -DBUILD_TESTING=ON -DSTRUTIL_BUILD_TESTS=OFF \
      -DSTRUTIL_WERROR=ON >/dev/null
[ ! -e "$work/options/tests" ] || fail "STRUTIL_BUILD_TESTS=OFF does not override BUILD_TESTING"
ninja -C "$work/options" -t commands > "$work/options.commands"
grep -q -- '-Werror' "$work/options.commands" || fail "STRUTIL_WERROR=ON compiles without -Werror"
grep -q 'libstrutil_static\.a' "$host_tree/build.ninja" || fail "tests lost the static archive"
echo "default configure without GoogleTest: refused, naming -DBUILD_TESTING=OFF;"
echo "BUILD_TESTING=OFF: library and example only, Release by default, no -Werror;"
echo "STRUTIL_BUILD_TESTS=OFF overrides;"
echo "STRUTIL_WERROR=ON: -Werror; tests' static archive only with tests"

step "install into a temporary prefix"
prefix=$work/prefix
cmake --install "$host_tree" --prefix "$prefix" >/dev/null
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$host_tree/CMakeCache.txt")
for f in "$libdir/libstrutil.so" "$libdir/libstrutil.so.$major" "$libdir/libstrutil.so.$version" \
         "$libdir/pkgconfig/strutil.pc" include/strutil.h include/strutil/version.h \
         "$libdir/cmake/strutil/strutilConfig.cmake" \
         "$libdir/cmake/strutil/strutilConfigVersion.cmake" \
         "$libdir/cmake/strutil/strutilTargets.cmake" share/man/man3/strutil_nvp.3.gz; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -z "$(find "$prefix" -name '*.a')" ] || fail "a static archive was installed"
grep -q 'include("${CMAKE_CURRENT_LIST_DIR}/strutilTargets.cmake")' \
    "$prefix/$libdir/cmake/strutil/strutilConfig.cmake" || fail "config does not include the targets"
echo "installed: $(cd "$prefix" && find . -type f -o -type l | wc -l) files and links"

step "C99 program through pkg-config ($prefix)"
build_c_consumer "$prefix/$libdir/pkgconfig" "$work/consumer_c" cc
"$work/consumer_c"

step "C++ programs through find_package(strutil 1.0)"
run_cxx_consumer "$prefix" "$work/cxx"

step "Python ctypes"
python3 tests/consumer/ctypes_check.py "$prefix/$libdir/libstrutil.so.$major"

step "DESTDIR install"
DESTDIR=$work/stage cmake --install "$host_tree" --prefix /opt/strutil >/dev/null
staged=$work/stage/opt/strutil
includedir=$(PKG_CONFIG_PATH=$staged/$libdir/pkgconfig pkg-config --variable=includedir strutil)
[ -f "$includedir/strutil.h" ] || fail "pkg-config includedir of the staged tree: $includedir"
build_c_consumer "$staged/$libdir/pkgconfig" "$work/consumer_staged" cc
"$work/consumer_staged"

step "moved prefix"
mv "$prefix" "$work/moved"
build_c_consumer "$work/moved/$libdir/pkgconfig" "$work/consumer_moved" cc
"$work/consumer_moved"
run_cxx_consumer "$work/moved" "$work/cxx-moved"

step "ARM install, C99 program under qemu-arm"
arm_libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$arm_tree/CMakeCache.txt")
cmake --install "$arm_tree" --prefix "$work/arm" >/dev/null
build_c_consumer "$work/arm/$arm_libdir/pkgconfig" "$work/consumer_arm" arm-linux-gnueabi-gcc
[[ $(file "$work/consumer_arm") == *"ARM, EABI5"* ]] || fail "the ARM consumer is no ARM EABI5 program"
qemu-arm -L /usr/arm-linux-gnueabi "$work/consumer_arm"

step "static library (BUILD_SHARED_LIBS=OFF), installed, consumers linked statically"
cmake -S . -B "$work/static" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
      -DBUILD_TESTING=OFF -DSTRUTIL_BUILD_EXAMPLES=OFF -DSTRUTIL_WERROR=ON >/dev/null
cmake --build "$work/static" -j "$jobs" >/dev/null
cmake --install "$work/static" --prefix "$work/static-prefix" >/dev/null
static_lib=$work/static-prefix/$libdir/libstrutil.a
[ -f "$static_lib" ] || fail "not installed: $libdir/libstrutil.a"
[ -z "$(find "$work/static-prefix" -name 'libstrutil.so*')" ] || fail "a static build installed a shared object"
cmake -DNM=nm -DAR=ar -DLIBRARY="$static_lib" -DEXPORTS_DIR="$root/exports" \
      -DSOURCE_DIR="$root" -DBINARY_DIR="$work/static" \
      -P tests/frame/check_static_library.cmake
build_c_consumer "$work/static-prefix/$libdir/pkgconfig" "$work/consumer_static" cc
"$work/consumer_static"
grep -q 'libstrutil' <<< "$(readelf -d "$work/consumer_static")" && fail "the static consumer needs a shared libstrutil"
grep -q ' T nvp_find$' <<< "$(nm "$work/consumer_static")" || fail "nvp_find not linked into the static consumer"
run_cxx_consumer "$work/static-prefix" "$work/cxx-static"
grep -q 'libstrutil' <<< "$(readelf -d "$work/cxx-static/consumer_cxx20")" && fail "the static C++ consumer needs a shared libstrutil"
echo "static consumers: libstrutil linked in, no shared libstrutil needed"

step "manual pages"
python3 scripts/gen-man.py --check
for page in man/*.3; do
    groff -ww -z -man "$page" 2>&1 | { ! grep .; } || fail "groff warns on $page"
    LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null | { ! grep .; } || fail "man warns on $page"
    # A backtick shows only in an assertion message's own quote (`check').
    ticks=$(MANWIDTH=200 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep '`' | grep -v 'Assertion `[^`]*'"'" || true)
    [ -z "$ticks" ] || fail "$page shows a backtick: $(head -1 <<< "$ticks")"
done
mandir=$work/moved/share/man
for name in $(cat exports/*.txt) strutil_nvp strutil_number strutil_format strutil_edit strutil_unicode; do
    page=$(man -M "$mandir" -w "$name" 2>/dev/null) || fail "man finds no page for $name"
    [[ $(zcat "$page") == *$'\n'.TH\ STRUTIL_* ]] || fail "man page for $name: $page"
done
echo "$(ls man/*.3 | wc -l) pages in step with the headers and clean; every function has a page"

echo
echo "check-install: all green"
