#!/usr/bin/env bash
# Runs the whole test suite: the docs check (the documents against the
# headers, the build and the scripts), the host release build natively and on
# emulated AVX2 and SSE2-only CPUs, ASan+UBSan, clang, the ARMv7-A
# soft-float build under qemu-arm with and without NEON (and built with
# clang, with NEON), the armhf and arm64 builds under qemu, and clang's arm64
# library; then the install, package and integrator checks,
# fuzzing, coverage, valgrind and ThreadSanitizer. Installs the Debian
# packages it needs when run as root or with sudo; otherwise names them and
# stops. Each step's banner shows the time since the start.
#
#   scripts/test.sh           # everything (CI)
#   scripts/test.sh --quick   # the contributor's loop: docs, host, armel with NEON
#   scripts/test.sh --help
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<'EOF'
usage: scripts/test.sh [--quick | --help]

  (none)    the whole check, as CI runs it: the docs check, every preset
            suite on every kernel path (host natively and on emulated
            Haswell and Nehalem CPUs, ASan+UBSan, clang, armel under
            qemu-arm with and without NEON, armhf, arm64), the install,
            package and integrator checks, fuzzing, coverage, valgrind and
            ThreadSanitizer (15 to 22 minutes on two cores)
  --quick   the docs check, the host preset's build and tests, and the arm
            preset's (armel) under qemu-arm -cpu cortex-a9, the NEON
            kernels (under 2 minutes from an empty build/ on two cores)
  --help    this text

Installs the Debian packages it needs when run as root or with sudo.
Each step alone: docs/testing.md; the contributor's loop: CONTRIBUTING.md.
EOF
}
quick=0
case ${1:-} in
    "") ;;
    --quick) quick=1 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
