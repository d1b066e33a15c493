#!/usr/bin/env bash
# Checks the Debian packages of amd64, armel, armhf and arm64 as a packager
# and their users meet them (docs/packaging.md):
#   - scripts/package.sh with lintian --pedantic -I -E (only the tags that
#     packaging/lintian-expected explains);
#   - reproducible: the same sources, copied into another git repository
#     with group-writable files and packaged under umask 002, build the same
#     bytes; every archive time is the changelog entry's date;
#   - the flags: every object compiled with the toolchain file's flags and
#     dpkg-buildflags' hardening; hardening-check on every packaged library;
#     the Unicode objects without stack protector and calling nothing;
#   - the packaged ARM libraries are ARMv7 code, and the ARM
#     instruction-count check passes on the library taken out of the armel
#     package;
#   - the control data: Architecture, Multi-Arch: same, Source, Depends,
#     shlibs, symbols (as dpkg-gensymbols reads the library), triggers and no
#     maintainer scripts, the file lists and modes, and the -dev package's
#     libstrutil.a exporting only the public names;
#   - all eight packages installed side by side by dpkg into a sandbox, and a
#     C program built against each architecture's library there and run
#     (ARM under qemu), linked once with the shared and once with the static
#     library;
#   - the exported ABI of the four packaged libraries against abi/.
# Builds what it checks (the package trees, and the arm preset's benchmark);
# needs the cross toolchains, qemu-user, devscripts, lintian and
# abigail-tools that scripts/test.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
archs=(amd64 armel armhf arm64)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PKG_CONFIG_LIBDIR=  # only the .pc files named below
version=$(sed -n 's/^project(strutil VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
major=${version%%.*}
# The packages as package.sh makes them by default: dated by the changelog.
unset SOURCE_DATE_EPOCH
changelog_time=$(dpkg-parsechangelog -l packaging/debian/changelog -STimestamp)

step() { echo; echo "--- $*"; }
fail() { echo "check-packages: $*" >&2; exit 1; }
deb() { echo "build/deb-$1/packages/$2_$version-1_$1.deb"; }
triplet() { dpkg-architecture -a"$1" -qDEB_HOST_MULTIARCH 2>/dev/null; }
cross_cc() {  # C compiler of an architecture
    case $1 in amd64) echo cc ;; *) echo "$(triplet "$1")-gcc" ;; esac
}
run_on() {  # architecture, VAR=value for the program, program...: runs it, under qemu on ARM
    local arch=$1 env=$2; shift 2
    case $arch in
        amd64) env "$env" "$@" ;;
        arm64) qemu-aarch64 -L "/usr/$(triplet arm64)" -E "$env" "$@" ;;
        *) qemu-arm -L "/usr/$(triplet "$arch")" -E "$env" "$@" ;;
    esac
}

step "packages (scripts/package.sh)"
start=$SECONDS
bash scripts/package.sh
echo "built and checked by lintian in $((SECONDS - start)) s"

step "reproducible: the sources copied into another git repository, umask 002, build the same packages"
start=$SECONDS
# An enclosing repository whose last commit is of another date, and files
# and a umask as a group-shared checkout has them.
outer=$work/outer
clone=$outer/libstrutil
mkdir -p "$clone"
git -C "$outer" init -q
GIT_COMMITTER_DATE=2001-02-03T04:05:06Z git -C "$outer" -c user.name=outer \
    -c user.email=outer@example.org commit -q --allow-empty \
    --date=2001-02-03T04:05:06Z -m "an enclosing repository"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        tar --null -T - -cf - | tar -xf - -C "$clone"
else
    tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$clone"
fi
chmod -R g+w "$clone"
(cd "$clone" && umask 002 && bash scripts/package.sh --no-lintian >/dev/null)
for arch in "${archs[@]}"; do
    for name in "libstrutil$major" libstrutil-dev; do
        cmp "$(deb "$arch" "$name")" "$clone/$(deb "$arch" "$name")" ||
            fail "$(deb "$arch" "$name") differs between two builds"
    done
