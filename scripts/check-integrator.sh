#!/usr/bin/env bash
# Builds libstrutil as embedded integrators do, without touching its CMake
# files, and checks what they get. Run by scripts/test.sh; needs the packages
# that script installs (cross g++, clang, qemu-user, pkg-config, musl-tools).
#
#   yocto      the library for ARMv7-A soft-float (arm-linux-gnueabi) as
#              Yocto's cmake class builds contrib/yocto/libstrutil_1.0.0.bb:
#              Ninja, out of tree, a toolchain file of this script's own,
#              CFLAGS/CXXFLAGS/LDFLAGS from the environment, DESTDIR install;
#   buildroot  the same target as Buildroot's cmake-package builds
#              contrib/buildroot/libstrutil with BR2_STATIC_LIBS: Unix
#              Makefiles, BUILD_SHARED_LIBS=OFF, DESTDIR install into a
#              staging tree, a static program linked against it;
#   lto        the Buildroot build for the host with -flto in the
#              environment's flags: the archive must still hold machine code
#              with only the public names, and C programs linked with -flto
#              by gcc and by clang must use it;
#   clang      the Yocto build for the host with clang;
#   add_subdirectory and FetchContent (from an archive of this checkout, no
#              network): tests/consumer/embed, gcc with the shared library,
#              clang with the static one;
#   musl       the Yocto build for the host with musl-gcc (musl-tools): the
#              library needs only musl's libc.so; C programs (the consumer,
#              the C API test, the example) run on it, and a contract
#              violation aborts with musl's assertion line;
#   big-endian a configure for a big-endian target (mips, clang), which must
#              stop with a clear message.
# Each library build must be free of compiler warnings, carry the
# environment's flags (ARMv7 code, immediate binding), keep build paths out
# of its bytes (DW_AT_comp_dir included) and keep the Unicode objects free of
# outside calls; each consumer must run. The arguments given to CMake are
# the recipes' own (read from contrib/), added to those of the build classes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d /tmp/strutil-integrator.XXXXXX)
trap 'rm -rf "$work"' EXIT
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))  # small builds; the machine may be shared
version=$(sed -n 's/^project(strutil VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
export PKG_CONFIG_LIBDIR=  # only the .pc files named below

step() { echo; echo "--- $*"; }
fail() { echo "check-integrator: $*" >&2; exit 1; }

# What the recipes add to their build classes' arguments.
yocto_recipe=contrib/yocto/libstrutil_$version.bb
buildroot_recipe=contrib/buildroot/libstrutil/libstrutil.mk
read -r -a yocto_args <<< "$(sed -n 's/^EXTRA_OECMAKE = "\(.*\)"$/\1/p' "$yocto_recipe")"
read -r -a buildroot_args <<< "$(sed -n 's/^LIBSTRUTIL_CONF_OPTS = \(.*\)$/\1/p' "$buildroot_recipe")"
[ ${#yocto_args[@]} -gt 0 ] || fail "no EXTRA_OECMAKE in $yocto_recipe"
[ ${#buildroot_args[@]} -gt 0 ] || fail "no LIBSTRUTIL_CONF_OPTS in $buildroot_recipe"

# The environment of a distribution build (Yocto's defaults, trimmed).
export CFLAGS="-O2 -g -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Wformat-security"
export CXXFLAGS="$CFLAGS"
export LDFLAGS="-Wl,-O1 -Wl,--hash-style=gnu -Wl,--as-needed -Wl,-z,relro,-z,now"
arm_flags="-march=armv7-a -mfloat-abi=soft"

# toolchain_file name system-processor cc cxx [find-root]: a toolchain file
# as the build systems write them. Both clear the build type's flags, so
# that only the environment's optimization and debug flags apply.
toolchain_file() {
    local file=$work/$1.toolchain.cmake
    cat > "$file" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $2)
set(CMAKE_C_COMPILER $3)
set(CMAKE_CXX_COMPILER $4)
set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "")
EOF
    if [ -n "${5:-}" ]; then
        cat >> "$file" <<EOF
set(CMAKE_FIND_ROOT_PATH $5)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
    fi
    echo "$file"
}
arm_toolchain=$(toolchain_file arm arm arm-linux-gnueabi-gcc arm-linux-gnueabi-g++ /usr/arm-linux-gnueabi)
gcc_toolchain=$(toolchain_file host-gcc x86_64 gcc g++)
clang_toolchain=$(toolchain_file host-clang x86_64 clang clang++)

# The build classes' own arguments: Yocto's cmake class (then
# EXTRA_OECMAKE) and Buildroot's cmake-package (then <PKG>_CONF_OPTS).
yocto_cmake() {  # build-dir toolchain-file
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$2" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
          -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
          -DCMAKE_INSTALL_DATAROOTDIR=share -DCMAKE_INSTALL_SO_NO_EXE=0 \
          -DCMAKE_NO_SYSTEM_FROM_IMPORTED=1 -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON \
          -DFETCHCONTENT_FULLY_DISCONNECTED=ON "${yocto_args[@]}" -Wno-dev
}
buildroot_cmake() {  # build-dir toolchain-file shared(ON/OFF)
    cmake -S "$root" -B "$1" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$2" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
          -DCMAKE_COLOR_MAKEFILE=OFF -DBUILD_DOC=OFF -DBUILD_DOCS=OFF \
          -DBUILD_EXAMPLE=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TEST=OFF -DBUILD_TESTS=OFF \
          -DBUILD_TESTING=OFF -DBUILD_SHARED_LIBS="$3" "${buildroot_args[@]}"
}

# Runs a build, shows its log on failure and fails on any compiler warning.
build_quiet() {  # log command...
    local log=$1; shift
    if ! "$@" > "$log" 2>&1; then cat "$log"; fail "failed: $*"; fi
    if grep -n 'warning:' "$log"; then fail "compiler warnings in $log"; fi
}

# The library's own files in a build tree: no tests, no example, and
# Unicode objects that reference nothing.
check_tree() {  # build-dir nm
    [ ! -e "$1/tests" ] || fail "$1: tests configured although BUILD_TESTING=OFF"
    [ -z "$(find "$1" -name 'strutil_demo' -type f)" ] || fail "$1: example built"
    local objects
    objects=$(find "$1" -path '*strutil_unicode.dir*' -name '*.o')
    [ -n "$objects" ] || fail "$1: no Unicode objects"
    # They may call each other (a family file its kernels), nothing else.
    cmake -DNM="$2" -DOBJECTS="$(tr '\n' '|' <<<"$objects" | sed 's/|$//')" \
          -P "$root/tests/frame/check_no_undefined.cmake" > "$1/no-undefined.log" 2>&1 \
        || { cat "$1/no-undefined.log"; fail "$1: a Unicode object references an outside symbol"; }
}

# No source or build path in a file's bytes, and the debug information's
# working directories mapped to the relative name "build".
check_paths() {  # file readelf
    local hits dirs
    hits=$(strings -a "$1" | grep -e "$root" -e "$work" || true)
    [ -z "$hits" ] || fail "$1 holds a build path: $(head -3 <<< "$hits")"
    dirs=$("$2" --debug-dump=info "$1" 2>/dev/null | sed -n 's/.*DW_AT_comp_dir.*: \(.*\)$/\1/p' | sort -u)
    [ -n "$dirs" ] || fail "$1: no debug information (CFLAGS has -g)"
    [ "$dirs" = build ] || fail "$1: DW_AT_comp_dir: $dirs"
}

# pkg-config as the build systems run it for a staging tree (the root the
# library was installed into with DESTDIR, prefix /usr): staging-root args...
staged_pkg_config() {
    local root_dir=$1; shift
    PKG_CONFIG_SYSROOT_DIR=$root_dir PKG_CONFIG_PATH=$root_dir/usr/lib/pkgconfig pkg-config "$@" strutil
}

# C consumer through the staged pkg-config file: staging-root output compiler [ldflags...]
build_c_consumer() {
    local staging=$1 out=$2 cc=$3; shift 3
    # shellcheck disable=SC2046
    "$cc" -std=c99 -Wall -Wextra -pedantic -Werror "-DEXPECTED_VERSION=\"$version\"" \
          $(staged_pkg_config "$staging" --cflags) tests/consumer/consumer.c \
          -o "$out" $(staged_pkg_config "$staging" --libs) "$@"
}

# The Yocto build for the host: name toolchain-file.
# Builds in $work/<name>-build, installs into $work/image-<name> and checks
# the build tree.
yocto_host_build() {
    local b=$work/$1-build
    build_quiet "$work/$1.log" yocto_cmake "$b" "$2"
    build_quiet "$work/$1-build.log" cmake --build "$b" -j "$jobs"
    DESTDIR=$work/image-$1 cmake --build "$b" --target install > /dev/null
    check_tree "$b" nm
}

step "yocto: arm-linux-gnueabi, shared, Ninja, DESTDIR install"
b=$work/yocto-build
CFLAGS="$CFLAGS $arm_flags" CXXFLAGS="$CXXFLAGS $arm_flags" \
    build_quiet "$work/yocto.log" yocto_cmake "$b" "$arm_toolchain"
build_quiet "$work/yocto-build.log" cmake --build "$b" -j "$jobs"
DESTDIR=$work/image cmake --build "$b" --target install > /dev/null
lib=$work/image/usr/lib/libstrutil.so.$version
for f in "libstrutil.so.$version" libstrutil.so.1 libstrutil.so pkgconfig/strutil.pc \
         cmake/strutil/strutilConfig.cmake ../include/strutil.h ../include/strutil/version.h; do
    [ -e "$work/image/usr/lib/$f" ] || fail "not installed: /usr/lib/$f"
done
check_tree "$b" arm-linux-gnueabi-nm
check_paths "$lib" arm-linux-gnueabi-readelf
# The .pc file names /usr, so pkg-config prints no system directory; the
# staging tree comes in through PKG_CONFIG_SYSROOT_DIR.
flags=$(PKG_CONFIG_PATH=$work/image/usr/lib/pkgconfig pkg-config --cflags --libs strutil)
[[ $flags =~ ^-lstrutil\ *$ ]] || fail "strutil.pc under /usr gives: $flags"
grep -q 'Tag_CPU_arch: v7' <<< "$(arm-linux-gnueabi-readelf -A "$lib")" || fail "$lib: not ARMv7 code"
grep -q 'BIND_NOW\|FLAGS.*NOW' <<< "$(arm-linux-gnueabi-readelf -d "$lib")" || fail "$lib: LDFLAGS (-z now) not applied"
build_c_consumer "$work/image" "$work/consumer_arm" arm-linux-gnueabi-gcc \
    $arm_flags "-Wl,-rpath,$work/image/usr/lib"
qemu-arm -L /usr/arm-linux-gnueabi "$work/consumer_arm"
echo "yocto: ARMv7, BIND_NOW, no build path, DW_AT_comp_dir build, Unicode objects call nothing"

step "buildroot: arm-linux-gnueabi, static (BR2_STATIC_LIBS), Unix Makefiles, staging install"
b=$work/buildroot-build
CFLAGS="$CFLAGS $arm_flags" CXXFLAGS="$CXXFLAGS $arm_flags" \
    build_quiet "$work/buildroot.log" buildroot_cmake "$b" "$arm_toolchain" OFF
build_quiet "$work/buildroot-build.log" make -C "$b" -j "$jobs"
make -C "$b" DESTDIR="$work/staging" install/fast > /dev/null
archive=$work/staging/usr/lib/libstrutil.a
[ -f "$archive" ] || fail "not installed: usr/lib/libstrutil.a"
[ -z "$(find "$work/staging" -name 'libstrutil.so*')" ] || fail "a static build installed a shared object"
check_tree "$b" arm-linux-gnueabi-nm
cmake -DNM=arm-linux-gnueabi-nm -DAR=arm-linux-gnueabi-ar -DLIBRARY="$archive" \
      -DEXPORTS_DIR="$root/exports" -DSOURCE_DIR="$root" -DBINARY_DIR="$work" \
      -P tests/frame/check_static_library.cmake
check_paths "$archive" arm-linux-gnueabi-readelf
build_c_consumer "$work/staging" "$work/consumer_arm_static" arm-linux-gnueabi-gcc \
    $arm_flags -static
[[ $(file "$work/consumer_arm_static") == *"statically linked"* ]] || fail "the static consumer is not static"
qemu-arm "$work/consumer_arm_static"
echo "buildroot: one object exporting only the public names, a static ARM program runs"

step "LTO: host, static, -flto in the environment's flags (gcc); consumers linked with -flto by gcc and clang"
b=$work/lto-build
CFLAGS="$CFLAGS -flto=auto" CXXFLAGS="$CXXFLAGS -flto=auto" LDFLAGS="$LDFLAGS -flto=auto" \
    build_quiet "$work/lto.log" buildroot_cmake "$b" "$gcc_toolchain" OFF
build_quiet "$work/lto-build.log" make -C "$b" -j "$jobs"
make -C "$b" DESTDIR="$work/lto-staging" install/fast > /dev/null
archive=$work/lto-staging/usr/lib/libstrutil.a
cmake -DNM=nm -DAR=ar -DLIBRARY="$archive" -DEXPORTS_DIR="$root/exports" \
      -DSOURCE_DIR="$root" -DBINARY_DIR="$work" -P tests/frame/check_static_library.cmake
for cc in gcc clang; do
    build_c_consumer "$work/lto-staging" "$work/consumer_lto_$cc" "$cc" -O2 -flto
    ! grep -q libstrutil <<< "$(readelf -d "$work/consumer_lto_$cc")" || fail "the $cc LTO consumer needs a shared libstrutil"
    "$work/consumer_lto_$cc"
done
echo "LTO: the archive holds machine code exporting only the public names; gcc and clang LTO programs link it"

step "clang: host, shared, Ninja, DESTDIR install"
yocto_host_build clang "$clang_toolchain"
lib=$work/image-clang/usr/lib/libstrutil.so.$version
check_paths "$lib" readelf
grep -q 'BIND_NOW\|FLAGS.*NOW' <<< "$(readelf -d "$lib")" || fail "$lib: LDFLAGS (-z now) not applied"
build_c_consumer "$work/image-clang" "$work/consumer_clang" clang \
    "-Wl,-rpath,$work/image-clang/usr/lib"
"$work/consumer_clang"
echo "clang: no warnings, no build path, Unicode objects call nothing"

# The consumer projects configure with the integrator's toolchain file and
# flags too.
embed() {  # name toolchain-file shared(ON/OFF) via-arguments...
    local name=$1 tc=$2 shared=$3; shift 3
    local b=$work/$name
    build_quiet "$b.log" cmake -S tests/consumer/embed -B "$b" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS="$shared" -DSTRUTIL_EXPECTED_VERSION="$version" "$@"
    grep -F -- "-- strutil::strutil: $([ "$shared" = ON ] && echo SHARED || echo STATIC)_LIBRARY" "$b.log"
    build_quiet "$b-build.log" cmake --build "$b" -j "$jobs"
    [ -z "$(find "$b" -name 'CPackConfig.cmake')" ] || fail "$name: the subproject set up packaging"
    ctest --test-dir "$b" --output-on-failure | tail -1
    DESTDIR=$b-image cmake --install "$b" > /dev/null
    (cd "$b-image" && find . -type f) | grep -v 'bin/embedded_consumer$' | grep . \
        && fail "$name: the subproject installed its own files"
    if [ "$shared" = OFF ]; then
        ! grep -q libstrutil <<< "$(readelf -d "$b/embedded_consumer")" || fail "$name: needs a shared libstrutil"
        check_paths "$(find "$b" -name libstrutil.a)" readelf
    fi
    return 0
}

step "add_subdirectory: gcc, shared library, parent with BUILD_TESTING on"
embed subdirectory "$gcc_toolchain" ON -DSTRUTIL_VIA=subdirectory -DSTRUTIL_SOURCE_DIR="$root"
echo "add_subdirectory: only strutil::strutil came in; the consumer runs"

step "FetchContent from an archive of this checkout: clang, static library"
git ls-files --cached --others --exclude-standard | while IFS= read -r f; do
    [ -f "$f" ] && printf '%s\0' "$f"
done | tar --null -T - --transform 's,^,strutil/,' -czf "$work/strutil-src.tar.gz"
embed fetchcontent "$clang_toolchain" OFF -DSTRUTIL_VIA=fetchcontent \
      -DSTRUTIL_URL="$work/strutil-src.tar.gz"
echo "FetchContent: only strutil::strutil came in; a static program runs, no build path in the archive"

# musl's assertion routine prints its own line: "Assertion failed: <check>
# (<file>: <function>: <line>)", then aborts.
step "musl: musl-gcc, host, shared; C programs through the staged strutil.pc"
yocto_host_build musl "$(toolchain_file musl x86_64 musl-gcc musl-gcc)"
lib=$work/image-musl/usr/lib/libstrutil.so.$version
cmake -DNM=nm -DREADELF=readelf -DLIBRARY="$lib" -DC_LIBRARY=libc.so -DEXPORTS_DIR="$root/exports" \
      -DSOURCE_DIR="$root" -DBINARY_DIR="$work" -P tests/frame/check_library.cmake
build_c_consumer "$work/image-musl" "$work/consumer_musl" musl-gcc \
    "-Wl,-rpath,$work/image-musl/usr/lib"
musl_program() {  # source output: the C11 program linked against the staged library
    # shellcheck disable=SC2046
    musl-gcc -std=c11 -Wall -Wextra -pedantic -Werror \
        $(staged_pkg_config "$work/image-musl" --cflags) "$1" -o "$2" \
        $(staged_pkg_config "$work/image-musl" --libs) \
        "-Wl,-rpath,$work/image-musl/usr/lib"
}
musl_program tests/frame/c_api_test.c "$work/c_api_musl"
musl_program examples/demo.c "$work/demo_musl"
musl_program tests/consumer/contract_abort.c "$work/contract_musl"
for program in "$work/consumer_musl" "$work/c_api_musl" "$work/demo_musl"; do
    grep -q 'ld-musl' <<< "$(readelf -l "$program")" || fail "$program does not run on musl's loader"
    "$program" > "$work/musl-run.log" || { cat "$work/musl-run.log"; fail "$program failed on musl"; }
done
head -1 "$work/musl-run.log"
status=0
{ "$work/contract_musl" > /dev/null 2> "$work/contract.err"; } 2> /dev/null || status=$?
[ "$status" = 134 ] || fail "the contract violation on musl ended with status $status, not SIGABRT"
grep -Eqx 'Assertion failed: zq_isint\(s\) \(src/zqconvert/[a-z_]+\.cpp: zq_toint: [0-9]+\)' \
    "$work/contract.err" || { cat "$work/contract.err"; fail "musl's assertion line not as documented"; }
cat "$work/contract.err"
echo "musl: no warnings, only libc.so needed, consumers run; a contract violation aborts with musl's line"

step "a big-endian target is refused at configure time"
be_toolchain=$(toolchain_file mips mips clang clang++)
printf 'set(%s)\n' "CMAKE_C_COMPILER_TARGET mips-linux-gnu" "CMAKE_CXX_COMPILER_TARGET mips-linux-gnu" \
    "CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY" >> "$be_toolchain"
if yocto_cmake "$work/mips-build" "$be_toolchain" > "$work/mips.log" 2>&1; then
    fail "a big-endian (mips) configure succeeded"
fi
grep -q 'supports little-endian targets only' "$work/mips.log" || { cat "$work/mips.log"; fail "no clear message for a big-endian target"; }
grep -A2 'CMake Error' "$work/mips.log" | tail -2

echo
echo "check-integrator: all green"
