#!/usr/bin/env bash
# Checks libstrutil as its users meet it, from the installed tree only:
#   - build options: a plain configure needs no GoogleTest, BUILD_TESTING and
#     STRUTIL_WERROR are honoured, the static archive is built only for tests;
#   - `cmake --install --prefix`, DESTDIR and a moved prefix, each used by a
#     C99 program through pkg-config and a C++98/11/20 one through
#     find_package(strutil 1.0), which must refuse other versions;
#   - Python ctypes calls, with a contract violation in a child process;
#   - the ARM install, its C program built through pkg-config, run under qemu-arm;
#   - the manual pages: in step with the headers, clean for groff, and found
#     by man under every function name.
# Needs the host and arm trees that scripts/test.sh builds (build/host,
# build/arm).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
host_tree=build/host
arm_tree=build/arm
for tree in "$host_tree" "$arm_tree"; do
    [ -f "$tree/libstrutil.so" ] || { echo "error: build $tree first (scripts/test.sh)" >&2; exit 1; }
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
cmake -S . -B "$work/plain" -G Ninja -DSTRUTIL_GTEST_SOURCE_DIR="$work/none" >/dev/null \
    || fail "a plain configure without GoogleTest failed"
[ ! -e "$work/plain/tests" ] || fail "tests configured without GoogleTest"
ninja -C "$work/plain" -t commands > "$work/plain.commands"
grep -q -- '-Werror' "$work/plain.commands" || fail "-Werror missing by default"
! grep -q 'libstrutil_static\.a' "$work/plain.commands" \
    || fail "static archive built although no test uses it"
cmake -S . -B "$work/options" -G Ninja -DBUILD_TESTING=OFF -DSTRUTIL_WERROR=OFF >/dev/null
[ ! -e "$work/options/tests" ] || fail "BUILD_TESTING=OFF still configures tests"
ninja -C "$work/options" -t commands > "$work/options.commands"
! grep -q -- '-Werror' "$work/options.commands" || fail "STRUTIL_WERROR=OFF still compiles with -Werror"
grep -q 'libstrutil_static\.a' "$host_tree/build.ninja" || fail "tests lost the static archive"
echo "plain configure without GoogleTest: library and example only, -Werror on;"
echo "BUILD_TESTING=OFF: no tests; STRUTIL_WERROR=OFF: no -Werror; static archive only with tests"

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

step "manual pages"
python3 scripts/gen-man.py --check
for page in man/*.3; do
    groff -ww -z -man "$page" 2>&1 | { ! grep .; } || fail "groff warns on $page"
    LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null | { ! grep .; } || fail "man warns on $page"
done
mandir=$work/moved/share/man
for name in $(cat exports/*.txt) strutil_nvp strutil_number strutil_format strutil_edit strutil_unicode; do
    page=$(man -M "$mandir" -w "$name" 2>/dev/null) || fail "man finds no page for $name"
    [[ $(zcat "$page") == *$'\n'.TH\ STRUTIL_* ]] || fail "man page for $name: $page"
done
echo "$(ls man/*.3 | wc -l) pages in step with the headers and clean; every function has a page"

echo
echo "check-install: all green"