esac
[ $# -le 1 ] || { usage >&2; exit 2; }

packages=(cmake ninja-build g++ g++-arm-linux-gnueabi binutils-arm-linux-gnueabi
          g++-arm-linux-gnueabihf g++-aarch64-linux-gnu
          qemu-user googletest libbenchmark-dev libfast-float-dev libicu-dev locales
          clang libclang-rt-14-dev gcovr valgrind)
# clang's ARM builds (presets arm-clang, arm64-clang) use the cross
# binutils, C libraries, libgcc and libstdc++ headers of Debian's cross gcc.
packages+=(binutils-aarch64-linux-gnu libc6-dev-armel-cross libc6-dev-arm64-cross
           libgcc-12-dev-armel-cross libgcc-12-dev-arm64-cross
           libstdc++-12-dev-armel-cross libstdc++-12-dev-arm64-cross)
# A locale whose decimal point is a comma, for the number tests.
comma_locale=de_DE.UTF-8
# The install, package and consumer checks (scripts/check-install.sh).
packages+=(pkg-config dpkg-dev file lintian abigail-tools man-db groff-base python3)
# The Debian package checks (scripts/check-packages.sh): hardening-check.
packages+=(devscripts)
# The integrator checks' musl build (scripts/check-integrator.sh): musl-gcc.
packages+=(musl-tools)

# The quick tier needs only the host and armel suites' packages.
if [ "$quick" -eq 1 ]; then
    packages=(cmake ninja-build g++ g++-arm-linux-gnueabi binutils-arm-linux-gnueabi
              qemu-user googletest libbenchmark-dev libicu-dev locales python3)
fi

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then sudo "$@"
    else return 1
    fi
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
       ! as_root env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null; then
        echo "error: these Debian packages are needed: ${missing[*]}" >&2
        echo "       install them (sudo apt-get install ${missing[*]}) and run again" >&2
        exit 1
    fi
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if as_root sh -c "sed -i 's/^# *\\($comma_locale UTF-8\\)/\\1/' /etc/locale.gen &&
                      { grep -q '^$comma_locale UTF-8' /etc/locale.gen ||
                        echo '$comma_locale UTF-8' >> /etc/locale.gen; } &&
                      locale-gen" >/dev/null 2>&1; then
        echo "Generated locale $comma_locale"
    else
        echo "note: locale $comma_locale unavailable; its tests will be skipped" >&2
    fi
fi

# A locale whose white space differs from C's, for the number tests.
if ! locale -a 2>/dev/null | grep -qi '^xx_NBSP\.iso88591$'; then
    as_root localedef -c -f ISO-8859-1 -i tests/zqconvert/number_space_locale.def \
        xx_NBSP.ISO-8859-1 >/dev/null 2>&1 || true
    locale -a 2>/dev/null | grep -qi '^xx_NBSP\.iso88591$' ||
        echo "note: locale xx_NBSP.ISO-8859-1 unavailable; its tests will be skipped" >&2
fi

jobs=$(nproc)
log_dir=$(mktemp -d)
passed=0
banner() { echo; echo "=== $* [$((SECONDS / 60)) min $((SECONDS % 60)) s] ==="; }
# Every test of a built host preset through qemu-x86_64, on the CPU model
# $2, with STRUTIL_EXPECT_KERNELS=$3.
run_emulated() {
    ctest --preset "$1" --show-only=json-v1 |
        QEMU_CPU=$2 STRUTIL_EXPECT_KERNELS=$3 python3 scripts/ctest-emulated.py "$4"
}
# The armel suite runs once per kernel path: qemu-arm reads the CPU model
# from QEMU_CPU, cortex-a9 has NEON and cortex-a9,neon=off has none, and
# the kernel-choice test fails unless the kernels of STRUTIL_EXPECT_KERNELS
# ran; clang's armel build runs it with NEON. The host suite runs natively
# and then under qemu-x86_64 on Haswell (AVX2) and Nehalem (SSE2 only),
# whatever CPU this machine has.
runs=(host host:Haswell:avx2 host:Nehalem:sse2 host-sanitize host-clang
      arm:cortex-a9:neon arm:cortex-a9,neon=off:scalar arm-clang:cortex-a9:neon
      armhf arm64)
[ "$quick" -eq 0 ] || runs=(host arm:cortex-a9:neon)
banner "docs in step with the code (scripts/gen-man.py --check, scripts/check-docs.py)"
python3 scripts/gen-man.py --check
python3 scripts/check-docs.py
for run in "${runs[@]}"; do
    IFS=: read -r preset cpu kernels <<<"$run"
    banner "$preset${cpu:+ on $cpu}"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    log="$log_dir/$preset${kernels:+-$kernels}.log"
    if [ "$preset" = host ] && [ -n "$cpu" ]; then
        run_emulated "$preset" "$cpu" "$kernels" "$jobs" | tee "$log"
    elif [ -n "$cpu" ]; then
        QEMU_CPU=$cpu STRUTIL_EXPECT_KERNELS=$kernels ctest --preset "$preset" -j "$jobs" | tee "$log"
    else
        ctest --preset "$preset" -j "$jobs" | tee "$log"
    fi
    # ctest's summary: "100% tests passed, 0 tests failed out of N"
    n=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
    passed=$((passed + ${n:-0}))
done
if [ "$quick" -eq 1 ]; then
    rm -rf "$log_dir"
    echo
    echo "quick: docs in step; host and armel (cortex-a9, NEON kernels) green"
    echo "total: $passed passed, 0 failed; $((SECONDS / 60)) min $((SECONDS % 60)) s"
    echo "(scripts/test.sh without --quick runs every suite and check)"
    exit 0
fi
# clang's arm64 library, without its test programs: its exports and its
# Unicode objects that call nothing.
banner "arm64-clang (the library and its shape)"
cmake --preset arm64-clang >/dev/null
cmake --build --preset arm64-clang -j "$jobs" --target strutil
ctest --preset arm64-clang -R '^frame\.(library_shape|unicode_calls_nothing)$'
banner "install and consumers (scripts/check-install.sh)"
bash scripts/check-install.sh
banner "Debian packages, and ARM instruction counts of the packaged library (scripts/check-packages.sh)"
bash scripts/check-packages.sh
banner "integrator builds (scripts/check-integrator.sh)"
bash scripts/check-integrator.sh
rm -rf "$log_dir"

# Fuzzing (15 s per target on the host's word paths, 5 s on the 32-bit
# ones), branch-coverage floors, valgrind and ThreadSanitizer.
for step in "fuzz.sh 15 5" coverage.sh valgrind.sh tsan.sh; do
    banner "scripts/$step"
    bash scripts/$step
done
echo
echo "host (native, Haswell, Nehalem), host-sanitize (char unsigned), host-clang,"
echo "armel (cortex-a9 with and without NEON; clang with NEON), armhf and arm64 all green;"
echo "clang's arm64 library in shape;"
echo "install, packages, integrator builds and ARM instruction counts checked;"
echo "fuzzing, coverage floors, valgrind and ThreadSanitizer clean"
echo "total: $passed passed, 0 failed; $((SECONDS / 60)) min $((SECONDS % 60)) s"