done
(cd build && sha256sum deb-*/packages/*.deb)
echo "second build from $clone (umask 002, inside a repository last committed" \
     "2001-02-03): all eight packages byte-identical ($((SECONDS - start)) s)"
for arch in "${archs[@]}"; do
    for name in "libstrutil$major" libstrutil-dev; do
        # tar -tv --full-time --utc: mode owner size date time name
        dates=$(dpkg-deb --fsys-tarfile "$(deb "$arch" "$name")" |
                tar -tv --full-time --utc | awk '{print $4 " " $5}' | sort -u)
        [ "$dates" = "$(date -u -d "@$changelog_time" '+%F %T')" ] ||
            fail "$(deb "$arch" "$name"): file times $dates, not the changelog's"
    done
done
echo "every file dated $(date -u -d "@$changelog_time" '+%F %T') UTC, the changelog entry's date"

step "flags and hardening"
for arch in "${archs[@]}"; do
    tree=build/deb-$arch
    # Every compile command carries the hardening flags and, on ARM, the
    # toolchain file's architecture: the build adds to both, replacing none.
    python3 - "$tree/compile_commands.json" "$arch" <<'PY' || fail "$tree: compile flags"
import json, sys
arch = sys.argv[2]
need = ["-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-O3"]
if arch in ("armel", "armhf"):
    need.append("-march=armv7-a")
bad = 0
for entry in json.load(open(sys.argv[1])):
    words = entry["command"].split()
    name = entry["file"].split("/src/")[-1]
    for flag in need:
        if flag not in words:
            print(f"{name}: no {flag}"); bad = 1
    # GCC takes the last of -O2 (dpkg-buildflags) and -O3 (Release).
    if words.index("-O3") < max((i for i, w in enumerate(words) if w == "-O2"), default=-1):
        print(f"{name}: -O2 after -O3"); bad = 1
    protector = [w for w in words if w.startswith(("-fstack-protector", "-fno-stack-protector"))]
    if name.startswith("unicode/") != (protector[-1] == "-fno-stack-protector"):
        print(f"{name}: stack protector {protector[-1]}"); bad = 1
sys.exit(bad)
PY
    # The Unicode objects call nothing: no undefined symbol outside their own.
    objects=$(find "$tree/CMakeFiles/strutil_unicode.dir" -name '*.o')
    nm="$(sed -n 's/^CMAKE_NM:FILEPATH=//p' "$tree/CMakeCache.txt")"
    outside=$(comm -23 <("$nm" -u $objects | awk 'NF {print $NF}' | grep -v ':$' | sort -u) \
                       <("$nm" --defined-only $objects | awk 'NF == 3 {print $3}' | sort -u))
    [ -z "$outside" ] || fail "$arch: the Unicode objects call $outside"

    rm -rf "$work/x" && dpkg-deb -x "$(deb "$arch" "libstrutil$major")" "$work/x"
    lib=$work/x/usr/lib/$(triplet "$arch")/libstrutil.so.$version
    # --nofortify: no copy in the library has a destination size the
    # compiler knows (they all write the caller's buffers, whose sizes the
    # contract checks test), so _FORTIFY_SOURCE, given to every object, has
    # nothing to replace. --nocfprotection: the test looks for x86 CET
    # marking, which Debian 12's start files lack on amd64 and which ARM
    # does not have. (Its stack-clash test disassembles with the host's
    # objdump, which cannot read ARM code: that test reports "unknown" on
    # every architecture and fails none.)
    hardening-check --nofortify --nocfprotection "$lib" 2> >(grep -v "can't disassemble" >&2) |
        sed "s|$work/x/||" || fail "$arch: hardening-check"
    # Only the C library at run time: on ARM the stack protector's guard
    # value lives in glibc's dynamic loader, which is then needed too.
    needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
    [[ $needed =~ ^libc\.so\.6\ (ld-linux[-a-z0-9]*\.so\.[0-9]\ )?$ ]] || fail "$arch: needs $needed"
    echo " NEEDED: $needed"
    case $arch in
        armel|armhf)
            attrs=$(readelf -A "$lib")
            [[ $attrs == *"Tag_CPU_arch: v7"$'\n'* ]] || fail "$arch: the packaged library is not ARMv7 code"
            echo " readelf -A: $(grep -E 'Tag_CPU_arch:|Tag_ABI_VFP_args' <<<"$attrs" | tr -s ' ' | tr '\n' ';')" ;;
    esac
done

step "ARM instruction counts of the library in the armel package"
rm -rf "$work/armel" && dpkg-deb -x "$(deb armel "libstrutil$major")" "$work/armel"
armel_dir=$work/armel/usr/lib/arm-linux-gnueabi
cmake --preset arm >/dev/null
cmake --build --preset arm --target insn_bench >/dev/null
loaded=$(qemu-arm -L /usr/arm-linux-gnueabi -E LD_LIBRARY_PATH="$armel_dir" \
         -E LD_TRACE_LOADED_OBJECTS=1 build/arm/bench/arm/insn_bench |
         awk '$1 == "libstrutil.so.1" {print $3}')
[ "$loaded" = "$armel_dir/libstrutil.so.$major" ] || fail "the benchmark loads $loaded"
echo "insn_bench loads libstrutil.so.$major from the armel package"
STRUTIL_ARM_LIBDIR=$armel_dir bash scripts/bench-arm.sh --check

step "control data and contents"
for arch in "${archs[@]}"; do
    runtime=$(deb "$arch" "libstrutil$major")
    devel=$(deb "$arch" libstrutil-dev)
    t=$(triplet "$arch")
    for p in "$runtime" "$devel"; do
        [ "$(dpkg-deb -f "$p" Architecture)" = "$arch" ] || fail "$p: Architecture"
        [ "$(dpkg-deb -f "$p" Multi-Arch)" = same ] || fail "$p: Multi-Arch"
        [ "$(dpkg-deb -f "$p" Source)" = "$(dpkg-parsechangelog -l packaging/debian/changelog -SSource)" ] \
            || fail "$p: Source: $(dpkg-deb -f "$p" Source)"
        # Directories 0755, files 0644 but the shared object's 0755.
        odd=$(dpkg-deb --contents "$p" |
              awk '!/^(drwxr-xr-x|-rw-r--r--|lrwxrwxrwx) / && !/^-rwxr-xr-x .*\/libstrutil\.so\.[0-9.]*$/')
        [ -z "$odd" ] || fail "$p: modes: $odd"
    done
    depends=$(dpkg-deb -f "$runtime" Depends)
    [[ $depends =~ ^libc6\ \(\>=\ 2\.[0-9]+\)$ ]] || fail "$runtime: Depends: $depends"
    # docs/packaging.md's table: `libc6 (>= 2.16)` (armel, armhf)
    [[ $(<docs/packaging.md) =~ \`"$depends"\`\ \(([a-z0-9]+,\ )*"$arch"[,\)] ]] \
        || fail "docs/packaging.md does not give $arch's Depends: $depends"
    [ "$(dpkg-deb -f "$devel" Depends)" = "libstrutil$major (= $version-1)" ] \
        || fail "$devel: Depends: $(dpkg-deb -f "$devel" Depends)"
    dpkg-deb --ctrl-tarfile "$runtime" | tar -t | grep -v '/$' | sort | tr '\n' ' ' > "$work/control"
    [ "$(cat "$work/control")" = "./control ./md5sums ./shlibs ./symbols ./triggers " ] \
        || fail "$runtime: control members $(cat "$work/control")"
    [ "$(dpkg-deb --ctrl-tarfile "$devel" | tar -t | grep -v '/$' | sort | tr '\n' ' ')" = "./control ./md5sums " ] \
        || fail "$devel: control members"
    [ "$(dpkg-deb --info "$runtime" shlibs)" = "libstrutil $major libstrutil$major (>= $version-1)" ] \
        || fail "$runtime: shlibs: $(dpkg-deb --info "$runtime" shlibs)"
    [ "$(dpkg-deb --info "$runtime" triggers)" = "activate-noawait ldconfig" ] || fail "$runtime: triggers"
    # The symbols file is what dpkg-gensymbols reads from the library itself,
    # plus the name of the package that builds against it.
    rm -rf "$work/unpacked" && dpkg-deb -R "$runtime" "$work/unpacked"
    dpkg-gensymbols -q -a"$arch" -v"$version" -p"libstrutil$major" -P"$work/unpacked" \
        -e"$work/unpacked/usr/lib/$t/libstrutil.so.$version" -O"$work/symbols" 2>/dev/null
    diff <(sort "$work/symbols") <(grep -v '^\*' "$work/unpacked/DEBIAN/symbols" | sort) \
        || fail "$runtime: symbols file differs from dpkg-gensymbols"
    grep -qx '\* Build-Depends-Package: libstrutil-dev' "$work/unpacked/DEBIAN/symbols" \
        || fail "$runtime: symbols without Build-Depends-Package"
    dpkg-deb --contents "$runtime" | awk '{print $6}' | grep -v '/$' | sort > "$work/runtime"
    printf '%s\n' "./usr/lib/$t/libstrutil.so.$major" "./usr/lib/$t/libstrutil.so.$version" \
        "./usr/share/doc/libstrutil$major/changelog.Debian.gz" \
        "./usr/share/doc/libstrutil$major/copyright" | sort | diff - "$work/runtime" \
        || fail "$runtime: contents differ"
    dpkg-deb --contents "$devel" | awk '{print $6}' > "$work/devel"
    for f in "./usr/lib/$t/libstrutil.so" "./usr/lib/$t/libstrutil.a" "./usr/lib/$t/pkgconfig/strutil.pc" \
             "./usr/lib/$t/cmake/strutil/strutilConfigVersion.cmake" \
             ./usr/include/strutil.h ./usr/include/strutil/version.h \
             ./usr/share/man/man3/strutil_nvp.3.gz ./usr/share/man/man3/nvp_find.3.gz; do
        grep -qx "$f" "$work/devel" || fail "$devel: no $f"
    done
    ! grep -q 'libstrutil\.so\.' "$work/devel" || fail "$devel holds the shared object"
    rm -rf "$work/dev" && dpkg-deb -x "$devel" "$work/dev"
    tree=build/deb-$arch
    cmake -DNM="$(sed -n 's/^CMAKE_NM:FILEPATH=//p' "$tree/CMakeCache.txt")" \
          -DAR="$(sed -n 's/^CMAKE_AR:FILEPATH=//p' "$tree/CMakeCache.txt")" \
          -DLIBRARY="$work/dev/usr/lib/$t/libstrutil.a" -DEXPORTS_DIR="$PWD/exports" \
          -DSOURCE_DIR="$PWD" -DBINARY_DIR="$PWD/$tree/static" \
          -P tests/frame/check_static_library.cmake | sed 's/^-- / libstrutil.a: /'
    echo "$arch: Multi-Arch: same; libstrutil$major Depends: $depends; shlibs, symbols, ldconfig trigger, no maintainer scripts"
done

step "all four architectures installed side by side (dpkg sandbox)"
# A dpkg database that knows this machine's C library under each
# architecture, so that the dependencies are checked. dpkg refuses a
# Multi-Arch: same package whose shared files differ from another
# architecture's, so this also proves them byte-identical.
sandbox=$work/dpkg
admin=$sandbox/admin
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$sandbox/root"
: > "$admin/status"
for arch in "${archs[@]}"; do
    [ "$arch" = amd64 ] || dpkg --admindir="$admin" --force-not-root --add-architecture "$arch"
    dpkg-query -s libc6:amd64 | sed "s/^Architecture: .*/Architecture: $arch/" >> "$admin/status"
    echo >> "$admin/status"
    : > "$admin/info/libc6:$arch.list"
done
all_debs=()
for arch in "${archs[@]}"; do all_debs+=("$(deb "$arch" "libstrutil$major")" "$(deb "$arch" libstrutil-dev)"); done
dpkg --instdir="$sandbox/root" --admindir="$admin" --force-not-root --force-script-chrootless \
     -i "${all_debs[@]}" >/dev/null
installed=$(dpkg-query --admindir="$admin" -W -f='${Package}:${Architecture} ${Status}\n' \
            "libstrutil$major" libstrutil-dev | grep -c ' install ok installed$')
[ "$installed" = 8 ] || fail "dpkg installed $installed of the 8 packages"
echo "dpkg: libstrutil$major and libstrutil-dev installed for ${archs[*]}"
# strutil.pc names /usr; pkg-config reads the sandbox as a sysroot.
sandbox_pkg_config() {
    PKG_CONFIG_SYSROOT_DIR=$sandbox/root PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config "$@" strutil
}
for arch in "${archs[@]}"; do
    libdir=$sandbox/root/usr/lib/$(triplet "$arch")
    grep -qx 'prefix=/usr' "$libdir/pkgconfig/strutil.pc" || fail "$arch: strutil.pc does not name /usr"
    cc=$(cross_cc "$arch")
    "$cc" -std=c99 -Wall -Wextra -pedantic -Werror \
          "-DEXPECTED_VERSION=\"$(sandbox_pkg_config --modversion)\"" \
          $(sandbox_pkg_config --cflags) tests/consumer/consumer.c \
          -o "$work/consumer_$arch" $(sandbox_pkg_config --libs) \
          "-Wl,-rpath,$libdir"
    loaded=$(run_on "$arch" LD_TRACE_LOADED_OBJECTS=1 "$work/consumer_$arch" |
             awk '$1 == "libstrutil.so.1" {print $3}')
    [ "$loaded" = "$libdir/libstrutil.so.$major" ] || fail "$arch consumer loads $loaded"
    echo "$arch consumer ($(file -b "$work/consumer_$arch" | cut -d, -f1-2)), against the sandboxed library:"
    run_on "$arch" LC_ALL=C "$work/consumer_$arch"
    # The same program linked with the -dev package's libstrutil.a.
    "$cc" -std=c99 -Wall -Wextra -pedantic -Werror \
          "-DEXPECTED_VERSION=\"$version\"" -I"$sandbox/root/usr/include" \
          tests/consumer/consumer.c -o "$work/consumer_static_$arch" \
          -L"$libdir" -Wl,-Bstatic -lstrutil -Wl,-Bdynamic
    ! readelf -d "$work/consumer_static_$arch" | grep -q 'NEEDED.*libstrutil' \
        || fail "$arch: the program linked with libstrutil.a needs libstrutil.so"
    run_on "$arch" LC_ALL=C "$work/consumer_static_$arch" >/dev/null \
        || fail "$arch: the program linked with libstrutil.a failed"
    echo "$arch consumer linked with the sandboxed libstrutil.a: runs, needs no libstrutil.so"
done

step "ABI of the packaged libraries against abi/"
for arch in "${archs[@]}"; do
    lib=build/deb-$arch/libstrutil.so.$version
    if ! abidiff --no-show-locs "abi/strutil-$arch.abi" "$lib" > "$work/abidiff"; then
        cat "$work/abidiff"
        fail "$lib: exported ABI differs from abi/strutil-$arch.abi (docs/packaging.md: ABI)"
    fi
    echo "$arch: exported ABI as in abi/strutil-$arch.abi"
done

echo
echo "check-packages: all green"
